#include <gtest/gtest.h>

#include <filesystem>

#include "vbspell/error.h"
#include "vbspell/word_list.h"
#include "vbspell/tests/spell_fixture.h"

namespace {

using Words = std::vector<std::string>;

TEST(WordList, ParsesAnyLineEndsSkippingBlanksAndRepeats) {
    struct Case {
        std::string bytes;
        Words words;
    };
    const Case cases[] = {
        {"", {}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"one\rtwo\r", {"one", "two"}},
        {"\r\n\r\n  spaced \t\r\n\r\n", {"spaced"}},
        {"a\na\nA\n", {"a", "A"}},
        {"na\xC3\xAFve\n", {"na\xC3\xAFve"}},
        {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
    };
    for (const Case& c : cases) EXPECT_EQ(spell::parseWordList(c.bytes), c.words);
    EXPECT_EQ(spell::formatWordList({"a", "b"}), "a\r\nb\r\n");
}

using WordListFiles = SpellFolder;

TEST_F(WordListFiles, WrittenListReadsBackAndAMissingFileIsEmpty) {
    EXPECT_TRUE(spell::readWordList(path("none.dic")).empty());
    spell::writeWordList(path("user.dic"), {"alpha", "beta"});
    EXPECT_EQ(read("user.dic"), "alpha\r\nbeta\r\n");
    EXPECT_EQ(spell::readWordList(path("user.dic")), (Words{"alpha", "beta"}));
}

TEST_F(WordListFiles, FailedSaveSaysWhichList) {
    try {
        spell::writeWordList(path("gone/user.dic"), {"alpha"});
        FAIL() << "no error";
    } catch (const spell::Error& e) {
        EXPECT_NE(std::string(e.what()).find(path("gone/user.dic")), std::string::npos) << e.what();
    }
}

TEST_F(WordListFiles, AFolderInPlaceOfTheFileIsAnError) {
    std::filesystem::create_directory(path("dir.dic"));
    EXPECT_THROW(spell::readWordList(path("dir.dic")), spell::Error);
}

}  // namespace
