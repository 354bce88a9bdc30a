/*
 * Rounds doubles half to even and converts them to Basic's 16- and 32-bit integers, using a
 * square-and-multiply power to scale values for rounding to decimals.
 */
#include "vbrt/rounding.h"

#include <cmath>

#include "vbrt/basic_error.h"

namespace vbrt {

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    double whole = std::floor(value);
    double fraction = value - whole;
    double r;
    if (fraction < 0.5)
        r = whole;
    else if (fraction > 0.5)
        r = whole + 1.0;
    else
        r = std::floor(whole * 0.5) == whole * 0.5 ? whole : whole + 1.0;  // even: stays
    // A -0.0 input floors to -0.0 and leaves here as 0.0.
    return r == 0.0 ? 0.0 : r;
}

double roundHalfEven(double value, int decimals) {
    if (decimals < 0) throw Error(kErrInvalidCall, "", "Invalid procedure call or argument");
    if (decimals == 0) return roundHalfEven(value);
    double scale = integerPower(10.0, decimals);
    double scaled = value * scale;
    // When too many decimals make the scale or the product infinite, the value is returned
    // unrounded.
    if (!std::isfinite(scaled) || !std::isfinite(scale)) return value;
    return roundHalfEven(scaled) / scale;
}

double integerPower(double x, int64_t n) {
    long double result = 1, base = x;
    // The exponent's magnitude is taken as unsigned, so INT64_MIN is negated without overflow.
    for (uint64_t e = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); e != 0; e >>= 1) {
        if (e & 1) result *= base;
        base *= base;
    }
    return static_cast<double>(n < 0 ? 1 / result : result);
}

std::optional<int16_t> integerOf(double value) {
    double r = roundHalfEven(value);
    // The range is tested in negated form, so NaN, which fails both comparisons, also gives
    // nullopt.
    if (!(r >= -32768.0 && r <= 32767.0)) return std::nullopt;
    return static_cast<int16_t>(r);
}

std::optional<int32_t> longOf(double value) {
    double r = roundHalfEven(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
    return static_cast<int32_t>(r);
}

}  // namespace vbrt
