// A code window: the text of a code module in an editor bound to its code
// pane. Typing edits the module's lines; the caret and selection become the
// pane's selection and the first visible line its TopLine, and changes made
// through the model (by add-ins and macros) show at once, in place: the
// view stays where it was unless the caret would leave it.
#pragma once

#include <QPlainTextEdit>

#include "ide/model.h"

namespace ideshell {

class CodeWindow : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeWindow(std::shared_ptr<ide::CodePane> pane, QWidget* parent = nullptr);
    std::shared_ptr<ide::CodePane> pane() const { return pane_; }
    // The model changed the module's lines or the pane's selection.
    void modelCodeChanged();
    void modelSelectionChanged();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void userEdited();
    void userMoved();
    void userScrolled();
    void loadText();
    int firstVisibleLine() const;
    void showTopLine(int line);
    std::shared_ptr<ide::CodePane> pane_;
    QStringList lines_;  // what the model holds, as shown
    int shownTop_ = 1;   // the TopLine the window last showed or gave the pane
    bool applying_ = false;
};

}  // namespace ideshell
