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

// Every byte from 0x80 up, and back: 0x80-0x9F are the Windows characters
// (the five unassigned bytes keep their code points), 0xA0-0xFF Latin-1.
TEST(Cp1252, EveryHighByteIsItsWindowsCharacterBothWays) {
    const char16_t k80to9F[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int b = 0x80; b <= 0xFF; ++b) {
        const QChar expected(b < 0xA0 ? k80to9F[b - 0x80] : char16_t(b));
        const std::string byte(1, static_cast<char>(b));
        EXPECT_EQ(vbrt::fromCp1252(byte), QString(expected)) << std::hex << b;
        EXPECT_EQ(vbrt::toCp1252(QString(expected)), byte) << std::hex << b;
        EXPECT_EQ(vbrt::charFromCp1252(static_cast<unsigned char>(b)), expected) << std::hex << b;
    }
}

TEST(Cp1252, CharactersWithoutAByteBecomeQuestionMarks) {
    QString text = QString::fromUtf8("a\u0080b\u4E2D\U0001F600c\u00E9\u20AC");
    EXPECT_EQ(vbrt::toCp1252(text), "a?b??c\xE9\x80");
}

}  // namespace
