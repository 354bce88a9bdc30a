#include <gtest/gtest.h>

#include <vector>

#include "vbrt/msgbox.h"

namespace {

using namespace vbrt::msgbox;

TEST(MsgBox, EachStyleHasItsButtonsItsDefaultAndItsEscape) {
    const struct {
        int style;
        std::vector<int> answers;
        int enter, escape;
    } cases[] = {
        {kOkOnly, {kOk}, kOk, kOk},
        {kOkCancel, {kOk, kCancel}, kOk, kCancel},
        {kOkCancel + kDefaultButton2, {kOk, kCancel}, kCancel, kCancel},
        {kAbortRetryIgnore + kDefaultButton3, {kAbort, kRetry, kIgnore}, kIgnore, 0},
        {kYesNoCancel + kQuestion + kDefaultButton2, {kYes, kNo, kCancel}, kNo, kCancel},
        {kYesNo + kExclamation, {kYes, kNo}, kYes, 0},
        {kYesNo + kDefaultButton3, {kYes, kNo}, kYes, 0},  // no third button: the first
        {kRetryCancel + kCritical + kDefaultButton2, {kRetry, kCancel}, kCancel, kCancel},
        {6, {kOk}, kOk, kOk},  // unknown buttons show OK
        {kYesNo + kDefaultButton4 + 4096, {kYes, kNo}, kYes, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        const auto answers = answersOf(c.style);
        EXPECT_EQ(std::vector<int>(answers.begin(), answers.end()), c.answers);
        EXPECT_EQ(defaultAnswerOf(c.style), c.enter);
        EXPECT_EQ(escapeAnswerOf(c.style), c.escape);
    }
}

TEST(MsgBox, StyleSplitsIntoButtonsAndIcon) {
    EXPECT_EQ(buttonsOf(kYesNoCancel + kInformation + kDefaultButton2), kYesNoCancel);
    EXPECT_EQ(iconOf(kYesNoCancel + kInformation + kDefaultButton2), kInformation);
    EXPECT_EQ(iconOf(kOkOnly), 0);
}

}  // namespace
