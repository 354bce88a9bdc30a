/*
 * Builds a table of each byte's upper-case form once, from the runtime's Windows-1252 rule, and
 * upper-cases or compares names with it.
 */
#include "parser_engine/names.h"

#include "vbrt/textcase.h"

namespace ksvb5p {

namespace detail {
// Indexed by the byte read as unsigned char, so bytes from 0x80 up go through the same rule as
// ASCII.
const std::array<char, 256> kUpperCase = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = vbrt::upperCp1252(static_cast<char>(c));
    return table;
}();
}  // namespace detail

std::string UpperKey(std::string_view name) {
    std::string key(name.size(), '\0');
    for (std::size_t i = 0; i < name.size(); ++i) key[i] = UpperChar(name[i]);
    return key;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return vbrt::equalsNoCase(a, b); }

}  // namespace ksvb5p
