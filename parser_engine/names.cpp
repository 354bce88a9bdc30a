#include "parser_engine/names.h"

#include "vbrt/textcase.h"

namespace ksvb5p {

namespace detail {
const std::array<char, 256> kUpperCase = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = vbrt::upperCp1252(static_cast<char>(c));
    return table;
}();
}  // namespace detail

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::string UpperKey(std::string_view name) {
    std::string key(name.size(), '\0');
    for (std::size_t i = 0; i < name.size(); ++i) key[i] = UpperChar(name[i]);
    return key;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return vbrt::equalsNoCase(a, b); }

}  // namespace ksvb5p
