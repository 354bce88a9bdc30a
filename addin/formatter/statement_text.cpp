#include "addin/formatter/statement_text.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "vbrt/text.h"

namespace ksformatter {

std::string_view trimContinuations(std::string_view piece) {
    while (true) {
        const std::size_t before = piece.size();
        piece = vbrt::trimSpaces(piece);
        if (piece.substr(0, 3) == "_\r\n") piece.remove_prefix(3);
        if (piece.size() >= 2 && piece.substr(piece.size() - 2) == "\r\n") {
            std::string_view code = vbrt::trimRightSpaces(piece.substr(0, piece.size() - 2));
            if (!code.empty() && code.back() == '_' && (code.size() == 1 || code[code.size() - 2] == ' '))
                piece = code.substr(0, code.size() - 1);
        }
        if (piece.size() == before) return piece;
    }
}

int leadingBlankCount(std::string_view s) { return static_cast<int>(s.size() - vbrt::trimLeftSpaces(s).size()); }

std::string toLower(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

std::string blanks(int n) { return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' '); }

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

namespace {

bool isDateChar(char c) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return std::isdigit(static_cast<unsigned char>(c)) || c == '/' || c == ':' || c == '-' || c == '.' || c == ',' ||
           c == ' ' || c == 'A' || c == 'P' || c == 'M';
}

using Span = std::pair<std::size_t, std::size_t>;  // first and last position

// Where the name of a month that starts at `at` ends (three letters that
// begin a month's name, then any letters); npos where none starts there.
std::size_t monthNameEnd(std::string_view m, std::size_t at) {
    static constexpr std::string_view kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    if (at + 3 > m.size()) return std::string_view::npos;
    const std::string first = toLower(m.substr(at, 3));
    bool month = false;
    for (std::string_view name : kMonths) month = month || first == name;
    if (!month) return std::string_view::npos;
    std::size_t end = at + 3;
    while (end < m.size() && std::isalpha(static_cast<unsigned char>(m[end]))) ++end;
    return end;
}

std::size_t digitsEnd(std::string_view m, std::size_t at) {
    while (at < m.size() && std::isdigit(static_cast<unsigned char>(m[at]))) ++at;
    return at;
}

// The closing "#" of a date literal that names its month ("#February 12,
// 1969#", "#12/Oct/2022#") opened at `open`; npos where none is.
std::size_t namedMonthDateClose(std::string_view m, std::size_t open) {
    constexpr std::size_t none = std::string_view::npos;
    if (std::size_t at = monthNameEnd(m, open + 1); at != none) {
        while (at < m.size() && (m[at] == ' ' || m[at] == ',' || std::isdigit(static_cast<unsigned char>(m[at])))) ++at;
        return at < m.size() && m[at] == '#' && std::isdigit(static_cast<unsigned char>(m[at - 1])) ? at : none;
    }
    const std::size_t day = digitsEnd(m, open + 1);
    if (day == open + 1 || day - open - 1 > 2 || day >= m.size() || (m[day] != '-' && m[day] != '/')) return none;
    const std::size_t month = monthNameEnd(m, day + 1);
    if (month == none || month >= m.size() || (m[month] != '-' && m[month] != '/')) return none;
    const std::size_t year = digitsEnd(m, month + 1);
    if (year == month + 1 || year - month - 1 > 4 || year >= m.size() || m[year] != '#') return none;
    return year;
}

// Date literals such as #1/20/1999 10:35:22 PM# hold colons that are not
// statement separators and blanks that are no place to break a line. A "#"
// after a name ("x#", "Print #1") starts none.
void addDateLiterals(std::string_view m, std::vector<Span>& spans) {
    for (std::size_t open = m.find('#'); open != std::string::npos; open = m.find('#', open + 1)) {
        if (open > 0 && (isIdentifierChar(m[open - 1]) || m[open - 1] == '#')) continue;
        if (const std::size_t named = namedMonthDateClose(m, open); named != std::string_view::npos) {
            spans.push_back({open, named});
            open = named;
            continue;
        }
        std::size_t close = open + 1;
        while (close < m.size() && m[close] != '#' && isDateChar(m[close])) ++close;
        if (close >= m.size() || m[close] != '#' || close == open + 1) continue;
        if (!std::isdigit(static_cast<unsigned char>(m[open + 1]))) continue;
        spans.push_back({open, close});
        open = close;
    }
}

// Strings first, then bracketed names outside them, then date literals
// outside both: each search runs on a copy with the earlier spans blanked.
std::vector<Span> literalSpans(std::string_view statement) {
    std::vector<Span> spans;
    std::string m(statement);
    auto blank = [&](std::size_t from) {
        for (std::size_t k = from; k < spans.size(); ++k)
            for (std::size_t i = spans[k].first; i <= spans[k].second; ++i) m[i] = ' ';
    };
    std::size_t from = 0;
    while (true) {
        std::size_t open = m.find('"', from);
        if (open == std::string::npos) break;
        std::size_t close = m.find('"', open + 1);
        const std::size_t lineEnd = m.find("\r\n", open + 1);
        if (close == std::string::npos || close > lineEnd) {
            // A string left open runs to the end of its line, as Basic reads it.
            const std::size_t end = lineEnd == std::string::npos ? m.size() : lineEnd;
            spans.push_back({open, end - 1});
            from = end;
            continue;
        }
        spans.push_back({open, close});
        from = close + 1;
    }
    blank(0);
    // A bracketed name may hold any character, quotes included.
    const std::size_t strings = spans.size();
    for (std::size_t open = m.find('['); open != std::string::npos; open = m.find('[', open + 1)) {
        std::size_t close = m.find(']', open);
        if (close == std::string::npos) break;
        spans.push_back({open, close});
        open = close;
    }
    blank(strings);
    addDateLiterals(m, spans);
    return spans;
}

}  // namespace

std::vector<bool> insideLiterals(std::string_view statement) {
    std::vector<bool> inside(statement.size(), false);
    for (const auto& [first, last] : literalSpans(statement))
        for (std::size_t i = first; i <= last; ++i) inside[i] = true;
    return inside;
}

std::string maskLiterals(std::string_view statement) {
    std::string m(statement);
    for (const auto& [first, last] : literalSpans(statement))
        for (std::size_t i = first; i <= last; ++i) m[i] = ' ';
    std::size_t paren = m.find('(');
    if (paren != std::string::npos) {
        int depth = 0;
        for (std::size_t i = paren; i < m.size(); ++i) {
            if (m[i] == '(') {
                ++depth;
            } else if (m[i] == ')') {
                --depth;
                m[i] = ' ';
            }
            if (depth > 0) m[i] = ' ';
        }
    }
    for (std::size_t i = m.find(":="); i != std::string::npos; i = m.find(":=", i + 2)) {
        m[i] = ' ';
        m[i + 1] = ' ';
    }
    return m;
}

std::size_t commentStart(std::string_view masked) {
    std::size_t q = masked.find('\'');
    return q == std::string_view::npos ? masked.size() : q;
}

std::optional<vbrt::LineNumber> takenLineNumber(vbrt::LineNumberReader& reader, std::string_view physicalLine) {
    auto number = reader.next(physicalLine);
    if (number && number->digits.size() < physicalLine.size() && physicalLine[number->digits.size()] == ':')
        return std::nullopt;
    return number;
}

bool startsWithWord(std::string_view lowerText, std::string_view word) {
    if (lowerText.substr(0, word.size()) != word) return false;
    return lowerText.size() == word.size() || !isIdentifierChar(lowerText[word.size()]);
}

bool startsWithLoneMark(std::string_view text) {
    const std::string_view first = text.substr(0, text.find("\r\n"));
    return !first.empty() && first[0] == '_' && vbrt::trimRightSpaces(first) == "_";
}

namespace {

// Words that declare or qualify a declared name: a type character on one of
// them would be read as the declared name's.
bool isDeclarationWord(std::string_view lower) {
    static constexpr std::string_view kWords[] = {
        "public",   "private",  "friend", "global", "static",     "dim",        "const", "declare", "sub",
        "function", "property", "type",   "enum",   "event",      "withevents", "as",    "new",     "redim",
        "preserve", "optional", "byval",  "byref",  "paramarray", "lib",        "alias"};
    return std::find(std::begin(kWords), std::end(kWords), lower) != std::end(kWords);
}

bool isTypeCharacter(char c) { return c == '$' || c == '%' || c == '&' || c == '!' || c == '#' || c == '@'; }

bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
}

bool isNameChar(char c) { return isIdentifierChar(c) || static_cast<unsigned char>(c) >= 0x80; }

// Where the statement's code ends: at the first comment, or at a Rem
// remark that starts a statement of the line (after its line number).
std::size_t codeEnd(std::string_view literalsBlanked) {
    const std::size_t comment = literalsBlanked.find('\'');
    std::size_t pieceStart = 0;
    while (pieceStart < comment) {
        std::size_t at = pieceStart;
        if (at == 0)
            if (auto number = vbrt::lineNumberOf(literalsBlanked, false)) at = number->digits.size();
        while (at < literalsBlanked.size() && (literalsBlanked[at] == ' ' || literalsBlanked[at] == '\t')) ++at;
        if (at < comment && toLower(literalsBlanked.substr(at, 3)) == "rem" &&
            (at + 3 == literalsBlanked.size() || !isNameChar(literalsBlanked[at + 3])))
            return at;
        const std::size_t colon = literalsBlanked.find(':', pieceStart);
        if (colon == std::string_view::npos) break;
        pieceStart = colon + 1;
    }
    return std::min(comment, literalsBlanked.size());
}

// Whether the underscore at `at` stands alone at the end of its physical
// line, as a line continuation does.
bool isContinuationMark(std::string_view text, std::size_t at) {
    const std::size_t lineStart = text.rfind('\n', at) == std::string_view::npos ? 0 : text.rfind('\n', at) + 1;
    const std::size_t lineEnd = std::min(text.find('\r', at), text.find('\n', at));
    const std::string_view line =
        text.substr(lineStart, lineEnd == std::string_view::npos ? lineEnd : lineEnd - lineStart);
    const std::size_t mark = vbrt::continuationMarkAt(line);
    return mark < line.size() && lineStart + mark + (line[mark] == '_' ? 0 : 1) == at;
}

}  // namespace

bool readsAsBasic(std::string_view statement) {
    const std::vector<bool> inside = insideLiterals(statement);
    std::string code(statement);
    for (std::size_t i = 0; i < code.size(); ++i)
        if (inside[i]) code[i] = ' ';
    code.resize(codeEnd(code));
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (c != '_' && !isTypeCharacter(c)) continue;
        std::size_t word = i;
        while (word > 0 && isNameChar(code[word - 1])) --word;
        const bool afterName = word < i && isNameStart(code[word]);
        if (c == '_') {
            if (!afterName && !isContinuationMark(statement, i)) return false;
            continue;
        }
        // A type character ends a name where nothing of a name or of a
        // hexadecimal literal follows it, as the declarations read it.
        const char next = i + 1 < code.size() ? code[i + 1] : ' ';
        if (!afterName || isNameChar(next) || isTypeCharacter(next) || next == 'h' || next == 'H') continue;
        if (isDeclarationWord(toLower(std::string_view(code).substr(word, i - word)))) return false;
    }
    return true;
}

void shiftContinuationLines(std::string& text, int moved) {
    if (moved == 0) return;
    std::string result;
    std::size_t start = 0;
    bool first = true;
    while (true) {
        std::size_t end = text.find("\r\n", start);
        std::string_view line =
            std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (first || vbrt::trimSpaces(line).empty()) {
            result += vbrt::trimSpaces(line).empty() && !first ? std::string_view() : line;
        } else if (moved > 0) {
            result += blanks(moved);
            result += line;
        } else {
            const int lead = leadingBlankCount(line);
            const int kept = lead > 0 && startsWithLoneMark(line.substr(lead)) ? 1 : 0;
            result += line.substr(static_cast<std::size_t>(std::min(-moved, lead - kept)));
        }
        first = false;
        if (end == std::string::npos) break;
        result += "\r\n";
        start = end + 2;
    }
    text = std::move(result);
}

}  // namespace ksformatter
