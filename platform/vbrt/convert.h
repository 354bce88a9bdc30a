// Basic's conversion of a whole text to a number or a Boolean (CDbl, CInt,
// CLng, CBool of a String): blanks around the text are allowed, anything else
// that is not part of the number makes the text unconvertible (Basic's type
// mismatch), where Val would have stopped quietly. Also the text Basic
// writes for a Boolean.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vbrt {

// A decimal number with optional sign, point and exponent (E or D), as the
// US English settings write it (commas between thousands, a "$", brackets
// for a negative: "($1,234.50)"), or a "&H"/"&O" whole number typed as Val
// types it.
std::optional<double> textToDouble(std::string_view text);
std::optional<int16_t> textToInteger(std::string_view text);
std::optional<int32_t> textToLong(std::string_view text);
// "True"/"False" in any letter case, or a number (non-zero is True).
std::optional<bool> textToBoolean(std::string_view text);

// CStr of a Boolean: "True" or "False".
std::string booleanText(bool value);

}  // namespace vbrt
