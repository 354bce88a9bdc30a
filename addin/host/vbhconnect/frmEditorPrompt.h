// frmEditorPrompt, "Macro Editor": asks which macro editor to open when the
// user has not chosen one for good. Modal; each button sets Result and
// closes the dialog, any other way of closing leaves Result at 0 (which the
// tool box takes as the out-of-process editor).
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frmEditorPrompt : public QDialog {
public:
    explicit frmEditorPrompt(QWidget* parent = nullptr);

    // 1 after "In Process", 2 after "Out of Process", else 0.
    int Result() const { return result_; }
    void Result(int value) { result_ = value; }

    QLabel* lblEditor() const { return lblEditor_; }
    QPushButton* cmdInProcess() const { return cmdInProcess_; }
    QPushButton* cmdOutOfProcess() const { return cmdOutOfProcess_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void choose(int result);

    QLabel* lblEditor_;
    QPushButton* cmdInProcess_;
    QPushButton* cmdOutOfProcess_;
    int result_ = 0;
};
