#include <gtest/gtest.h>

#include <cmath>

#include "vbrt/basic_error.h"
#include "vbrt/convert.h"
#include "vbrt/rounding.h"
#include "vbrt/textcase.h"

namespace {

TEST(Rounding, HalfGoesToEven) {
    struct Case {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        // clang-format off
        {0.5, 0, 0},
        {1.5, 0, 2},
        {2.5, 0, 2},
        {3.5, 0, 4},
        {-0.5, 0, 0},
        {-1.5, 0, -2},
        {-2.5, 0, -2},
        {2.4999, 0, 2},
        {2.5001, 0, 3},
        {0.125, 2, 0.12},
        {0.375, 2, 0.38},
        {-0.125, 2, -0.12},
        {1.2345, 3, 1.234},
        {12.5, 1, 12.5},
        {1e300, 400, 1e300},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(vbrt::roundHalfEven(c.value, c.decimals), c.expected)
            << "Round(" << c.value << ", " << c.decimals << ")";
    EXPECT_FALSE(std::signbit(vbrt::roundHalfEven(-0.5)));
}

TEST(Rounding, IntegerPowerIsPowForWholeExponents) {
    // Within a unit in the last place of pow (which is itself that close to
    // the exact value), with pow's signs, infinities and NaNs.
    const double bases[] = {0.0,   -0.0, 1.0,     -1.0, 2.0,  -2.0,     10.0,      0.1, 1.5,
                            -3.25, 7.0,  123.456, 1e-5, 1e10, HUGE_VAL, -HUGE_VAL, NAN};
    for (double x : bases)
        for (int n = -40; n <= 40; ++n) {
            double expected = std::pow(x, n), got = vbrt::integerPower(x, n);
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(got)) << x << "^" << n;
                continue;
            }
            EXPECT_TRUE(got == expected || got == std::nextafter(expected, HUGE_VAL) ||
                        got == std::nextafter(expected, -HUGE_VAL))
                << x << "^" << n << ": " << got << " against " << expected;
            EXPECT_EQ(std::signbit(got), std::signbit(expected)) << x << "^" << n;
        }
    // Powers of ten that Round scales by are exact, and rounded once: the
    // nearest double, as the compiler reads the literal.
    const double tens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                           1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27};
    for (int n = 0; n < 28; ++n) EXPECT_EQ(vbrt::integerPower(10.0, n), tens[n]) << "10^" << n;
    // beyond the range of a double, both overflow or underflow alike
    EXPECT_EQ(vbrt::integerPower(10.0, 400), HUGE_VAL);
    EXPECT_EQ(vbrt::integerPower(-10.0, 401), -HUGE_VAL);
    EXPECT_EQ(vbrt::integerPower(10.0, -400), 0.0);
}

TEST(Rounding, NegativeDecimalsRaiseError5) {
    try {
        vbrt::roundHalfEven(1.0, -1);
        ADD_FAILURE();
    } catch (const vbrt::Error& e) {
        EXPECT_EQ(e.number(), vbrt::kErrInvalidCall);
    }
}

TEST(Rounding, IntegerAndLongRangesAfterRounding) {
    EXPECT_EQ(vbrt::integerOf(32767.4), 32767);
    EXPECT_EQ(vbrt::integerOf(32766.5), 32766);
    EXPECT_EQ(vbrt::integerOf(32767.5), std::nullopt);
    EXPECT_EQ(vbrt::integerOf(-32768.5), -32768);
    EXPECT_EQ(vbrt::integerOf(-32769.0), std::nullopt);
    EXPECT_EQ(vbrt::longOf(2147483647.0), 2147483647);
    EXPECT_EQ(vbrt::longOf(2147483647.5), std::nullopt);
    EXPECT_EQ(vbrt::longOf(NAN), std::nullopt);
}

TEST(Convert, WholeTextMustBeANumber) {
    struct Case {
        const char* text;
        std::optional<int16_t> integer;
        std::optional<int32_t> longValue;
    } cases[] = {
        {"12", 12, 12},
        {"  -7 ", -7, -7},
        {"2.5", 2, 2},
        {"3.5", 4, 4},
        {"1E3", 1000, 1000},
        {"&HFFFF", -1, -1},
        {"&H10000", std::nullopt, 65536},
        {"40000", std::nullopt, 40000},
        {"", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"1E", std::nullopt, std::nullopt},
        {"&HXYZ", std::nullopt, std::nullopt},
        {"1E999", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vbrt::textToInteger(c.text), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(vbrt::textToLong(c.text), c.longValue) << '"' << c.text << '"';
    }
}

TEST(Convert, Booleans) {
    struct Case {
        const char* text;
        std::optional<bool> expected;
    } cases[] = {
        // clang-format off
        {"True", true},
        {"false", false},
        {" TRUE ", true},
        {"-1", true},
        {"0", false},
        {"2", true},
        {"yes", std::nullopt},
        {"", std::nullopt},
        {"Truth", std::nullopt},
        // clang-format on
    };
    for (const auto& c : cases) EXPECT_EQ(vbrt::textToBoolean(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(vbrt::booleanText(true), "True");
    EXPECT_EQ(vbrt::booleanText(false), "False");
}

TEST(TextCase, UpperAndLowerHalves) {
    EXPECT_EQ(vbrt::UCase("abc\xE0\xFE\xF7\xFF\x9A\x9C\x9E\xDF"), "ABC\xC0\xDE\xF7\x9F\x8A\x8C\x8E\xDF");
    EXPECT_EQ(vbrt::LCase("ABC\xC0\xDE\xD7\x9F\x8A"), "abc\xE0\xFE\xD7\xFF\x9A");
    EXPECT_TRUE(vbrt::equalsNoCase("VB Halvornex For VB5", "VB Halvornex for VB5"));
    EXPECT_FALSE(vbrt::equalsNoCase("\xF7", "\xD7"));
}

}  // namespace
