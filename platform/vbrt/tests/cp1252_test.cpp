#include <gtest/gtest.h>

#include "vbrt/cp1252.h"

namespace {

TEST(Cp1252, EveryByteSurvivesTheWayThroughQString) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    QString text = vbrt::fromCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(vbrt::toCp1252(text), all);
}

TEST(Cp1252, HighControlRangeMapsToTheWindowsCharacters) {
    struct Case {
        unsigned char byte;
        char16_t ch;
    } cases[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x8D, 0x008D},
        {0x91, 0x2018}, {0x93, 0x201C}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const auto& c : cases) {
        std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(vbrt::fromCp1252(byte), QString(QChar(c.ch))) << int(c.byte);
    }
}

TEST(Cp1252, CharactersWithoutAByteBecomeQuestionMarks) {
    QString text = QString::fromUtf8("a\u0080b\u4E2D\U0001F600c\u00E9\u20AC");
    EXPECT_EQ(vbrt::toCp1252(text), "a?b??c\xE9\x80");
}

}  // namespace
