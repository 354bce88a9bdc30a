#include <gtest/gtest.h>

#include "vbrt/twips.h"

namespace {

// The one rule between twips and pixels: 15 twips to a pixel, the nearest
// whole pixel or twip, halves away from zero.
TEST(Twips, PixelsAreTheNearestWholeOnes) {
    const struct {
        double twips;
        int pixels;
    } cases[] = {
        // clang-format off
        {0, 0},
        {7, 0},
        {7.5, 1},
        {8, 1},
        {15, 1},
        {22.5, 2},
        {1000, 67},
        {5475, 365},
        {5080, 339},
        {1552, 103},
        {-7, 0},
        {-8, -1},
        {-300, -20},
        {-1000, -67},
        // clang-format on
    };
    for (const auto& c : cases) EXPECT_EQ(vbrt::pixelsOf(c.twips), c.pixels) << c.twips;
    static_assert(vbrt::pixelsOf(1665) == 111, "designs convert at compile time");
}

TEST(Twips, TwipsAreTheNearestWholeOnes) {
    const struct {
        double pixels;
        long twips;
    } cases[] = {
        // clang-format off
        {0, 0},
        {1, 15},
        {0.5, 8},
        {0.4, 6},
        {66.7, 1001},
        {1024, 15360},
        {-20, -300},
        {-0.5, -8},
        // clang-format on
    };
    for (const auto& c : cases) EXPECT_EQ(vbrt::twipsOf(c.pixels), c.twips) << c.pixels;
    // Whole pixels go there and back unchanged.
    for (int pixels : {-300, -1, 0, 1, 7, 365, 1920}) EXPECT_EQ(vbrt::pixelsOf(vbrt::twipsOf(pixels)), pixels);
}

TEST(Twips, ExactPixelsKeepTheirFraction) {
    EXPECT_DOUBLE_EQ(vbrt::exactPixelsOf(1000), 1000 / 15.0);
    EXPECT_DOUBLE_EQ(vbrt::exactPixelsOf(-7.5), -0.5);
    EXPECT_DOUBLE_EQ(vbrt::exactPixelsOf(1440), 96);
}

}  // namespace
