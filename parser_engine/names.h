// Name rules shared by the model, the grammar actions and the cross-reference
// pass: how a name becomes a lookup key, and the trimming used for texts read
// from the constants and project files. Text is Windows-1252 bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ksvb5p {

namespace detail {
extern const std::array<char, 256> kUpperCase;
}

// The upper-case form of one Windows-1252 character, as UpperKey forms it;
// a table look-up, for the loops that compare and hash names.
inline char UpperChar(char c) { return detail::kUpperCase[static_cast<unsigned char>(c)]; }

// Upper-cases the letters of Windows-1252 text (ASCII and the accented
// letters), the way names are compared without regard to case.
std::string UpperKey(std::string_view name);

// True for the characters that end a name as its type character.
inline bool IsTypeChar(char c) { return c == '!' || c == '@' || c == '#' || c == '$' || c == '%' || c == '&'; }

// The name without one trailing type character ("!@#$%&").
inline std::string_view StripTypeChar(std::string_view name) {
    if (!name.empty() && IsTypeChar(name.back())) name.remove_suffix(1);
    return name;
}

// Case-insensitive equality of two Windows-1252 texts.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace ksvb5p
