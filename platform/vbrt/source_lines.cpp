#include "vbrt/source_lines.h"

#include "vbrt/text.h"

namespace vbrt {

namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::size_t continuationMarkAt(std::string_view line) {
    const std::size_t end = trimRightBlanks(line).size();
    if (end == 0 || line[end - 1] != '_') return line.size();
    const std::size_t mark = end - 1;
    if (mark == 0) return 0;
    return isBlankOrTab(line[mark - 1]) ? mark - 1 : line.size();
}

bool continuesOnNextLine(std::string_view line) { return !line.empty() && continuationMarkAt(line) < line.size(); }

std::optional<LineNumber> lineNumberOf(std::string_view line, bool continuesPrevious) {
    if (continuesPrevious) return std::nullopt;
    std::size_t n = 0;
    while (n < line.size() && line[n] >= '0' && line[n] <= '9') ++n;
    if (n == 0) return std::nullopt;
    if (n < line.size() && !isBlankOrTab(line[n]) && line[n] != ':' && line[n] != '\'') return std::nullopt;
    LineNumber number{line.substr(0, n), std::nullopt};
    int64_t value = 0;
    for (std::size_t i = 0; i < n && value <= INT32_MAX; ++i) value = value * 10 + (line[i] - '0');
    if (value <= INT32_MAX) number.value = static_cast<int32_t>(value);
    return number;
}

}  // namespace vbrt
