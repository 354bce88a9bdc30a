// The characters of Windows-1252 without Qt, for code that must not bring
// Qt in (the file-system boundary of the macro runner): the code point of a
// byte, and the byte of a code point (nullopt when the code page has none).
#pragma once

#include <optional>

namespace vbrt {

char32_t codePointOfCp1252(unsigned char byte);
std::optional<unsigned char> cp1252ByteOf(char32_t codePoint);

}  // namespace vbrt
