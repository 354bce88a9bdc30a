// The editor program's window: the macro editor over an output pane that
// shows what macros print with Debug.Print, and a close that first asks
// whether to stop a macro that runs, then about every macro with unsaved
// changes, with the question the add-in's own editor asks before a run. The
// questions go through the dialog service.
#pragma once

#include <QWidget>

#include "basic/editor/macro_editor.h"

class QPlainTextEdit;

namespace macroserver {

inline constexpr const char* kStopQuestion = "A macro is running.  Stop it and close the editor?";

// Where a window with the frame `window` goes on the screen area `screen` so
// that it covers nothing of `area`: where it stands when it covers nothing
// of it; else beside the area, on the side with the most room, as near to
// where it stood as it can; on the screen in any case.
QPoint placeClearOf(const QRect& window, const QRect& area, const QRect& screen);
// F1's topic: the add-in's page on its macro editors, this one among them.
inline constexpr const char* kHelpFile = "Vbhlv5.hlp";
inline constexpr int kHelpContext = 50;

class EditorWindow : public QWidget {
public:
    EditorWindow();

    basic::MacroEditor& editor() const { return *editor_; }
    QPlainTextEdit* output() const { return output_; }

    // Asks whether to stop a macro that runs (No keeps the window and the
    // run; Yes stops it), then about each document with unsaved changes,
    // bringing it to the front and naming it: Yes saves it (a save that
    // fails or is cancelled keeps the window), No leaves it, Cancel keeps
    // the window. True when it may close.
    bool mayClose();
    // Moves the window, not shown yet, clear of the screen area (pixels).
    void placeClearOf(const QRect& area);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    basic::MacroEditor* editor_;
    QPlainTextEdit* output_;
};

}  // namespace macroserver
