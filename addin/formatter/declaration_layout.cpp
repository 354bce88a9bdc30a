#include "addin/formatter/declaration_layout.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "addin/formatter/statement_text.h"
#include "vbrt/text.h"

namespace ksformatter {

namespace {

// Basic refuses a statement with more line continuations than this.
constexpr int kMaxContinuations = 24;

std::string titleCase(std::string_view lineType) {
    std::string r(lineType);
    bool wordStart = true;
    for (char& c : r) {
        if (wordStart) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        wordStart = c == ' ';
    }
    return r;
}

// Position just after the ")" that closes the "(" at `open`, skipping literals.
std::size_t closingParen(const std::string& text, std::size_t open) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = open; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') inString = !inString;
        if (inString) continue;
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) return i + 1;
    }
    return std::string::npos;
}

struct TypeChar {
    char character;
    const char* typeName;
};
constexpr std::array<TypeChar, 6> kTypeChars{
    {{'$', "String"}, {'%', "Integer"}, {'&', "Long"}, {'!', "Single"}, {'#', "Double"}, {'@', "Currency"}}};

// The first type character that ends a declared name: it follows a name
// and is not the "&" of "&H". Of a name with two ("e@@") neither is one
// that an "As" clause could stand for.
bool findTypeChar(const std::string& masked, std::size_t limit, std::size_t& pos, const char*& typeName) {
    auto isTypeChar = [](char c) {
        return std::any_of(kTypeChars.begin(), kTypeChars.end(), [c](const TypeChar& t) { return t.character == c; });
    };
    for (const TypeChar& t : kTypeChars) {
        for (std::size_t p = masked.find(t.character); p != std::string::npos && p < limit;
             p = masked.find(t.character, p + 1)) {
            char next = p + 1 < masked.size() ? masked[p + 1] : ' ';
            if (p == 0 || !isIdentifierChar(masked[p - 1]) || next == 'h' || next == 'H' || isIdentifierChar(next) ||
                isTypeChar(next))
                continue;
            pos = p;
            typeName = t.typeName;
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> splitDeclaration(const std::string& text, const std::string& lineType, int codeLevel) {
    std::string masked = maskLiterals(text);
    masked.resize(commentStart(masked));
    std::size_t comma = masked.find(',');
    // A colon ends the declaration: the commas after it are another statement's.
    if (comma == std::string::npos || comma == 0 || masked.find(':') < comma) return {text};
    masked.resize(std::min(masked.size(), masked.find(':')));
    std::vector<std::string> lines{std::string(vbrt::trimRightSpaces(std::string_view(text).substr(0, comma)))};
    const std::string lead = blanks(codeLevel) + titleCase(lineType) + " ";
    std::size_t from = comma + 1;
    while (true) {
        std::size_t next = masked.find(',', from);
        std::string_view piece =
            std::string_view(text).substr(from, next == std::string::npos ? std::string::npos : next - from);
        lines.push_back(lead + std::string(trimContinuations(piece)));
        if (next == std::string::npos) break;
        from = next + 1;
    }
    return lines;
}

void replaceTypeCharacters(std::string& line) {
    std::string masked = maskLiterals(line);
    std::size_t pos;
    const char* typeName;
    auto limit = [&] {
        std::size_t end = commentStart(masked);
        std::size_t eq = masked.find('=');
        return eq < end ? eq : end;
    };
    while (findTypeChar(masked, limit(), pos, typeName)) {
        // A type name ("As cData@", "As New cData@", "As Lib.cData@") is no
        // declared name: no clause goes after it.
        std::size_t start = pos;
        while (start > 0 && (isIdentifierChar(masked[start - 1]) || masked[start - 1] == '.')) --start;
        std::size_t before = start;
        while (before > 0 && masked[before - 1] == ' ') --before;
        std::size_t wordStart = before;
        while (wordStart > 0 && isIdentifierChar(masked[wordStart - 1])) --wordStart;
        const std::string word = toLower(std::string_view(masked).substr(wordStart, before - wordStart));
        if (before < start && (word == "as" || word == "new")) {
            masked[pos] = ' ';
            continue;
        }
        // A name that has an "As" clause already keeps its character: a
        // second clause would not be Basic.
        std::size_t next = pos + 1;
        if (next < line.size() && line[next] == '(') next = closingParen(line, next);
        if (next != std::string::npos) {
            while (next < masked.size() && masked[next] == ' ') ++next;
            if (toLower(std::string_view(masked).substr(next, 3)) == "as " ||
                toLower(std::string_view(masked).substr(next)) == "as") {
                masked[pos] = ' ';
                continue;
            }
        }
        std::string clause = std::string(" As ") + typeName;
        if (pos + 1 < line.size() && line[pos + 1] == '(') {
            // "s$(10)": the clause goes after the bounds, where Basic expects it.
            std::size_t after = closingParen(line, pos + 1);
            if (after == std::string::npos) break;
            line.insert(after, clause);
            line.erase(pos, 1);
        } else {
            line.replace(pos, 1, clause);
        }
        masked = maskLiterals(line);
    }
}

void alignAsClause(std::string& line, const FormatSettings& s) {
    const int col = s.AlignAsInColumn;
    std::string result;
    std::size_t lineStart = 0;
    const std::string masked = maskLiterals(line);
    const std::size_t commentAt = commentStart(masked);
    bool done = false;
    while (true) {
        std::size_t lineEnd = line.find("\r\n", lineStart);
        std::string physical =
            line.substr(lineStart, lineEnd == std::string::npos ? std::string::npos : lineEnd - lineStart);
        if (!done && lineStart < commentAt) {
            std::string lowerMasked =
                toLower(std::string_view(masked).substr(lineStart, std::min(physical.size(), commentAt - lineStart)));
            std::size_t found = lowerMasked.find(" as ");
            // An "As" that opens a continuation line is the one to align.
            const std::size_t opening = static_cast<std::size_t>(leadingBlankCount(physical));
            const bool opensLine = lineStart > 0 && lowerMasked.compare(opening, 3, "as ") == 0;
            if (opensLine) {
                done = true;
                physical = blanks(col - 1) + physical.substr(opening);
            } else if (found != std::string::npos) {
                done = true;
                const int a = static_cast<int>(found) + 1;  // 1-based position of the blank before "As"
                if (a > 1 && a != col - 1) {
                    if (a < col - 1) {
                        physical.insert(static_cast<std::size_t>(a), blanks(col - 1 - a));
                    } else {
                        std::string head(vbrt::trimRightSpaces(std::string_view(physical).substr(0, found)));
                        std::string tail = physical.substr(found + 1);  // from "As" on
                        const int n = static_cast<int>(head.size());
                        if (n < col - 1) {
                            physical = head + blanks(col - 1 - n) + tail;
                        } else if (s.AlignAsNextColumn) {
                            physical = head + (col - n > 1 ? blanks(col - n - 1) : std::string(" ")) + tail;
                        } else {
                            physical = head + " _\r\n" + blanks(col - 1) + tail;
                        }
                    }
                }
            }
        }
        result += physical;
        if (lineEnd == std::string::npos) break;
        result += "\r\n";
        lineStart = lineEnd + 2;
    }
    line = std::move(result);
}

int lastLineLength(const std::string& text) {
    std::size_t crlf = text.rfind("\r\n");
    return static_cast<int>(crlf == std::string::npos ? text.size() : text.size() - crlf - 2);
}

// Tokens separated by single blanks (a run of blanks gives empty tokens); a
// token ends only at a blank outside string, bracket and date literals,
// wherever in the token the literal starts. A quote or bracket that is never
// closed holds the rest of the text.
std::vector<std::string_view> statementTokens(std::string_view rest) {
    std::vector<bool> inside = insideLiterals(rest);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (!inside[i] && (rest[i] == '"' || rest[i] == '[')) {
            std::fill(inside.begin() + static_cast<std::ptrdiff_t>(i), inside.end(), true);
            break;
        }
    }
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && (rest[i] != ' ' || inside[i])) continue;
        tokens.push_back(rest.substr(start, i - start));
        start = i + 1;
    }
    return tokens;
}

namespace {

// The token that starts a Rem remark: "Rem" at the start of the statement or
// after a colon; the count of tokens where there is none.
std::size_t remarkToken(const std::vector<std::string_view>& tokens) {
    bool statementStart = true;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view t = tokens[i];
        if (t.empty()) continue;
        if (statementStart && toLower(t) == "rem") return i;
        statementStart = t.back() == ':';
    }
    return tokens.size();
}

}  // namespace

int continueLongLine(std::string& text, int numberWidth, const FormatSettings& s) {
    if (text.find("\r\n") != std::string::npos) return lastLineLength(text);
    const int lead = leadingBlankCount(text);
    const auto tokens = statementTokens(vbrt::trimSpaces(text));
    // A line long only by its alignment blanks stays as written.
    std::size_t collapsed = static_cast<std::size_t>(lead);
    for (std::string_view t : tokens)
        if (!t.empty()) collapsed += t.size() + 1;
    if (static_cast<int>(collapsed) - 1 <= s.MaximumLineWidth) return static_cast<int>(text.size());
    const int continuationColumn = lead + s.ContinueIndentAmount + (numberWidth > 0 ? numberWidth + 1 : 0);
    std::string result;
    std::string current = blanks(lead);
    bool currentHasToken = false;
    int continuations = 0;
    const std::size_t remark = remarkToken(tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view token = tokens[i];
        // Each break is decided as if one blank stood before the token, so
        // the joined lines break at the same places next time. A line always
        // keeps at least one token: one holding only the mark is refused. A
        // Rem remark is read to the end of its line: it is never broken.
        if (!token.empty() && currentHasToken && i <= remark &&
            static_cast<int>(vbrt::trimRightSpaces(current).size() + 1 + token.size()) > s.MaximumLineWidth) {
            result.append(vbrt::trimRightSpaces(current)).append(" _\r\n");
            ++continuations;
            current = blanks(continuationColumn);
        }
        current.append(token).push_back(' ');
        currentHasToken = currentHasToken || !token.empty();
    }
    if (continuations == 0 || continuations > kMaxContinuations) return static_cast<int>(text.size());
    result.append(vbrt::trimRightSpaces(current));
    text = std::move(result);
    return lastLineLength(text);
}

}  // namespace ksformatter
