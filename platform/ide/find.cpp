#include "ide/find.h"

#include <cctype>

#include "vbrt/like.h"
#include "vbrt/textcase.h"

namespace ide {

namespace {

bool wordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || static_cast<unsigned char>(c) >= 0xC0;
}

bool isWholeWord(std::string_view line, std::size_t pos, std::size_t len) {
    if (pos > 0 && wordChar(line[pos - 1])) return false;
    if (pos + len < line.size() && wordChar(line[pos + len])) return false;
    return true;
}

// First match in line[from, to): position and length, or false.
bool matchInLine(std::string_view line, std::size_t from, std::size_t to, std::string_view target, const FindOptions& o,
                 std::size_t& pos, std::size_t& len) {
    if (to > line.size()) to = line.size();
    if (from > to) return false;
    if (o.patternSearch) {
        vbrt::CompareMode mode = o.matchCase ? vbrt::CompareMode::Binary : vbrt::CompareMode::Text;
        for (std::size_t s = from; s < to; ++s) {
            for (std::size_t e = s + 1; e <= to; ++e) {
                if (vbrt::Like(line.substr(s, e - s), target, mode) && (!o.wholeWord || isWholeWord(line, s, e - s))) {
                    pos = s;
                    len = e - s;
                    return true;
                }
            }
        }
        return false;
    }
    if (target.empty() || target.size() > to - from) return false;
    std::string hay(line.substr(0, to));
    std::string needle(target);
    if (!o.matchCase) {
        hay = vbrt::UCase(hay);
        needle = vbrt::UCase(needle);
    }
    std::size_t p = from;
    while ((p = hay.find(needle, p)) != std::string::npos) {
        if (!o.wholeWord || isWholeWord(line, p, needle.size())) {
            pos = p;
            len = needle.size();
            return true;
        }
        ++p;
    }
    return false;
}

}  // namespace

bool findInLines(const std::vector<CodeLine>& lines, std::string_view target, FindRange& range,
                 const FindOptions& options) {
    const int count = static_cast<int>(lines.size());
    int first = range.startLine < 1 ? 1 : range.startLine;
    int last = range.endLine > count || range.endLine < 1 ? count : range.endLine;
    for (int ln = first; ln <= last; ++ln) {
        std::string_view text = lines[ln - 1].text;
        std::size_t from = (ln == first && range.startColumn > 1) ? static_cast<std::size_t>(range.startColumn - 1) : 0;
        std::size_t to = text.size();
        if (ln == range.endLine && range.endColumn >= 1) to = static_cast<std::size_t>(range.endColumn - 1);
        std::size_t pos = 0, len = 0;
        if (matchInLine(text, from, to, target, options, pos, len)) {
            range = {ln, static_cast<int>(pos) + 1, ln, static_cast<int>(pos + len) + 1};
            return true;
        }
    }
    return false;
}

}  // namespace ide
