#include <gtest/gtest.h>

#include <cmath>

#include "vbrt/basic_error.h"
#include "vbrt/val.h"

namespace {

struct ValCase {
    const char* text;
    double expected;
};

TEST(Val, ReadsAsBasicDoes) {
    const ValCase cases[] = {
        {"", 0},
        {"abc", 0},
        {"  42", 42},
        {" 1 2 3", 123},
        {"1\t2\n3", 123},
        {"12abc", 12},
        {"1,000", 1},
        {"-5", -5},
        {"+5", 5},
        {"- 5", -5},
        {"--5", 0},
        {"3.25", 3.25},
        {".5", 0.5},
        {"1.2.3", 1.2},
        {"1E3", 1000},
        {"1e3", 1000},
        {"1D3", 1000},
        {"2.5E-1", 0.25},
        {"1E", 1},
        {"1E+", 1},
        {"1 E 2", 100},
        {"E5", 0},
        {"-", 0},
        {".", 0},
        {"&H10", 16},
        {"&hff", 255},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&H7FFF", 32767},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H80000000", -2147483648.0},
        {"&H0000FFFF", -1},
        {"&HFFG", 255},
        {"&H", 0},
        {"&O17", 15},
        {"&17", 15},
        {"&O177777", -1},
        {"&O8", 0},
        {"&X1", 0},
        {"-0", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(vbrt::Val(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Val, NegativeZeroPrintsAsZero) { EXPECT_FALSE(std::signbit(vbrt::Val("-0.0"))); }

TEST(Val, OverflowRaisesError6) {
    for (const char* text : {"1E400", "&H100000000", "&O77777777777"}) {
        try {
            vbrt::Val(text);
            ADD_FAILURE() << text << " did not overflow";
        } catch (const vbrt::Error& e) {
            EXPECT_EQ(e.number(), vbrt::kErrOverflow) << text;
        }
    }
}

TEST(Val, TinyNumberUnderflowsToZero) { EXPECT_EQ(vbrt::Val("1E-400"), 0.0); }

}  // namespace
