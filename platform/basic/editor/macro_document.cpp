#include "basic/editor/macro_document.h"

#include <QTimer>

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>

#include "basic/editor/highlighter.h"

namespace basic {

namespace {

class Gutter : public QWidget {
public:
    explicit Gutter(MacroDocument* doc) : QWidget(doc), doc_(doc) { setCursor(Qt::PointingHandCursor); }
    QSize sizeHint() const override { return {doc_->gutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* e) override { doc_->paintGutter(e); }
    // A click beside a line sets or clears its breakpoint.
    void mousePressEvent(QMouseEvent* e) override {
        QTextCursor c = doc_->cursorForPosition(QPoint(0, static_cast<int>(e->position().y())));
        doc_->toggleBreakpoint(c.blockNumber() + 1);
    }

private:
    MacroDocument* doc_;
};

}  // namespace

MacroDocument::MacroDocument(QWidget* parent) : QPlainTextEdit(parent), gutter_(new Gutter(this)) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(9.75);
    setFont(font);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabStopDistance(QFontMetricsF(font).horizontalAdvance(' ') * 4);
    new MacroHighlighter(document());
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(gutterWidth(), 0, 0, 0); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    });
    setViewportMargins(gutterWidth(), 0, 0, 0);
}

QString MacroDocument::title() const {
    if (path_.isEmpty()) return QStringLiteral("Macro%1").arg(untitled_);
    return QFileInfo(path_).fileName();
}

int MacroDocument::gutterWidth() const {
    int digits = QString::number(std::max(1, blockCount())).size();
    return 22 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(3, digits);
}

void MacroDocument::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    QRect r = contentsRect();
    gutter_->setGeometry(QRect(r.left(), r.top(), gutterWidth(), r.height()));
}

void MacroDocument::paintGutter(QPaintEvent* event) {
    QPainter p(gutter_);
    p.fillRect(event->rect(), QColor(240, 240, 240));
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int height = qRound(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom()) {
        int line = block.blockNumber() + 1;
        if (block.isVisible()) {
            if (breakpoints_.count(line)) {
                p.setBrush(QColor(160, 0, 0));
                p.setPen(Qt::NoPen);
                p.drawEllipse(QRect(3, top + (height - 11) / 2, 11, 11));
            }
            if (line == runningLine_) {
                p.setBrush(QColor(230, 200, 0));
                p.setPen(QColor(120, 100, 0));
                QPolygon arrow;
                int mid = top + height / 2;
                arrow << QPoint(4, mid - 4) << QPoint(12, mid) << QPoint(4, mid + 4);
                p.drawPolygon(arrow);
            }
            p.setPen(QColor(120, 120, 120));
            p.drawText(0, top, gutter_->width() - 4, height, Qt::AlignRight | Qt::AlignVCenter, QString::number(line));
        }
        block = block.next();
        top += height;
        height = qRound(blockBoundingRect(block).height());
    }
}

void MacroDocument::toggleBreakpoint(int line) {
    if (line < 1) return;
    if (!breakpoints_.erase(line)) breakpoints_.insert(line);
    updateExtraSelections();
    gutter_->update();
}

void MacroDocument::setRunningLine(int line) {
    if (line == runningLine_) return;
    runningLine_ = line;
    updateExtraSelections();
    gutter_->update();
    if (line > 0) {
        QTextCursor c(document()->findBlockByNumber(line - 1));
        setTextCursor(c);
        ensureCursorVisible();
    }
}

void MacroDocument::selectLine(int line) {
    QTextBlock block = document()->findBlockByNumber(std::max(0, line - 1));
    QTextCursor c(block);
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(c);
    ensureCursorVisible();
    // A document just brought to the front, or whose scroll bars come with
    // the layout, has its final height only once the layout has run: the
    // line is brought into view again then.
    QTimer::singleShot(0, this, [this, line] {
        if (textCursor().blockNumber() == std::max(0, line - 1)) ensureCursorVisible();
    });
}

void MacroDocument::updateExtraSelections() {
    QList<QTextEdit::ExtraSelection> marks;
    auto mark = [&](int line, const QColor& colour) {
        QTextEdit::ExtraSelection s;
        s.format.setBackground(colour);
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        s.cursor = QTextCursor(document()->findBlockByNumber(line - 1));
        marks << s;
    };
    for (int line : breakpoints_) mark(line, QColor(240, 200, 200));
    if (runningLine_ > 0) mark(runningLine_, QColor(255, 240, 120));
    setExtraSelections(marks);
}

}  // namespace basic
