#include "vbrt/text.h"

namespace vbrt {

std::string_view trimLeft(std::string_view s, std::string_view set) {
    const std::size_t first = s.find_first_not_of(set);
    return s.substr(first == std::string_view::npos ? s.size() : first);
}

std::string_view trimRight(std::string_view s, std::string_view set) {
    const std::size_t last = s.find_last_not_of(set);
    return s.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

std::string_view trim(std::string_view s, std::string_view set) { return trimRight(trimLeft(s, set), set); }

std::string_view trimSpaces(std::string_view s) { return trim(s, " "); }
std::string_view trimLeftSpaces(std::string_view s) { return trimLeft(s, " "); }
std::string_view trimRightSpaces(std::string_view s) { return trimRight(s, " "); }

std::string_view trimBlanks(std::string_view s) { return trim(s, kBlanks); }
std::string_view trimLeftBlanks(std::string_view s) { return trimLeft(s, kBlanks); }
std::string_view trimRightBlanks(std::string_view s) { return trimRight(s, kBlanks); }

std::string_view trimWhiteSpace(std::string_view s) { return trim(s, kWhiteSpace); }

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace vbrt
