// The editor program's window: the macro editor over an output pane that
// shows what macros print with Debug.Print, and a close that first asks
// about every macro with unsaved changes, with the question the add-in's
// own editor asks before a run. The question goes through a function that
// tests answer.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "basic/editor/macro_editor.h"

class QPlainTextEdit;

namespace macroserver {

inline constexpr const char* kSaveQuestion = "Would you like to save now?";

class EditorWindow : public QWidget {
public:
    // Answers the save question as Basic's message box does: 6 (Yes),
    // 7 (No) or 2 (Cancel); the text names nothing, the document asked
    // about is the one in front.
    using SaveQuestion = std::function<int(QWidget* parent, const QString& text)>;

    explicit EditorWindow(std::shared_ptr<basic::EditorServices> services = nullptr);

    basic::MacroEditor& editor() const { return *editor_; }
    QPlainTextEdit* output() const { return output_; }
    void setSaveQuestion(SaveQuestion ask) { ask_ = std::move(ask); }

    // Asks about each document with unsaved changes, bringing it to the
    // front: Yes saves it (a save that fails or is cancelled keeps the
    // window), No leaves it, Cancel keeps the window. True when it may close.
    bool mayClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    basic::MacroEditor* editor_;
    QPlainTextEdit* output_;
    SaveQuestion ask_;
};

// The save question as a message box: Yes, No and Cancel with the question icon.
int askWithMessageBox(QWidget* parent, const QString& text);

}  // namespace macroserver
