#include "ideshell/code_window.h"

#include <QFontDatabase>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTextBlock>

#include "dialogs/tab_key.h"
#include "vbrt/cp1252.h"

namespace ideshell {

namespace {

// How many lines two texts share at their start, and then at their end.
std::pair<qsizetype, qsizetype> sharedEnds(const QStringList& a, const QStringList& b) {
    qsizetype front = 0;
    while (front < a.size() && front < b.size() && a[front] == b[front]) ++front;
    qsizetype back = 0;
    while (back < a.size() - front && back < b.size() - front && a[a.size() - 1 - back] == b[b.size() - 1 - back])
        ++back;
    return {front, back};
}

}  // namespace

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
    // The editor scrolls itself to keep the caret in sight without a word
    // from its scroll bar: each scroll asks for the view to be redrawn.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { userScrolled(); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy != 0) userScrolled();
    });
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
    QStringList now;
    for (const auto& l : pane_->CodeModule()->Parent()->source().lines()) now << vbrt::fromCp1252(l.text);
    // The editor holds one empty line for a module without any.
    const QStringList before = lines_.isEmpty() ? QStringList{QString()} : lines_;
    const QStringList after = now.isEmpty() ? QStringList{QString()} : now;
    lines_ = now;
    auto [front, back] = sharedEnds(before, after);
    if (front + back < before.size() || front + back < after.size()) {
        // Only the lines that differ are replaced, by an edit of the text in
        // place: the view stays on its lines, where a text set whole would
        // start again at the first. One line each side at least goes and
        // comes, so that the line breaks round the change stay as they are.
        if (front + back == before.size() || front + back == after.size()) {
            if (front > 0)
                --front;
            else
                --back;
        }
        const QTextBlock first = document()->findBlockByNumber(static_cast<int>(front));
        const QTextBlock last = document()->findBlockByNumber(static_cast<int>(before.size() - back - 1));
        const QScopedValueRollback<bool> applying(applying_, true);
        // What the model did is not the user's to undo here, as before.
        document()->setUndoRedoEnabled(false);
        QTextCursor edit(document());
        edit.setPosition(first.position());
        edit.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        edit.insertText(after.mid(front, after.size() - front - back).join('\n'));
        document()->setUndoRedoEnabled(true);
    }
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
    // A TopLine the model was given is shown as it stands. Otherwise the
    // view stays where it was, unless the caret would leave it: then it
    // moves as far as the caret needs, and the pane hears where to.
    const int wanted = pane_->TopLine();
    const bool given = wanted != shownTop_;
    showTopLine(wanted);
    shownTop_ = wanted;
    if (given) return;
    const int kept = firstVisibleLine();
    ensureCursorVisible();
    if (const int top = firstVisibleLine(); top != kept) {
        pane_->setTopLine(top);
        shownTop_ = top;
    }
}

void CodeWindow::userEdited() {
    if (applying_) return;
    QStringList now = toPlainText().split('\n');
    if (now.size() == 1 && now[0].isEmpty() && lines_.isEmpty()) return;
    const auto shared = sharedEnds(now, lines_);
    const int front = static_cast<int>(shared.first), back = static_cast<int>(shared.second);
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
    const int top = std::min(firstVisibleLine(), std::max(1, pane_->CodeModule()->CountOfLines()));
    shownTop_ = top;
    if (top == pane_->TopLine()) return;
    const QScopedValueRollback<bool> applying(applying_, true);
    pane_->setTopLine(top);
}

int CodeWindow::firstVisibleLine() const { return firstVisibleBlock().blockNumber() + 1; }

// Lines do not wrap: the scroll bar counts lines.
void CodeWindow::showTopLine(int line) { verticalScrollBar()->setValue(line - 1); }

void CodeWindow::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    int lineHeight = std::max(1, fontMetrics().lineSpacing());
    pane_->setCountOfVisibleLines(viewport()->height() / lineHeight);
}

}  // namespace ideshell
