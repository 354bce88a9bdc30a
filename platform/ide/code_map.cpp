#include "ide/code_map.h"

#include <cctype>

#include "vbrt/source_lines.h"
#include "vbrt/textcase.h"

namespace ide {

std::string stripComment(std::string_view line) {
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"')
            inString = !inString;
        else if (c == '\'' && !inString)
            return std::string(line.substr(0, i));
    }
    return std::string(line);
}

namespace {

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0xC0;
}

// Words and punctuation of one statement, comments dropped.
struct Words {
    std::vector<std::string> w;  // upper-cased words; punctuation as one char
    std::vector<std::string> orig;
    std::size_t p = 0;
    bool at(std::string_view word) const { return p < w.size() && w[p] == word; }
    bool take(std::string_view word) {
        if (!at(word)) return false;
        ++p;
        return true;
    }
    bool done() const { return p >= w.size(); }
};

Words tokenize(std::string_view s) {
    Words out;
    std::size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '"') {
            std::size_t j = i + 1;
            while (j < s.size()) {
                if (s[j] == '"') {
                    if (j + 1 < s.size() && s[j + 1] == '"')
                        j += 2;
                    else
                        break;
                } else {
                    ++j;
                }
            }
            out.w.push_back("\"");
            out.orig.emplace_back(s.substr(i, j + 1 - i));
            i = j + 1;
        } else if (isNameChar(c) || c == '[') {
            std::size_t j = i;
            if (c == '[') {
                while (j < s.size() && s[j] != ']') ++j;
                if (j < s.size()) ++j;
            } else {
                while (j < s.size() && isNameChar(s[j])) ++j;
                if (j < s.size() && std::string_view("%&!#@$").find(s[j]) != std::string_view::npos) ++j;
            }
            std::string word(s.substr(i, j - i));
            out.orig.push_back(word);
            out.w.push_back(vbrt::UCase(word));
            i = j;
        } else {
            out.orig.emplace_back(1, c);
            out.w.emplace_back(1, c);
            ++i;
        }
    }
    return out;
}

// A name without its type character.
std::string bareName(const std::string& name) {
    if (!name.empty() && std::string_view("%&!#@$").find(name.back()) != std::string_view::npos)
        return name.substr(0, name.size() - 1);
    return name;
}

// Skips a balanced parenthesised group starting at the current word.
void skipParens(Words& w) {
    if (!w.at("(")) return;
    int depth = 0;
    while (!w.done()) {
        if (w.at("("))
            ++depth;
        else if (w.at(")"))
            --depth;
        ++w.p;
        if (depth == 0) return;
    }
}

// Skips to the next comma at parenthesis depth 0 and past it; false at the end.
bool nextItem(Words& w) {
    int depth = 0;
    while (!w.done()) {
        if (w.at("("))
            ++depth;
        else if (w.at(")"))
            --depth;
        else if (w.at(",") && depth == 0) {
            ++w.p;
            return true;
        }
        ++w.p;
    }
    return false;
}

}  // namespace

CodeMap CodeMap::build(const std::vector<CodeLine>& lines) {
    CodeMap map;
    const int n = static_cast<int>(lines.size());
    map.countOfLines = n;
    int lastDeclLine = 0;
    int statementNo = 0;
    ProcInfo* open = nullptr;
    std::string openEnd;  // "SUB", "FUNCTION" or "PROPERTY"
    std::string block;    // "TYPE" or "ENUM" while inside one in the declarations section
    int i = 0;
    while (i < n) {
        int first = i;
        std::string stmt;
        for (;;) {
            std::string part = stripComment(lines[i].text);
            bool more = vbrt::continuesOnNextLine(lines[i].text) && i + 1 < n;
            if (more && vbrt::continuesOnNextLine(part)) part.erase(part.find_last_of('_'));
            stmt += part;
            if (!more) break;
            stmt += ' ';
            ++i;
        }
        int last = i;
        ++i;
        ++statementNo;
        Words w = tokenize(stmt);
        if (w.done()) continue;
        if (open) {
            if (w.take("END") && w.at(openEnd)) {
                open->endLine = last + 1;
                open = nullptr;
            }
            continue;
        }
        if (!block.empty()) {
            if (w.take("END") && w.at(block)) block.clear();
            if (map.procs.empty()) lastDeclLine = last + 1;
            continue;
        }
        Scope scope = vbext_Public;
        bool scoped = false, isStatic = false;
        std::size_t save = w.p;
        if (w.take("PUBLIC") || w.take("GLOBAL"))
            scoped = true, scope = vbext_Public;
        else if (w.take("PRIVATE"))
            scoped = true, scope = vbext_Private;
        else if (w.take("FRIEND"))
            scoped = true, scope = vbext_Friend;
        if (w.take("STATIC")) isStatic = true;
        ProcKind kind = vbext_pk_Proc;
        MemberType mtype = vbext_mt_Method;
        std::string endWord;
        if (w.take("SUB"))
            endWord = "SUB";
        else if (w.take("FUNCTION"))
            endWord = "FUNCTION";
        else if (w.at("PROPERTY") && w.p + 1 < w.w.size() &&
                 (w.w[w.p + 1] == "GET" || w.w[w.p + 1] == "LET" || w.w[w.p + 1] == "SET")) {
            ++w.p;
            kind = w.w[w.p] == "GET" ? vbext_pk_Get : w.w[w.p] == "LET" ? vbext_pk_Let : vbext_pk_Set;
            ++w.p;
            endWord = "PROPERTY";
            mtype = vbext_mt_Property;
        }
        if (!endWord.empty() && !w.done()) {
            ProcInfo p;
            p.name = bareName(w.orig[w.p]);
            p.kind = kind;
            p.memberType = mtype;
            p.scope = scope;
            p.isStatic = isStatic;
            p.bodyLine = first + 1;
            p.declEndLine = last + 1;
            p.endLine = n;
            map.procs.push_back(p);
            open = &map.procs.back();
            openEnd = endWord;
            continue;
        }
        if (!map.procs.empty()) continue;  // stray statement after a procedure
        lastDeclLine = last + 1;
        w.p = save;
        if (w.take("PUBLIC") || w.take("GLOBAL"))
            scoped = true, scope = vbext_Public;
        else if (w.take("PRIVATE"))
            scoped = true, scope = vbext_Private;
        else if (w.take("FRIEND"))
            scoped = true, scope = vbext_Friend;
        else if (w.take("DIM"))
            scoped = true, scope = vbext_Private;
        else if (w.take("STATIC"))
            scoped = true, scope = vbext_Private, isStatic = true;
        if (w.at("TYPE") || w.at("ENUM")) {
            block = w.w[w.p];
            continue;
        }
        if (w.take("DECLARE")) continue;
        DeclInfo d;
        d.scope = scope;
        d.isStatic = isStatic;
        d.line = first + 1;
        d.lastLine = last + 1;
        d.statementNo = statementNo;
        if (w.take("EVENT")) {
            if (w.done()) continue;
            d.memberType = vbext_mt_Event;
            d.name = bareName(w.orig[w.p]);
            map.decls.push_back(d);
            continue;
        }
        bool isConst = w.take("CONST");
        if (!isConst && !scoped) continue;  // Option, Implements, Def..., #If, ...
        d.memberType = isConst ? vbext_mt_Const : vbext_mt_Variable;
        if (!isConst) {
            w.take("WITHEVENTS");
            if (w.at("CONST")) continue;
        }
        if (!isConst && w.at("CONST")) continue;
        while (!w.done()) {
            w.take("WITHEVENTS");
            if (w.done()) break;
            const std::string& word = w.orig[w.p];
            if (!word.empty() && (isNameChar(word[0]) || word[0] == '[')) {
                d.name = bareName(word);
                map.decls.push_back(d);
            }
            ++w.p;
            skipParens(w);
            if (!nextItem(w)) break;
        }
    }
    if (map.procs.empty()) {
        int end = n;
        while (end > 0 && lines[end - 1].text.find_first_not_of(" \t") == std::string::npos) --end;
        map.countOfDeclarationLines = end;
    } else {
        map.countOfDeclarationLines = lastDeclLine;
        for (std::size_t k = 0; k < map.procs.size(); ++k) {
            ProcInfo& p = map.procs[k];
            p.startLine = k == 0 ? lastDeclLine + 1 : map.procs[k - 1].endLine + 1;
            if (p.startLine > p.bodyLine) p.startLine = p.bodyLine;
            p.rangeEnd = k + 1 < map.procs.size() ? p.endLine : n;
        }
    }
    return map;
}

const ProcInfo* CodeMap::find(std::string_view name, ProcKind kind) const {
    for (const auto& p : procs) {
        if (!vbrt::equalsNoCase(p.name, name)) continue;
        if (p.kind == kind) return &p;
    }
    return nullptr;
}

bool reattachMemberAttributes(SourceText& text, bool anyKind) {
    auto& detached = text.detachedAttributes();
    if (detached.empty()) return false;
    const CodeMap map = CodeMap::build(text.lines());
    // The declaration line a member's attributes follow, 0 when none stands.
    auto lineOf = [&](const DetachedAttribute& a) {
        const bool any = anyKind || a.kind == DetachedAttribute::kAnyDeclaration;
        for (const auto& p : map.procs)
            if (vbrt::equalsNoCase(p.name, a.member) && (any || p.kind == a.kind)) return p.declEndLine;
        for (const auto& d : map.decls)
            if (vbrt::equalsNoCase(d.name, a.member) && (any || a.kind == DetachedAttribute::kVariableDeclaration))
                return d.lastLine;
        return 0;
    };
    const std::size_t before = detached.size();
    std::vector<DetachedAttribute> waiting;
    for (auto& a : detached) {
        if (const int line = lineOf(a); line > 0)
            text.lines()[static_cast<std::size_t>(line - 1)].hidden.push_back(std::move(a.line));
        else if (!anyKind)
            waiting.push_back(std::move(a));
    }
    detached = std::move(waiting);
    return detached.size() != before;
}

const ProcInfo* CodeMap::procOfLine(int line) const {
    for (const auto& p : procs)
        if (line >= p.startLine && line <= p.rangeEnd) return &p;
    return nullptr;
}

}  // namespace ide
