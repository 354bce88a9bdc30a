#include <gtest/gtest.h>

#include <QString>

#include <filesystem>

#include "vbfs/atomic_file.h"
#include "vbfs/native_path.h"
#include "vbfs/tests/temp_dir.h"
#include "vbfs/winpath.h"

namespace {

TEST(NativePath, SuiteTextBecomesUtf8AndComesBack) {
    struct Case {
        std::string suite;
        std::string native;
    } cases[] = {
        {"plain.cdt", "plain.cdt"},
        {"Caf\xE9.cdt", "Caf\xC3\xA9.cdt"},
        {"Cr\xE8me", "Cr\xC3\xA8me"},
        {"\x80uro \x9Cuvre \xFF",
         "\xE2\x82\xAC"
         "uro \xC5\x93uvre \xC3\xBF"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"\xA0\xBF\xC0\xD7\xDF", "\xC2\xA0\xC2\xBF\xC3\x80\xC3\x97\xC3\x9F"},
        // Text that spells a character Windows-1252 lacks in UTF-8 names it.
        {"\xD0\x9F\xD1\x80 \xE6\x97\xA5 \xD8\x9C", "\xD0\x9F\xD1\x80 \xE6\x97\xA5 \xD8\x9C"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vbfs::nativePath(c.suite).native(), c.native) << c.suite;
        EXPECT_EQ(vbfs::suiteText(vbfs::NativePath::fromNative(c.native)), c.suite) << c.suite;
    }
    // Every byte survives the way there and back.
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(vbfs::suiteText(vbfs::nativePath(all)), all);
}

// Every name the system can hold comes in as suite text and goes back as
// the same bytes: a character Windows-1252 has is its byte, one it lacks is
// carried as its own UTF-8 bytes, a byte that is no UTF-8 as the three bytes
// of U+DC00 plus the byte.
TEST(NativePath, EveryNameComesBackAsItWas) {
    struct Case {
        const char* what;
        std::string native;  // as `ls` shows it
        std::string suite;   // as a macro holds it
    } cases[] = {
        {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82",
         "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82"},
        {"Greek", "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",
         "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC"},
        {"Chinese", "CM CT \xE5\xB0\x88\xE6\xA1\x88/Sample.vbp", "CM CT \xE5\xB0\x88\xE6\xA1\x88/Sample.vbp"},
        {"Japanese", "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF.ksm", "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF.ksm"},
        {"an emoji", "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!"},
        {"Latin accents", "Caf\xC3\xA9 cr\xC3\xA8me \xC3\x91o\xC3\xB1o.cdt", "Caf\xE9 cr\xE8me \xD1o\xF1o.cdt"},
        {"the code page's upper half", "\xE2\x82\xAC \xC5\x93 \xC5\xB8 \xC2\x81", "\x80 \x9C \x9F \x81"},
        {"mixed scripts", "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF \xC3\x91/\xD0\x90\xC3\xB1\xCE\xB1\xE6\x97\xA5",
         "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF \xD1/\xD0\x90\xF1\xCE\xB1\xE6\x97\xA5"},
        {"a raw Windows-1252 byte", "Caf\xE9.cdt", "Caf\xED\xB3\xA9.cdt"},
        {"a byte cut short", "a\xC3", "a\xED\xB3\x83"},
        {"an overlong form", "\xC0\xAF", "\xED\xB3\x80\xED\xB2\xAF"},
        {"the bytes of a carried byte", "\xED\xB2\x80", "\xED\xB3\xAD\xED\xB2\xB2\xED\xB2\x80"},
        // Letters Windows-1252 has that spell a UTF-8 sequence: "\xD0\x9F"
        // would be read back as a Cyrillic letter, so they are carried.
        {"letters that spell UTF-8", "\xC3\x90\xC5\xB8 x", "\xED\xB3\x83\xED\xB2\x90\x9F x"},
        {"letters that spell a carried byte", "\xC3\xAD\xC2\xB2\xE2\x82\xAC", "\xED\xB3\x83\xED\xB2\xAD\xB2\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vbfs::suiteTextFromNative(c.native), c.suite) << c.what;
        EXPECT_EQ(vbfs::nativePath(vbfs::suiteTextFromNative(c.native)).native(), c.native) << c.what;
        EXPECT_EQ(vbfs::nativePath(c.suite).native(), c.native) << c.what;
    }
}

// Qt holds a name as its characters; what a widget shows or a file dialog
// answers comes back as the name it was.
TEST(NativePath, QtShowsAndGivesTheCharacters) {
    struct Case {
        std::string suite;
        QString shown;
    } cases[] = {
        {"Caf\xE9.cdt", QStringLiteral(u"Café.cdt")},
        {"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82/m.ksm", QStringLiteral(u"Проект/m.ksm")},
        {"\xE5\xB0\x88\xE6\xA1\x88 \x80", QStringLiteral(u"專案 €")},
        {"\xF0\x9F\x98\x80", QStringLiteral(u"😀")},
        // A byte that is no UTF-8 is kept as a lone surrogate.
        {"Caf\xED\xB3\xA9", QStringLiteral(u"Caf") + QChar(char16_t(0xDCE9))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vbfs::qtName(c.suite), c.shown) << c.suite;
        EXPECT_EQ(vbfs::suiteTextFromQt(c.shown), c.suite) << c.suite;
    }
}

// What the suite writes under a Windows-1252 name is the UTF-8 name `ls`
// shows, and the folder's entries come back as the suite's names.
TEST(NativePath, FilesAreNamedInUtf8) {
    TempDir dir;
    const std::string folder = vbfs::suiteTextFromNative(dir.path());
    ASSERT_TRUE(vbfs::writeFileAtomically(folder + "/Caf\xE9.cdt", "bytes \xE9"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Caf\xC3\xA9.cdt"));
    EXPECT_EQ(dir.read("Caf\xC3\xA9.cdt"), "bytes \xE9");
    EXPECT_EQ(vbfs::readFile(folder + "/Caf\xE9.cdt"), "bytes \xE9");
    EXPECT_TRUE(vbfs::fileExists(folder + "/Caf\xE9.cdt"));
    EXPECT_EQ(vbfs::resolveCaseInsensitive("CAF\xC9.CDT", folder), folder + "/Caf\xE9.cdt");
    dir.write("\xC3\x89t\xC3\xA9/Cr\xC3\xA8me.kst", "x");
    EXPECT_TRUE(vbfs::dirExists(folder + "/\xC9t\xE9"));
    EXPECT_EQ(vbfs::resolveCaseInsensitive("\xE9T\xC9\\CR\xC8ME.KST", folder), folder + "/\xC9t\xE9/Cr\xE8me.kst");
}

// Names match without case as Windows matches them: a Windows-1252 letter
// with its other case, a character carried in suite text only with itself,
// so that a name that is not there never finds another one.
TEST(NativePath, NamesMatchWithoutCaseCharacterByCharacter) {
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {"Caf\xE9.cdt", "CAF\xC9.CDT", true},
        {"\x9Cuvre \xFF", "\x8CUVRE \x9F", true},
        {"\xD0\x9A\xD0\xBE\xD1\x82", "\xD0\x9A\xD0\xBE\xD1\x82", true},   // Кот, Кот
        {"\xD0\x9A\xD0\xBE\xD1\x82", "\xD0\x8A\xD0\xBE\xD1\x82", false},  // Кот, Њот
        {"\xD0\x9F", "\xF0\x9F", false},                                  // П, ðŸ
        {"\xE5\xB0\x88", "\xC5\xB0\x88", false},                          // 專, Å°ˆ
        {"Caf\xED\xB3\xA9", "CAF\xED\xB3\xA9", true},                     // a carried byte
        {"Caf\xED\xB3\xA9", "Caf\xCD\xB3\xA9", false},
        {"abc", "ABCD", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vbfs::sameNameWithoutCase(c.a, c.b), c.same) << c.a << " " << c.b;
        EXPECT_EQ(vbfs::sameNameWithoutCase(c.b, c.a), c.same) << c.b << " " << c.a;
    }
    TempDir dir;
    dir.write("\xD0\x9A\xD0\xBE\xD1\x82.txt", "x");
    const std::string folder = vbfs::suiteTextFromNative(dir.path());
    EXPECT_EQ(vbfs::resolveCaseInsensitive("\xD0\x8A\xD0\xBE\xD1\x82.TXT", folder), std::nullopt);
    EXPECT_EQ(vbfs::resolveCaseInsensitive("\xD0\x9A\xD0\xBE\xD1\x82.TXT", folder),
              folder + "/\xD0\x9A\xD0\xBE\xD1\x82.txt");
}

}  // namespace
