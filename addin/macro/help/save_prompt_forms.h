// The prompt dialogs of Smart Save: frmYesNoCancel and frmYesNoCancelAll
// (a message, the box "Do not show this dialog again for this project" and
// one row of buttons whose index is the answer), and frmDialog, which holds
// the Save As dialog's settings. Their modal runs and the file dialog go
// through the dialog service (dialogs::dialogService()).
#pragma once

#include <string>
#include <vector>

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace macrohelp {

// One of the yes/no prompt forms. Answer is the index of the button pressed
// (0 until one is, which reads as Cancel).
class PromptForm : public QDialog {
public:
    std::string Message() const;
    void setMessage(const std::string& text);
    int Answer() const { return answer_; }
    void setAnswer(int answer) { answer_ = answer; }
    bool DontShowAgain() const { return dontShowAgain_; }
    void setDontShowAgain(bool on) { dontShowAgain_ = on; }

    // The control array cmdChoice, by index.
    QPushButton* cmdChoice(int index) const;
    QCheckBox* chkDontShowAgain() const { return check_; }
    QLabel* lblMessage() const { return label_; }

protected:
    // Buttons left to right as (caption, index).
    PromptForm(const std::vector<std::pair<const char*, int>>& buttons, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    void choose(int index);
    QLabel* label_;
    QCheckBox* check_;
    std::vector<std::pair<int, QPushButton*>> choices_;
    int answer_ = 0;
    bool dontShowAgain_ = false;
};

// "&Yes" (1), "&No" (2), "Cancel" (0).
class frmYesNoCancel : public PromptForm {
public:
    explicit frmYesNoCancel(QWidget* parent = nullptr);
};

// "&Yes" (1), "Y&es All" (2), "&No" (3), "No &All" (4), "Cancel" (0).
class frmYesNoCancelAll : public PromptForm {
public:
    explicit frmYesNoCancelAll(QWidget* parent = nullptr);
};

// The common dialog's settings for a Save As question; FileName holds the
// chosen path afterwards ("" when the user cancelled).
struct CommonDialog {
    std::string DialogTitle, DefaultExt, FileName, InitDir;
    int Flags = 0;  // 2 prompts before overwriting, 8 keeps the current folder
};

// The hidden form that owns the Save As dialog.
class frmDialog {
public:
    CommonDialog& Dialog() { return dialog_; }
    // The chosen path, or "" when cancelled.
    std::string ShowSave();

private:
    CommonDialog dialog_;
};

}  // namespace macrohelp
