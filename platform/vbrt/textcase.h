// Letter case of Windows-1252 text, as Basic's UCase and LCase and its text
// comparison see it: the ASCII letters, the accented letters of the upper
// half, and the pairs Š/š, Œ/œ, Ž/ž, Ÿ/ÿ.
#pragma once

#include <string>
#include <string_view>

namespace vbrt {

char upperCp1252(char c);
// A letter of Windows-1252: one that has a case, and the letters that have
// none (ß, ƒ, ª, µ, º).
bool isLetterCp1252(char c);
char lowerCp1252(char c);
std::string UCase(std::string_view text);
std::string LCase(std::string_view text);
// Equal when compared without regard to letter case.
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace vbrt
