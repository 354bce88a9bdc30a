// Val: Basic's lenient text-to-number reading. Blanks, tabs and line feeds
// are skipped wherever they stand; reading stops at the first character that
// cannot continue the number; a text that starts with no number gives 0.
// "&H" and "&O" (or "&" and digits) read hexadecimal and octal whole numbers
// the way Basic types them: up to &HFFFF as a 16-bit Integer (&HFFFF = -1),
// beyond that as a 32-bit Long (&HFFFFFFFF = -1). "1E3" and "1D3" are 1000.
#pragma once

#include <string_view>

namespace vbrt {

// Raises Error 6 (overflow) for a number beyond a Double or a
// hexadecimal/octal value beyond 32 bits, as Basic does.
double Val(std::string_view text);

}  // namespace vbrt
