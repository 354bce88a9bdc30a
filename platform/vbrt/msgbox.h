// Basic's message box in numbers, the one vocabulary every message box of
// the suite speaks: a style is buttons + icon + default button (MsgBox's
// second argument), an answer the number of the button pressed.
#pragma once

#include <span>

namespace vbrt::msgbox {

// Buttons.
inline constexpr int kOkOnly = 0;
inline constexpr int kOkCancel = 1;
inline constexpr int kAbortRetryIgnore = 2;
inline constexpr int kYesNoCancel = 3;
inline constexpr int kYesNo = 4;
inline constexpr int kRetryCancel = 5;
// Icons.
inline constexpr int kCritical = 16;
inline constexpr int kQuestion = 32;
inline constexpr int kExclamation = 48;
inline constexpr int kInformation = 64;
// Which button Enter presses.
inline constexpr int kDefaultButton1 = 0;
inline constexpr int kDefaultButton2 = 256;
inline constexpr int kDefaultButton3 = 512;
inline constexpr int kDefaultButton4 = 768;

// Answers.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kAbort = 3;
inline constexpr int kRetry = 4;
inline constexpr int kIgnore = 5;
inline constexpr int kYes = 6;
inline constexpr int kNo = 7;

inline constexpr int buttonsOf(int style) { return style & 7; }
inline constexpr int iconOf(int style) { return style & 0x70; }

// The answers of a style's buttons, in the order the box shows them; an
// unknown button number shows OK alone.
std::span<const int> answersOf(int style);
// What Enter answers: the button the default-button bits name, or the first
// when the box has no such button.
int defaultAnswerOf(int style);
// What Escape or the close box answers: Cancel where the box has it, OK on a
// box with OK alone, 0 where neither closes the box (Abort/Retry/Ignore,
// Yes/No).
int escapeAnswerOf(int style);

}  // namespace vbrt::msgbox
