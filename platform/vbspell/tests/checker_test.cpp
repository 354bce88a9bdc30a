#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "vbspell/checker.h"
#include "vbspell/dictionary_folders.h"
#include "vbspell/error.h"
#include "vbspell/tests/spell_fixture.h"

namespace {

using spell::Checker;

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

using CheckerTest = SpellFolder;

TEST_F(CheckerTest, SystemEnglishDictionaryIsFoundByName) {
    const auto files = spell::findDictionary("en_US");
    ASSERT_TRUE(files.has_value()) << "hunspell-en-us is installed by tools/install-packages.sh";
    Checker checker;
    checker.attachStandard("en_US");
    EXPECT_EQ(checker.encoding(), "UTF-8");
    EXPECT_TRUE(checker.isKnown("hello"));
    EXPECT_TRUE(checker.isKnown("Hello"));
    EXPECT_FALSE(checker.isKnown("helo"));
    EXPECT_TRUE(contains(checker.suggest("helo"), "hello"));
}

TEST_F(CheckerTest, MissingDictionaryIsAClearError) {
    Checker checker;
    try {
        checker.attachStandard("xx_NOWHERE");
        FAIL() << "no error";
    } catch (const spell::Error& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("\"xx_NOWHERE\" was not found in"), std::string::npos) << text;
        EXPECT_NE(text.find("/usr/share/hunspell"), std::string::npos) << text;
    }
    EXPECT_THROW(checker.attachStandard(path("latin-missing.dic")), spell::Error);
    write("half.aff", "SET UTF-8\n");
    EXPECT_THROW(checker.attachStandard(path("half")), spell::Error);  // no .dic beside it
    EXPECT_FALSE(checker.hasMainDictionary());
    EXPECT_FALSE(checker.isKnown("hello"));
}

TEST_F(CheckerTest, DictionaryFolderFromDicpathAndItsEncodingAtTheBoundary) {
    ::setenv("DICPATH", dir_.path().c_str(), 1);
    const auto files = spell::findDictionary("latin");
    ::unsetenv("DICPATH");
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->words, path("latin.dic"));

    Checker checker;
    checker.attachStandard(path("latin.dic"));
    EXPECT_EQ(checker.encoding(), "ISO8859-1");
    EXPECT_TRUE(checker.isKnown("caf\xE9"));  // Windows-1252 in, Latin-1 inside
    EXPECT_FALSE(checker.isKnown("cafe"));
    EXPECT_TRUE(contains(checker.suggest("cafe"), "caf\xE9"));
    EXPECT_FALSE(checker.isKnown("\x80uro"));  // the euro sign has no Latin-1 byte

    checker.attachCustom(path("mine.dic"));
    checker.addWord(0, "cr\xE8me");
    EXPECT_EQ(read("mine.dic"), "cr\xE8me\r\n");
    EXPECT_TRUE(checker.isKnown("cr\xE8me"));
    EXPECT_THROW(checker.addWord(0, "\x80uro"), spell::Error);
    EXPECT_EQ(read("mine.dic"), "cr\xE8me\r\n");
}

TEST_F(CheckerTest, CustomWordsSurviveANewCheckerInTheDictionaryEncoding) {
    {
        Checker checker;
        checker.attachStandard("en_US");
        checker.attachCustom(path("user.dic"));
        EXPECT_TRUE(checker.canAddTo(0));
        EXPECT_FALSE(checker.isKnown("Halvornex"));
        checker.addWord(0, "Halvornex");
        checker.addWord(0, "na\xEFvet\xE9z");
        checker.addWord(0, "Halvornex");
        EXPECT_TRUE(checker.isKnown("Halvornex"));
    }
    EXPECT_EQ(read("user.dic"), "Halvornex\r\nna\xC3\xAFvet\xC3\xA9z\r\n");

    // Custom dictionaries attached before the main one count once it comes.
    Checker again;
    again.attachCustom(path("user.dic"));
    EXPECT_TRUE(again.isKnown("Halvornex"));
    again.attachStandard("en_US");
    EXPECT_TRUE(again.isKnown("Halvornex"));
    EXPECT_TRUE(again.isKnown("na\xEFvet\xE9z"));
    again.detachCustom(0);
    EXPECT_FALSE(again.isKnown("Halvornex"));
}

TEST_F(CheckerTest, DetachingACustomListKeepsTheStandardWordsItAlsoHeld) {
    write("user.dic", "hello\r\nQwzxy\r\n");
    Checker checker;
    checker.attachStandard("en_US");
    checker.attachCustom(path("user.dic"));
    write("other.dic", "Qwzxy\r\n");
    checker.attachCustom(path("other.dic"));
    checker.detachCustom(0);
    EXPECT_TRUE(checker.isKnown("hello"));
    EXPECT_TRUE(checker.isKnown("Qwzxy"));  // still in the other list
    checker.detachCustom(0);
    EXPECT_FALSE(checker.isKnown("Qwzxy"));
    EXPECT_TRUE(checker.isKnown("hello"));
}

TEST_F(CheckerTest, SavingIntoAMissingFolderFailsAndKeepsTheWords) {
    Checker checker;
    checker.attachStandard("en_US");
    checker.attachCustom(path("gone/user.dic"));
    EXPECT_FALSE(checker.canAddTo(0));
    EXPECT_THROW(checker.addWord(0, "Halvornex"), spell::Error);
    EXPECT_TRUE(checker.customDictionaries()[0].words.empty());
    EXPECT_FALSE(checker.isKnown("Halvornex"));
}

TEST_F(CheckerTest, SessionListsIgnoreAndReplace) {
    Checker checker;
    checker.attachStandard("en_US");
    checker.ignoreAll("Qwzx");
    EXPECT_TRUE(checker.isKnown("Qwzx"));
    EXPECT_FALSE(checker.isKnown("qwzx"));
    checker.replaceAll("teh", "the", Checker::ReplaceKind::All);
    ASSERT_NE(checker.replacementFor("teh"), nullptr);
    EXPECT_EQ(checker.replacementFor("teh")->with, "the");
    EXPECT_EQ(checker.replacementFor("Teh"), nullptr);
}

}  // namespace
