#include "ide/source_text.h"

#include <algorithm>

#include "ide/form_text.h"
#include "vbrt/source_lines.h"
#include "vbrt/text.h"
#include "vbrt/textcase.h"

namespace ide {

std::vector<RawLine> rawLines(std::string_view bytes) {
    std::vector<RawLine> out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t nl = bytes.find('\n', pos);
        std::size_t end = nl == std::string_view::npos ? bytes.size() : nl + 1;
        std::string_view full = bytes.substr(pos, end - pos);
        std::string_view text = full;
        if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        out.push_back({text, full});
        pos = end;
    }
    return out;
}

namespace {

bool startsWord(std::string_view line, std::string_view word) {
    line = vbrt::trimLeftBlanks(line);
    if (line.size() < word.size() || !vbrt::equalsNoCase(line.substr(0, word.size()), word)) return false;
    return line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t' ||
           line[word.size()] == '=';
}

}  // namespace

bool isAttributeLine(std::string_view line) {
    line = vbrt::trimLeftBlanks(line);
    return line.substr(0, 10) == "Attribute ";
}

std::string attributeMember(std::string_view line) {
    if (!isAttributeLine(line)) return {};
    line = vbrt::trimLeftBlanks(line).substr(10);
    const std::size_t end = std::min(line.find('='), line.size());
    const std::size_t dot = line.substr(0, end).find('.');
    if (dot == std::string_view::npos) return {};
    return std::string(vbrt::trimBlanks(line.substr(0, dot)));
}

namespace {

// A byte that no source file holds: a control character other than a tab,
// a line end, a form feed or the end-of-file mark that old editors left.
bool isNoText(unsigned char c) { return c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != 0x1A; }

std::string hexByte(unsigned char c) {
    const char* digits = "0123456789ABCDEF";
    return std::string("&H") + digits[c >> 4] + digits[c & 15];
}

// The end statement a line of code opens a procedure for ("End Sub"), "" for
// any other line: its scope and Static words, then Sub, Function or
// Property Get, Let or Set.
std::string procedureEndOf(std::string_view code) {
    std::string_view rest = vbrt::trimLeftBlanks(code);
    for (std::string_view word : {"Public", "Private", "Friend", "Global", "Static"})
        if (startsWord(rest, word) && rest.size() > word.size() && rest[word.size()] != '=')
            rest = vbrt::trimLeftBlanks(rest.substr(word.size()));
    if (startsWord(rest, "Sub")) return "End Sub";
    if (startsWord(rest, "Function")) return "End Function";
    if (startsWord(rest, "Property")) {
        std::string_view kind = vbrt::trimLeftBlanks(rest.substr(8));
        if (startsWord(kind, "Get") || startsWord(kind, "Let") || startsWord(kind, "Set")) return "End Property";
    }
    return {};
}

bool closesProcedure(std::string_view code) {
    std::string_view rest = vbrt::trimLeftBlanks(code);
    if (!startsWord(rest, "End")) return false;
    rest = vbrt::trimLeftBlanks(rest.substr(3));
    return startsWord(rest, "Sub") || startsWord(rest, "Function") || startsWord(rest, "Property");
}

// The code of a line without its line number and comment.
std::string codeOf(std::string_view line, bool continuesPrevious) {
    if (auto number = vbrt::lineNumberOf(line, continuesPrevious))
        line = line.substr(static_cast<std::size_t>(number->digits.data() - line.data()) + number->digits.size());
    std::string code;
    bool inString = false;
    for (char c : line) {
        if (c == '"') inString = !inString;
        if (c == '\'' && !inString) break;
        code.push_back(c);
    }
    return code;
}

}  // namespace

std::vector<ReadDamage> readDamage(std::string_view bytes) {
    std::vector<ReadDamage> found;
    const std::vector<RawLine> raw = rawLines(bytes);
    // Every file loaded passes here: one pass over its bytes, and the lines
    // searched only for the one that holds a byte found.
    if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return isNoText(static_cast<unsigned char>(c)); }))
        for (std::size_t i = 0; i < raw.size(); ++i)
            for (char c : raw[i].text)
                if (isNoText(static_cast<unsigned char>(c)))
                    return {{static_cast<int>(i + 1), "a byte that is no text (" +
                                                          hexByte(static_cast<unsigned char>(c)) +
                                                          "): this is no Visual Basic source file"}};
    std::size_t i = 0;
    if (i < raw.size() && startsWord(raw[i].text, "VERSION")) {
        ++i;
        while (i < raw.size() && startsWord(raw[i].text, "Object")) ++i;
        if (i < raw.size() && startsWord(raw[i].text, "Begin")) {
            std::string_view head = vbrt::trimBlanks(vbrt::trimLeftBlanks(raw[i].text).substr(5));
            const std::size_t blank = head.find_last_of(" \t");
            const std::string name(blank == std::string_view::npos ? std::string_view() : head.substr(blank + 1));
            int depth = 0;
            for (; i < raw.size(); ++i) {
                std::string_view t = vbrt::trimLeftBlanks(raw[i].text);
                if (startsWord(t, "Begin") || startsWord(t, "BeginProperty"))
                    ++depth;
                else if (startsWord(t, "End") || startsWord(t, "EndProperty"))
                    --depth;
                // A value never runs on to the next line: a doubled quote is one quote.
                if (std::count(t.begin(), t.end(), '"') % 2 != 0)
                    found.push_back({static_cast<int>(i + 1), "a string is not closed"});
                if (depth <= 0) break;
            }
            if (depth > 0)
                found.push_back({static_cast<int>(raw.size()),
                                 name.empty()
                                     ? "the file ends inside its header: its END is missing"
                                     : "the file ends inside the description of " + name + ": its End is missing"});
            ++i;
        }
    }
    // Going up from the last line, an End of a procedure comes before any
    // procedure's first line, unless the file was cut.
    for (std::size_t k = raw.size(); k > i; --k) {
        const bool continuesPrevious = k >= 2 && vbrt::continuesOnNextLine(raw[k - 2].text);
        const std::string code = codeOf(raw[k - 1].text, continuesPrevious);
        if (closesProcedure(code)) break;
        if (continuesPrevious) continue;
        if (std::string end = procedureEndOf(code); !end.empty()) {
            found.push_back({static_cast<int>(raw.size()), "the file ends inside the procedure of line " +
                                                               std::to_string(k) + ": its " + end + " is missing"});
            break;
        }
    }
    return found;
}

std::vector<ReadDamage> missingCompanionDamage(std::string_view bytes) {
    std::vector<ReadDamage> found;
    const std::vector<RawLine> raw = rawLines(bytes);
    std::vector<std::string> controls;  // the Begin lines' names, outermost first
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::string_view t = vbrt::trimLeftBlanks(raw[i].text);
        if (startsWord(t, "Attribute")) break;
        if (startsWord(t, "Begin")) {
            const std::string_view head = vbrt::trimBlanks(t.substr(5));
            const std::size_t blank = head.find_last_of(" \t");
            controls.emplace_back(blank == std::string_view::npos ? head : head.substr(blank + 1));
            continue;
        }
        if (startsWord(t, "End")) {
            if (!controls.empty()) controls.pop_back();
            continue;
        }
        const std::size_t eq = t.find('=');
        if (eq == std::string_view::npos || controls.empty()) continue;
        if (auto ref = parseBinaryRef(vbrt::trimBlanks(t.substr(eq + 1))))
            found.push_back({static_cast<int>(i + 1), "Property " + std::string(vbrt::trimBlanks(t.substr(0, eq))) +
                                                          " in " + controls.back() +
                                                          " could not be loaded: " + ref->file + " was not found"});
    }
    return found;
}

SourceText SourceText::parse(std::string_view bytes) {
    SourceText st;
    st.original_ = std::string(bytes);
    std::vector<RawLine> raw = rawLines(bytes);
    std::size_t i = 0;
    if (i < raw.size() && startsWord(raw[i].text, "VERSION")) {
        st.preamble_.append(raw[i].full);
        ++i;
        while (i < raw.size() && startsWord(raw[i].text, "Object")) st.preamble_.append(raw[i++].full);
        if (i < raw.size() && startsWord(raw[i].text, "Begin")) {
            int depth = 0;
            while (i < raw.size()) {
                std::string_view t = vbrt::trimLeftBlanks(raw[i].text);
                if (startsWord(t, "Begin") || startsWord(t, "BeginProperty"))
                    ++depth;
                else if (startsWord(t, "End") || startsWord(t, "EndProperty"))
                    --depth;
                st.formBlock_.append(raw[i].full);
                ++i;
                if (depth <= 0) break;
            }
        }
    }
    while (i < raw.size() && vbrt::trimLeftBlanks(raw[i].text).substr(0, 13) == "Attribute VB_")
        st.moduleAttributes_.append(raw[i++].full);
    for (; i < raw.size(); ++i) {
        if (isAttributeLine(raw[i].text)) {
            if (st.lines_.empty())
                st.leadingHidden_.emplace_back(raw[i].text);
            else
                st.lines_.back().hidden.emplace_back(raw[i].text);
        } else {
            st.lines_.push_back({std::string(raw[i].text), {}});
        }
    }
    return st;
}

std::string SourceText::bytes() const {
    if (!edited_) return original_;
    // An edited file is written as VB writes it: CR LF after every line,
    // the header's lines too, whatever ends they were read with.
    std::string out;
    for (const std::string* part : {&preamble_, &formBlock_, &moduleAttributes_})
        for (const RawLine& line : rawLines(*part)) out.append(line.text).append("\r\n");
    for (const auto& h : leadingHidden_) out.append(h).append("\r\n");
    for (const auto& l : lines_) {
        out.append(l.text).append("\r\n");
        for (const auto& h : l.hidden) out.append(h).append("\r\n");
    }
    return out;
}

std::vector<std::string> SourceText::splitLines(std::string_view text) {
    const std::vector<std::string_view> lines = vbrt::splitLines(text);
    return {lines.begin(), lines.end()};
}

}  // namespace ide
