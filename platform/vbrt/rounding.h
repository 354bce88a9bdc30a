// Banker's rounding as Basic does it: a value exactly half-way goes to the
// even neighbour (2.5 -> 2, 3.5 -> 4, 0.125 to 2 places -> 0.12).
#pragma once

#include <optional>
#include <cstdint>

namespace vbrt {

double roundHalfEven(double value);
// Round(value, decimals). Raises Error 5 for negative decimals.
double roundHalfEven(double value, int decimals);

// x to the power n, computed in extended precision and rounded once: the
// same as pow(x, n) save in the last bit of rare cases, without the maths
// library (whose loading is a tenth of a short engine run).
double integerPower(double x, int64_t n);

// CInt and CLng of a number: rounded half to even, nullopt when the result
// does not fit (Basic's overflow).
std::optional<int16_t> integerOf(double value);
std::optional<int32_t> longOf(double value);

}  // namespace vbrt
