/*
 * Tests the icon readers on programs built in memory. It checks that each icon group decodes to
 * its image, that a group yields the image nearest a preferred size, and that PNG and bitmap
 * images both decode. It also checks that damaged bitmaps, damaged groups and randomly damaged
 * programs end in a PeError, or std::out_of_range for a group index past the end, and never in a
 * crash.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <random>

#include "pe/pe_icons.h"
#include "pe/tests/pe_fixture.h"

namespace {

using namespace pe;

TEST(PeIcons, EachGroupIsOneIconAndDecodesToItsImage) {
    // programWithVersion makes one group per image with ids from 1, so group 0 holds the 32-pixel
    // red icon and group 1 the 16-pixel green one.
    std::vector<QImage> icons = {pe::test::solidIcon(32, 0xFFFF0000), pe::test::solidIcon(16, 0xFF00FF00)};
    const std::string bytes = pe::test::programWithVersion(pe::test::fileInfo(1, 0, 0, 0), icons);
    PeImage image = PeImage::parse(bytes);
    std::vector<IconGroup> groups = iconGroups(image);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].entries.at(0).width, 32);
    QImage first = groupIcon(image, 0);
    ASSERT_EQ(first.size(), QSize(32, 32));
    EXPECT_EQ(first.pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(first.pixel(0, 0)), 0);  // the transparent corner
    EXPECT_EQ(groupIcon(image, 1).pixel(3, 9), 0xFF00FF00u);
    // Only two groups exist, so index 2 is past the end.
    EXPECT_THROW(groupIcon(image, 2), std::out_of_range);
}

TEST(PeIcons, PicksTheImageNearestThePreferredSize) {
    using pe::test::FixtureResource;
    QImage big = pe::test::solidIcon(48, 0xFF0000FF), mid = pe::test::solidIcon(32, 0xFF00FFFF);
    // The 32-pixel image is stored at 4 bits per pixel, so reading it goes through the palette
    // path; the 48-pixel one stays 32-bit.
    std::string bigBits = pe::test::iconImageResource(big), midBits = pe::test::iconImageResource(mid, 4);
    pe::test::FixtureSpec spec;
    // A resource under a string type sits between the icons and the group, yet groupIcon(image, 0)
    // below still reaches the APP group, so that resource is not counted as an icon group; the
    // group names icons 1 and 2 with their byte sizes.
    spec.resources = {
        {uint16_t{RT_ICON}, uint16_t{1}, 1033, bigBits},
        {uint16_t{RT_ICON}, uint16_t{2}, 1033, midBits},
        {std::string("MAINICON"), uint16_t{0}, 0, "x"},
        {uint16_t{RT_GROUP_ICON}, std::string("APP"), 1033,
         pe::test::groupIconResource({{48, 48, 0, 1, 32, static_cast<uint32_t>(bigBits.size()), 1},
                                      {32, 32, 16, 1, 4, static_cast<uint32_t>(midBits.size()), 2}})},
    };
    const std::string bytes = pe::test::buildPe(spec).bytes;
    PeImage image = PeImage::parse(bytes);
    // Asking for 32 picks the 32-pixel entry over the 48-pixel one; asking for 48 picks the other.
    QImage chosen = groupIcon(image, 0, 32);
    ASSERT_EQ(chosen.size(), QSize(32, 32));
    EXPECT_EQ(chosen.pixel(10, 10), 0xFF00FFFFu);  // through the 16-colour palette
    EXPECT_EQ(qAlpha(chosen.pixel(0, 0)), 0);
    EXPECT_EQ(groupIcon(image, 0, 48).width(), 48);
}

TEST(PeIcons, PngImagesDecode) {
    QImage source = pe::test::solidIcon(64, 0xFF804020);
    QByteArray png;
    {
        // The buffer lives in its own scope, so it is closed before png is read.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        source.save(&buffer, "PNG");
    }
    // The bytes begin with the PNG signature, so they take the PNG path rather than the bitmap
    // one.
    QImage decoded = decodeIconImage(std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    EXPECT_EQ(decoded.pixel(7, 7), 0xFF804020u);
}

TEST(PeIcons, DamagedIconsGiveClearErrors) {
    std::string good = pe::test::iconImageResource(pe::test::solidIcon(16, 0xFF112233));
    // Each damage hits a bitmap-header field of a 16-pixel 32-bit image: bytes 4 to 7 are the
    // width, byte 11 the top byte of the height, byte 14 the bit count and byte 16 the
    // compression; cutting to 200 bytes keeps the header but not all the pixels.
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* message;
    } cases[] = {
        {"short header", [](std::string& s) { s.resize(20); }, "shorter than its bitmap header"},
        {"zero width", [](std::string& s) { s[4] = s[5] = s[6] = s[7] = 0; }, "impossible size"},
        {"huge height", [](std::string& s) { s[11] = 0x7F; }, "impossible size"},
        {"odd depth", [](std::string& s) { s[14] = 7; }, "bits per pixel"},
        {"compressed", [](std::string& s) { s[16] = 1; }, "compressed"},
        {"pixels cut", [](std::string& s) { s.resize(200); }, "shorter than its pixels"},
        {"bad png", [](std::string& s) { s = std::string("\x89PNG\r\n\x1a\nrubbish", 15); }, "PNG"},
    };
    // Each case starts from a fresh copy of the good bytes, and a decode that returns without
    // throwing counts as a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        try {
            decodeIconImage(bytes);
            ADD_FAILURE() << "no error";
        } catch (const PeError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(PeIcons, DamagedGroupsAndMissingImagesAreReported) {
    pe::test::FixtureSpec missing;
    missing.resources = {
        {uint16_t{RT_GROUP_ICON}, uint16_t{1}, 1033, pe::test::groupIconResource({{16, 16, 0, 1, 32, 100, 9}})}};
    const std::string missingBytes = pe::test::buildPe(missing).bytes;
    try {
        groupIcon(PeImage::parse(missingBytes), 0);
        ADD_FAILURE() << "no error";
    } catch (const PeError& e) {
        EXPECT_NE(std::string(e.what()).find("icon image 9 named by an icon group is missing"), std::string::npos);
    }

    pe::test::FixtureSpec overlong;  // a group that claims 32 images in no bytes
    overlong.resources = {{uint16_t{RT_GROUP_ICON}, uint16_t{2}, 1033, std::string("\0\0\1\0\x20\0", 6)}};
    const std::string overlongBytes = pe::test::buildPe(overlong).bytes;
    // iconGroups itself throws here, before any image is decoded.
    EXPECT_THROW(iconGroups(PeImage::parse(overlongBytes)), PeError);
}

TEST(PeIcons, RandomDamageNeverCrashes) {
    const std::string good =
        pe::test::programWithVersion(pe::test::fileInfo(1, 0, 0, 0), {pe::test::solidIcon(32, 0xFF336699)});
    // A fixed seed gives the same damage on every run; each round overwrites three bytes at random
    // positions with random values.
    std::mt19937 rng(8);
    std::uniform_int_distribution<std::size_t> at(0, good.size() - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = good;
        for (int k = 0; k < 3; ++k) bytes[at(rng)] = static_cast<char>(rng());
        try {
            PeImage image = PeImage::parse(bytes);
            // groupIcon may throw std::out_of_range as well as PeError, so both are accepted; any
            // other exception, or a crash, fails the test.
            for (std::size_t i = 0; i < iconGroups(image).size(); ++i) (void)groupIcon(image, i);
        } catch (const PeError&) {
        } catch (const std::out_of_range&) {
        }
    }
}

}  // namespace
