#include <gtest/gtest.h>

#include "vbspell/check_control.h"
#include "vbspell/error.h"
#include "vbspell/tests/spell_fixture.h"

namespace {

using spell::CheckControl;

using CheckControlTest = SpellFolder;

TEST_F(CheckControlTest, TextWithoutMistakesReportsNothing) {
    CheckControl control;
    EXPECT_EQ(control.check("This is a plain sentence, isn't it? x = y2 + my_var 42"), CheckControl::kNothingToReport);
    EXPECT_FALSE(control.textChanged());
    EXPECT_EQ(control.text(), "This is a plain sentence, isn't it? x = y2 + my_var 42");
    EXPECT_EQ(control.standardName(1), "en_US");
}

TEST_F(CheckControlTest, WalksTheWordsTheUserMustAnswer) {
    CheckControl control(CheckControl::Defaults{"en_US", path("user.dic")});
    const std::string text = "Thiss tset has teh words. Teh end, teh end, tset, Thiss.";
    ASSERT_EQ(control.check(text), CheckControl::kWordNotFound);
    EXPECT_EQ(control.word(), "Thiss");
    EXPECT_EQ(control.wordStart(), 0);
    EXPECT_FALSE(control.suggestions().empty());

    // Ignore all: later "Thiss" pass unasked.
    control.setAction(CheckControl::IgnoreAll);
    ASSERT_EQ(control.continueCheck(), CheckControl::kWordNotFound);
    EXPECT_EQ(control.word(), "tset");
    EXPECT_EQ(control.wordStart(), 6);

    // Replace this one only.
    control.lookUp("test");
    EXPECT_EQ(control.resultCode(), 0);
    control.setReplacement("test");
    control.applyReplacement();
    EXPECT_TRUE(control.textChanged());
    ASSERT_EQ(control.continueCheck(), CheckControl::kWordNotFound);
    EXPECT_EQ(control.word(), "teh");

    // Replace all: the later "teh" go unasked; "Teh" is another word.
    control.setReplacement("the");
    control.setAction(CheckControl::ReplaceAll);
    control.applyReplacement();
    ASSERT_EQ(control.continueCheck(), CheckControl::kWordNotFound);
    EXPECT_EQ(control.word(), "Teh");
    control.setResultCode(0);  // ignore once
    ASSERT_EQ(control.continueCheck(), CheckControl::kWordNotFound);
    EXPECT_EQ(control.word(), "tset");
    EXPECT_EQ(control.text().substr(0, 50), "Thiss test has the words. Teh end, the end, tset, ");

    // Replace with prompt: the next one is offered with its replacement.
    control.setReplacement("tests");
    control.setAction(CheckControl::ReplaceWithPrompt);
    control.applyReplacement();
    EXPECT_EQ(control.continueCheck(), CheckControl::kNothingToReport);
    EXPECT_EQ(control.text(), "Thiss test has the words. Teh end, the end, tests, Thiss.");
    ASSERT_EQ(control.check("one tset"), CheckControl::kReplacementOffered);
    EXPECT_EQ(control.wordFlags() & 9, CheckControl::kOfferReplacement);
    EXPECT_EQ(control.replacement(), "tests");
}

TEST_F(CheckControlTest, ReplacementsOfOtherLengthKeepTheWalkInStep) {
    CheckControl control;
    ASSERT_EQ(control.check("xq yq zq"), CheckControl::kWordNotFound);
    control.setReplacement("");
    control.applyReplacement();
    ASSERT_EQ(control.continueCheck(), CheckControl::kWordNotFound);
    EXPECT_EQ(control.word(), "yq");
    EXPECT_EQ(control.wordStart(), 1);
    control.setReplacement("a longer one");
    control.applyReplacement();
    ASSERT_EQ(control.continueCheck(), CheckControl::kWordNotFound);
    EXPECT_EQ(control.word(), "zq");
    EXPECT_EQ(control.text().substr(static_cast<std::size_t>(control.wordStart())), "zq");
}

TEST_F(CheckControlTest, LookUpWantsEveryWordKnown) {
    CheckControl control;
    control.check("x");
    control.lookUp("a lot");
    EXPECT_EQ(control.resultCode(), 0);
    control.lookUp("a lott");
    EXPECT_EQ(control.resultCode(), CheckControl::kWordNotFound);
}

TEST_F(CheckControlTest, AddedWordIsKnownNowAndAfterARestart) {
    {
        CheckControl control(CheckControl::Defaults{"en_US", path("user.dic")});
        ASSERT_EQ(control.check("Halvornex rocks"), CheckControl::kWordNotFound);
        EXPECT_EQ(control.customCount(), 1);
        EXPECT_TRUE(control.customOffered(1));
        EXPECT_FALSE(control.customOffered(2));
        control.addToCustom(1);
        EXPECT_EQ(control.continueCheck(), CheckControl::kNothingToReport);
    }
    CheckControl restarted;
    restarted.useCustom(path("user.dic"));
    EXPECT_EQ(restarted.check("Halvornex rocks"), CheckControl::kNothingToReport);
}

TEST_F(CheckControlTest, MissingDefaultDictionaryStopsTheCheckWithAClearError) {
    CheckControl control(CheckControl::Defaults{"xx_NOWHERE", ""});
    EXPECT_THROW(control.check("hello"), spell::Error);
    control.useStandard("en_US");
    EXPECT_EQ(control.check("hello"), CheckControl::kNothingToReport);
    EXPECT_NO_THROW(control.useCustom(""));
    EXPECT_THROW(control.useStandard("xx_NOWHERE"), spell::Error);
    EXPECT_EQ(control.standardCount(), 1);
}

}  // namespace
