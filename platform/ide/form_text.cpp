#include "ide/form_text.h"

#include <cstdio>

#include "ide/code_map.h"
#include "ide/source_text.h"
#include "vbrt/text.h"
#include "vbrt/textcase.h"

namespace ide {

namespace {

bool wordIs(std::string_view line, std::string_view word) {
    if (line.size() < word.size() || !vbrt::equalsNoCase(line.substr(0, word.size()), word)) return false;
    return line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t';
}

}  // namespace

LineKind lineKind(std::string_view line, bool inGroup) {
    const std::string_view t = vbrt::trimBlanks(line);
    if (t.empty()) return LineKind::Blank;
    if (wordIs(t, "BeginProperty")) return LineKind::BeginGroup;
    if (inGroup) return wordIs(t, "EndProperty") ? LineKind::EndGroup : LineKind::Property;
    if (wordIs(t, "End")) return LineKind::End;
    if (wordIs(t, "Begin")) return LineKind::Begin;
    return LineKind::Property;
}

namespace {

struct Reader {
    std::vector<std::string> lines;
    std::size_t pos = 0;
};

FormProperty readProperty(std::string_view line) {
    FormProperty p;
    p.raw = std::string(line);
    std::size_t eq = line.find('=');
    std::string_view name = vbrt::trimBlanks(line.substr(0, eq));
    p.value = eq == std::string_view::npos ? std::string() : std::string(vbrt::trimBlanks(line.substr(eq + 1)));
    std::size_t open = name.find('(');
    if (open != std::string_view::npos && name.back() == ')') {
        p.index = std::atoi(std::string(name.substr(open + 1, name.size() - open - 2)).c_str());
        name = name.substr(0, open);
    }
    p.name = std::string(name);
    return p;
}

void readGroup(Reader& r, FormProperty& group);

// A BeginProperty line and what follows it up to its EndProperty.
FormProperty readGroupAt(Reader& r, const std::string& line) {
    FormProperty g;
    g.isGroup = true;
    g.raw = line;
    std::string_view after = vbrt::trimBlanks(vbrt::trimBlanks(line).substr(13));
    std::size_t sp = after.find(' ');
    g.name = std::string(after.substr(0, sp));
    g.groupTail = sp == std::string_view::npos ? std::string() : std::string(vbrt::trimBlanks(after.substr(sp)));
    readGroup(r, g);
    return g;
}

void readGroup(Reader& r, FormProperty& group) {
    while (r.pos < r.lines.size()) {
        const std::string& line = r.lines[r.pos++];
        const LineKind kind = lineKind(line, true);
        if (kind == LineKind::EndGroup) {
            group.endRaw = line;
            return;
        }
        if (kind == LineKind::BeginGroup) {
            group.items.push_back(readGroupAt(r, line));
        } else if (kind == LineKind::Property) {
            group.items.push_back(readProperty(line));
        }
    }
}

std::shared_ptr<FormNode> readNode(Reader& r, std::string_view beginLine) {
    auto node = std::make_shared<FormNode>();
    node->beginRaw = std::string(beginLine);
    std::string_view rest = vbrt::trimBlanks(vbrt::trimBlanks(beginLine).substr(5));
    std::size_t sp = rest.find(' ');
    node->progId = std::string(rest.substr(0, sp));
    node->name = sp == std::string_view::npos ? std::string() : std::string(vbrt::trimBlanks(rest.substr(sp)));
    while (r.pos < r.lines.size()) {
        const std::string& line = r.lines[r.pos++];
        const LineKind kind = lineKind(line, false);
        if (kind == LineKind::End) {
            node->endRaw = line;
            return node;
        }
        if (kind == LineKind::Begin) {
            node->children.push_back(readNode(r, line));
        } else if (kind == LineKind::BeginGroup) {
            node->props.push_back(readGroupAt(r, line));
        } else if (kind == LineKind::Property) {
            node->props.push_back(readProperty(line));
        }
    }
    return node;
}

std::string indent(int depth) { return std::string(static_cast<std::size_t>(depth) * 3, ' '); }

void writeProps(const std::vector<FormProperty>& props, int depth, std::string& out) {
    for (const auto& p : props) {
        if (p.isGroup) {
            out += p.raw.empty() ? indent(depth) + "BeginProperty " + p.name +
                                       (p.groupTail.empty() ? "" : " " + p.groupTail) + " "
                                 : p.raw;
            out += "\r\n";
            writeProps(p.items, depth + 1, out);
            out += p.endRaw.empty() ? indent(depth) + "EndProperty" : p.endRaw;
            out += "\r\n";
        } else {
            out += p.raw.empty() ? formatPropertyLine(p, depth) : p.raw;
            out += "\r\n";
        }
    }
}

}  // namespace

std::string formatPropertyLine(const FormProperty& p, int depth) {
    std::string name = p.name;
    if (p.index >= 0) name += "(" + std::to_string(p.index) + ")";
    std::string line = indent(depth) + name;
    std::size_t pad = name.size() < 16 ? 16 - name.size() : 1;
    line.append(pad, ' ');
    return line + "=   " + p.value;
}

std::shared_ptr<FormNode> parseFormBlock(std::string_view text) {
    Reader r;
    r.lines = SourceText::splitLines(text);
    if (!r.lines.empty() && r.lines.back().empty()) r.lines.pop_back();
    while (r.pos < r.lines.size()) {
        const std::string& line = r.lines[r.pos++];
        if (lineKind(line, false) == LineKind::Begin) return readNode(r, line);
    }
    return nullptr;
}

namespace {

const FormProperty* propertyReadOtherwise(const std::vector<FormProperty>& props, bool inGroup) {
    for (const auto& p : props) {
        if (p.isGroup) {
            if (const FormProperty* found = propertyReadOtherwise(p.items, true)) return found;
        } else if (lineKind(formatPropertyLine(p, 0), inGroup) != LineKind::Property) {
            return &p;
        }
    }
    return nullptr;
}

}  // namespace

const FormProperty* propertyReadOtherwise(const FormNode& node) {
    if (const FormProperty* found = propertyReadOtherwise(node.props, false)) return found;
    for (const auto& c : node.children)
        if (const FormProperty* found = propertyReadOtherwise(*c)) return found;
    return nullptr;
}

std::string writeFormBlock(const FormNode& node, int depth) {
    std::string out =
        node.beginRaw.empty() ? indent(depth) + "Begin " + node.progId + " " + node.name + " " : node.beginRaw;
    out += "\r\n";
    writeProps(node.props, depth + 1, out);
    for (const auto& c : node.children) out += writeFormBlock(*c, depth + 1);
    out += node.endRaw.empty() ? indent(depth) + "End" : node.endRaw;
    out += "\r\n";
    return out;
}

std::string valueWithoutComment(std::string_view value) {
    std::string s = stripComment(value);
    return std::string(vbrt::trimBlanks(s));
}

std::optional<BinaryRef> parseBinaryRef(std::string_view value) {
    std::string v = valueWithoutComment(value);
    BinaryRef ref;
    std::string_view s = v;
    if (!s.empty() && s.front() == '$') {
        ref.dollar = true;
        s.remove_prefix(1);
    }
    if (s.size() < 4 || s.front() != '"') return std::nullopt;
    std::size_t close = s.find('"', 1);
    if (close == std::string_view::npos || close + 1 >= s.size() || s[close + 1] != ':') return std::nullopt;
    ref.file = std::string(s.substr(1, close - 1));
    std::string_view hex = s.substr(close + 2);
    if (hex.empty()) return std::nullopt;
    std::size_t off = 0;
    for (char c : hex) {
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                         : -1;
        if (d < 0) return std::nullopt;
        off = off * 16 + static_cast<std::size_t>(d);
    }
    ref.offset = off;
    return ref;
}

std::string formatBinaryRef(const BinaryRef& ref) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04zX", ref.offset);
    return std::string(ref.dollar ? "$" : "") + "\"" + ref.file + "\":" + buf;
}

}  // namespace ide
