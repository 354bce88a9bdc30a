#include "ideshell/code_window.h"

#include <QFontDatabase>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>

#include "dialogs/tab_key.h"
#include "vbrt/cp1252.h"

namespace ideshell {

CodeWindow::CodeWindow(std::shared_ptr<ide::CodePane> pane, QWidget* parent)
    : QPlainTextEdit(parent), pane_(std::move(pane)) {
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    setFont(font);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab indents the code; Ctrl+Tab goes on to the next window.
    dialogs::setTabKey(this, dialogs::TabKey::StaysInBox);
    loadText();
    modelSelectionChanged();
    connect(document(), &QTextDocument::contentsChanged, this, [this] { userEdited(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { userMoved(); });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { userMoved(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { userScrolled(); });
}

void CodeWindow::loadText() {
    auto module = pane_->CodeModule();
    lines_.clear();
    for (const auto& l : module->Parent()->source().lines()) lines_ << vbrt::fromCp1252(l.text);
    const QScopedValueRollback<bool> applying(applying_, true);
    setPlainText(lines_.join('\n'));
}

void CodeWindow::modelCodeChanged() {
    if (applying_) return;
    loadText();
    modelSelectionChanged();
}

void CodeWindow::modelSelectionChanged() {
    if (applying_) return;
    int sl, sc, el, ec;
    pane_->GetSelection(sl, sc, el, ec);
    auto position = [this](int line, int column) {
        QTextBlock b = document()->findBlockByNumber(line - 1);
        if (!b.isValid()) return document()->characterCount() - 1;
        return b.position() + std::min(column - 1, b.length() - 1);
    };
    const QScopedValueRollback<bool> applying(applying_, true);
    QTextCursor c(document());
    c.setPosition(position(sl, sc));
    c.setPosition(position(el, ec), QTextCursor::KeepAnchor);
    setTextCursor(c);
    verticalScrollBar()->setValue(pane_->TopLine() - 1);
}

void CodeWindow::userEdited() {
    if (applying_) return;
    QStringList now = toPlainText().split('\n');
    if (now.size() == 1 && now[0].isEmpty() && lines_.isEmpty()) return;
    int front = 0;
    while (front < now.size() && front < lines_.size() && now[front] == lines_[front]) ++front;
    int back = 0;
    while (back < now.size() - front && back < lines_.size() - front &&
           now[now.size() - 1 - back] == lines_[lines_.size() - 1 - back])
        ++back;
    int removed = static_cast<int>(lines_.size()) - front - back;
    int added = static_cast<int>(now.size()) - front - back;
    auto module = pane_->CodeModule();
    {
        const QScopedValueRollback<bool> applying(applying_, true);
        if (removed > 0) module->DeleteLines(front + 1, removed);
        if (added > 0) {
            QStringList fresh = now.mid(front, added);
            module->InsertLines(front + 1, vbrt::toCp1252(fresh.join("\r\n")));
        }
    }
    lines_ = now;
    userMoved();
}

void CodeWindow::userMoved() {
    if (applying_) return;
    // The editor moves its caret while a key's edit is under way (Enter at
    // the end of the last line puts it on a line the module does not have
    // yet): the edit, once in the module, hands the caret over itself.
    if (document()->blockCount() != std::max<qsizetype>(1, lines_.size())) return;
    QTextCursor c = textCursor();
    int a = c.anchor(), p = c.position();
    int from = std::min(a, p), to = std::max(a, p);
    QTextBlock fb = document()->findBlock(from), tb = document()->findBlock(to);
    const QScopedValueRollback<bool> applying(applying_, true);
    pane_->SetSelection(fb.blockNumber() + 1, from - fb.position() + 1, tb.blockNumber() + 1, to - tb.position() + 1);
}

void CodeWindow::userScrolled() {
    if (applying_) return;
    int top = verticalScrollBar()->value() + 1;
    int count = std::max(1, pane_->CodeModule()->CountOfLines());
    const QScopedValueRollback<bool> applying(applying_, true);
    pane_->setTopLine(std::min(top, count));
}

void CodeWindow::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    int lineHeight = std::max(1, fontMetrics().lineSpacing());
    pane_->setCountOfVisibleLines(viewport()->height() / lineHeight);
}

}  // namespace ideshell
