// Text forms of numbers and dates as Basic prints and reads them. Internal to
// the automation library; Variant's coercions are the public face.
#pragma once

#include <string>
#include <string_view>

namespace automation {

enum class NumberParse { Ok, NotANumber, Overflow };

// Basic's reading of text as a number: blanks around it, a sign, digits with
// an optional point, an exponent (E or D), or &H hex and &O / & octal
// literals (16-bit when the value fits, 32-bit otherwise, both signed).
// Independent of the C locale.
NumberParse parseNumber(std::string_view text, double& value);

// A Date serial (days since 30 Dec 1899, time as the fraction) as Basic's
// CStr prints it in the US form: "1/2/2000", "3:04:05 PM", or both.
std::string formatDate(double serial);

}  // namespace automation
