// What Tab does in a box of several lines of text. Either Tab or Ctrl+Tab
// moves on to the next control, so that no box keeps a keyboard user in it.
#pragma once

class QWidget;

namespace dialogs {

enum class TabKey {
    // Tab moves on and Ctrl+Tab types a tab, as in VB's multi-line text
    // boxes: for prose (help texts, descriptions) and a line to type in.
    MovesOn,
    // Tab stays in the box (it types a tab, indents, or the box drops it)
    // and Ctrl+Tab moves on, Ctrl+Shift+Tab back: for code.
    StaysInBox,
};

// Gives a QTextEdit or QPlainTextEdit that behaviour.
void setTabKey(QWidget* box, TabKey key);

}  // namespace dialogs
