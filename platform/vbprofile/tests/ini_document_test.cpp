/*
 * Tests IniDocument on strings, without files. It covers a round trip of awkward names and values
 * in Settings style, reading damaged text while keeping it byte for byte, where setValue puts new
 * keys and sections, removing keys and sections, and how PrivateProfile style strips blanks and
 * quotes from values.
 */
#include <gtest/gtest.h>

#include "vbprofile/ini_document.h"

namespace {

using profile::IniDocument;
using Style = IniDocument::Style;

TEST(IniDocument, SettingsStyleRoundTripsAnyText) {
    struct Case {
        std::string section, key, value;
    } cases[] = {
        {"Settings", "Toolset Path", "C:\\Tools\\toolsets"},
        {"Settings", "Empty", ""},
        {"Lines", "Text", "first\r\nsecond\nthird\r"},
        {"Blanks", "Padded", "  both ends  "},
        {"Quotes", "Leading", "\"quoted\" text"},
        {"Quotes", "Inside", "say \"hi\""},
        {"Controls", "Bytes", std::string("a\0b\x01\x1F\t", 6)},
        {"High", "Accents", "caf\xE9 \x80 \xFF"},
        {"Sec]tion", "k=ey", "v=alue"},
        {"  padded section ", " padded key", "x"},
        {"\"quoted section\"", "\"quoted key\"", "y"},
        {"Odd keys", "[not a section]", "1"},
        {"Odd keys", ";not a comment", "2"},
        {"Odd keys", "#not a comment", "3"},
        {"Odd keys", "back\\slash", "C:\\dir\\\\"},
    };
    // Every case is added to empty text and then read from a fresh document built from text(), so
    // only what survives writing and re-parsing passes.
    IniDocument doc(Style::Settings, "", "\n");
    for (const auto& c : cases) doc.setValue(c.section, c.key, c.value);
    IniDocument reread(Style::Settings, doc.text(), "\n");
    for (const auto& c : cases) EXPECT_EQ(reread.value(c.section, c.key), c.value) << c.section << "/" << c.key;
    // The four "Odd keys" entries must stay four separate keys, with none of them read as a
    // section header or a comment.
    EXPECT_EQ(reread.entries("Odd keys").size(), 4u);
}

TEST(IniDocument, DamagedTextIsReadAsFarAsItMakesSense) {
    const std::string text =
        "orphan=before any section\n"
        "[Settings\n"
        "[Settings]\n"
        "; a comment\n"
        "no equals sign here\n"
        "=no key\n"
        "  Macro Mode  =  0  \n"
        "MACRO MODE=1\n"
        "Broken=\"unterminated\n"
        "Hand=\"C:\\Tools\"\n"
        "\x01\xFF\xFE garbage\n"
        "[settings]\n"
        "Later=hidden by the first section\n";
    IniDocument doc(Style::Settings, text, "\n");
    auto entries = doc.entries("SETTINGS");
    // Only three entries count. "[Settings" without ']' opens no section; the comment, the line
    // without '=', the empty-key line and the control-byte line are skipped; "MACRO MODE=1"
    // repeats an existing key, so the first one with "0" wins.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], std::make_pair(std::string("Macro Mode"), std::string("0")));
    // An unbalanced opening quote stays in the value, while the balanced pair around Hand's value
    // is removed.
    EXPECT_EQ(entries[1], std::make_pair(std::string("Broken"), std::string("\"unterminated")));
    EXPECT_EQ(entries[2], std::make_pair(std::string("Hand"), std::string("C:\\Tools")));
    // A key written before any section header belongs to no section.
    EXPECT_EQ(doc.value("Settings", "orphan"), std::nullopt);
    // Keys under a later header that repeats the section name in another case cannot be reached.
    EXPECT_EQ(doc.value("Settings", "Later"), std::nullopt);
    // Parsing alone must not change a single byte.
    EXPECT_EQ(doc.text(), text);

    doc.setValue("settings", "macro mode", "2");
    std::string expected = text;
    // Only the first Macro Mode line, 20 bytes with its blanks, is replaced. It keeps the stored
    // spelling "Macro Mode" although setValue was given "macro mode"; the MACRO MODE duplicate
    // stays as it is.
    expected.replace(expected.find("  Macro Mode  =  0  "), 20, "Macro Mode=2");
    EXPECT_EQ(doc.text(), expected);
}

TEST(IniDocument, AddedKeysAndSectionsGoWhereAReaderExpectsThem) {
    // The text uses CR LF but the argument says "\n", and its last line has no line end.
    IniDocument doc(Style::PrivateProfile, "[A]\r\na=1\r\n\r\n[B]\r\nb=2", "\n");
    doc.setValue("a", "a2", "x");
    doc.setValue("b", "b2", "y");
    doc.setValue("C", "c", "z");
    // The expected text shows three things. Added lines take the text's own CR LF. a2 goes after
    // the last key of A, before the blank line. b2 gives b=2 its missing line end, and C comes
    // last, after a blank line.
    EXPECT_EQ(doc.text(), "[A]\r\na=1\r\na2=x\r\n\r\n[B]\r\nb=2\r\nb2=y\r\n\r\n[C]\r\nc=z\r\n");

    IniDocument empty(Style::Settings, "", "\n");
    empty.setValue("S", "k", "v");
    // With no line ends of its own, the document uses the given "\n".
    EXPECT_EQ(empty.text(), "[S]\nk=v\n");
}

TEST(IniDocument, RemovingKeysAndSections) {
    IniDocument doc(Style::Settings, "[A]\na=1\nb=2\n[B]\nc=3\n", "\n");
    // Section and key names match without regard to case; removing the same key a second time
    // reports false.
    EXPECT_TRUE(doc.removeKey("a", "A"));
    EXPECT_FALSE(doc.removeKey("a", "A"));
    EXPECT_FALSE(doc.removeKey("Z", "b"));
    EXPECT_TRUE(doc.removeSection("b"));
    EXPECT_FALSE(doc.hasSection("B"));
    EXPECT_EQ(doc.text(), "[A]\nb=2\n");
}

TEST(IniDocument, PrivateProfileValuesAsWindowsReadsThem) {
    // Blanks around a value are stripped, and so is one matching pair of double or single quotes.
    // A mismatched pair or a lone quote stays, and only the first '=' splits ("F=a=b" gives
    // "a=b").
    IniDocument doc(Style::PrivateProfile, "[Add-Ins32]\nA= 1 \nB=\"quoted\"\nC='single'\nD=\"odd'\nE=\"\nF=a=b\n",
                    "\r\n");
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {{"a", "1"}, {"B", "quoted"}, {"C", "single"}, {"D", "\"odd'"}, {"E", "\""}, {"F", "a=b"}};
    for (const auto& c : cases) EXPECT_EQ(doc.value("add-ins32", c.key), c.value) << c.key;
}

}  // namespace
