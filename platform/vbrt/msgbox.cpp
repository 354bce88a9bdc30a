/*
 * Derives a message box's answers from its style: the button bits pick one of six answer lists,
 * and the default and escape answers are read from that list.
 */
#include "vbrt/msgbox.h"

#include <array>
#include <vector>

namespace vbrt::msgbox {

std::span<const int> answersOf(int style) {
    static const std::array<std::vector<int>, 6> sets{std::vector<int>{kOk}, {kOk, kCancel}, {kAbort, kRetry, kIgnore},
                                                      {kYes, kNo, kCancel},  {kYes, kNo},    {kRetry, kCancel}};
    const int buttons = buttonsOf(style);
    // Button numbers 6 and 7 fall back to the OK-only list.
    return sets[static_cast<std::size_t>(buttons <= kRetryCancel ? buttons : kOkOnly)];
}

int defaultAnswerOf(int style) {
    const std::span<const int> answers = answersOf(style);
    // Bits 8 and 9 give the index of the default answer. 512 asks for the third answer, which a
    // two-button box lacks, so it gets the first.
    const std::size_t at = static_cast<std::size_t>((style >> 8) & 3);
    return at < answers.size() ? answers[at] : answers.front();
}

int escapeAnswerOf(int style) {
    for (int answer : answersOf(style))
        if (answer == kCancel) return kCancel;
    return buttonsOf(style) == kOkOnly || buttonsOf(style) > kRetryCancel ? kOk : 0;
}

}  // namespace vbrt::msgbox
