/*
 * A rich-text editor made of a tool bar (bold, italic, underline, colour, print), font and size
 * boxes, and a text box. Edits and selection moves restart a single-shot 100 ms timer. When it
 * fires, onSelChangeTimer refreshes the tool bar from the selection and emits Change once for the
 * whole burst of edits. mUpdating_ blocks that chain while text is loaded or the tool bar is being
 * set in code. TextRTF returns the loaded RTF unchanged until the document is edited. Resizes are
 * also delayed through tmrResize_ before ArrangeControls lays the controls out again.
 */
#include "ToolSetManager/RTFEditor.h"

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QUuid>
#include <cmath>
#include <optional>

#include "ToolSetManager/RTFPrinter.h"
#include "ToolSetManager/tsm_icons.h"
#include "ToolSetManager/tsm_program.h"
#include "dialogs/dialog_service.h"
#include "dialogs/tab_key.h"
#include "print/print_services.h"
#include "rtf/rtf.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

namespace {

QIcon letterIcon(const QString& letter, const QFont& font, const QColor& colour = Qt::black) {
    QPixmap pm(16, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(pm.rect(), Qt::AlignCenter, letter);
    return QIcon(pm);
}

QIcon paintIcon() {
    QPixmap pm(16, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    // Four 7 x 6 swatches in a 2 x 2 grid: i=0 at (0,1), i=1 at (8,1), i=2 at (0,8), i=3 at (8,8).
    for (int i = 0; i < 4; ++i) p.fillRect((i % 2) * 8, (i / 2) * 7 + 1, 7, 6, colours[i]);
    return QIcon(pm);
}

}  // namespace

// Saying yes to images lets pasted or dropped pictures reach insertFromMimeData instead of being
// refused.
bool RTFTextBox::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void RTFTextBox::insertFromMimeData(const QMimeData* source) {
    if (source->hasImage()) {
        QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull()) {
            // Each paste gets its own resource name, so a later image never replaces an earlier
            // one already in the document.
            QString name = "clipboard-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
            document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
            QTextImageFormat f;
            f.setName(name);
            f.setWidth(image.width());
            f.setHeight(image.height());
            textCursor().insertImage(f);
            return;
        }
    }
    // Data that is not an image, or an image that converts to null, falls through to the default
    // handling.
    QTextEdit::insertFromMimeData(source);
}

RTFEditor::RTFEditor(QWidget* parent) : QWidget(parent) {
    tbControl_ = new QToolBar(this);
    tbControl_->setIconSize(QSize(16, 15));
    QFont bold("Times New Roman", 10, QFont::Bold);
    QFont italic("Times New Roman", 10);
    italic.setItalic(true);
    QFont underline("Times New Roman", 10);
    underline.setUnderline(true);
    // Each button is a Tab stop and has a key, which works wherever the
    // focus is in the editor and is shown in the button's tip.
    auto add = [this](const QString& key, const QString& tip, const QIcon& icon, bool checkable,
                      const QKeySequence& shortcut) {
        QAction* a = tbControl_->addAction(icon, tip);
        a->setObjectName(key);
        a->setToolTip(tip + " (" + shortcut.toString(QKeySequence::NativeText) + ")");
        a->setCheckable(checkable);
        a->setShortcut(shortcut);
        // The shortcut works while the focus is anywhere inside this editor and nowhere else, so
        // two editors in one window don't fight over a key.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        if (QWidget* button = tbControl_->widgetForAction(a)) button->setFocusPolicy(Qt::TabFocus);
        // The key is captured by value, so each action passes its own name to toolbarClick.
        connect(a, &QAction::triggered, this, [this, key] { toolbarClick(key); });
    };
    add("bold", "Bold", letterIcon("B", bold), true, QKeySequence::Bold);
    add("italic", "Italic", letterIcon("I", italic), true, QKeySequence::Italic);
    add("underline", "Underline", letterIcon("U", underline), true, QKeySequence::Underline);
    tbControl_->addSeparator();
    add("color", "Select Color", paintIcon(), false, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    tbControl_->addSeparator();
    add("print", "Print selected text", TsmIcons::printer(), false, QKeySequence::Print);

    cboFonts_ = new QComboBox(this);
    cboFonts_->setAccessibleName("Font");
    cboFonts_->setToolTip("Font");
    cboFontSize_ = new QComboBox(this);
    cboFontSize_->setAccessibleName("Font size");
    cboFontSize_->setToolTip("Font size");
    rtControl_ = new RTFTextBox(this);
    rtControl_->setAcceptRichText(true);
    // Tab goes on to the dialog's next control; Ctrl+Tab types a tab.
    dialogs::setTabKey(rtControl_, dialogs::TabKey::MovesOn);
    rtControl_->document()->setDefaultFont(QFont("Arial", 10));
    rtControl_->installEventFilter(this);

    // The flag is held while the boxes are filled and set in code, so these selections never
    // format any text.
    mUpdating_ = true;
    QStringList families = QFontDatabase::families();
    families.sort();
    cboFonts_->addItems(families);
    for (int i = 0; i < cboFonts_->count(); ++i) {
        if (cboFonts_->itemText(i) == "Arial") {
            cboFonts_->setCurrentIndex(i);
            break;
        }
    }
    cboFontSize_->addItems({"8", "10", "12", "14", "18", "24"});
    // Index 1 is "10", which matches the default Arial 10 document font.
    cboFontSize_->setCurrentIndex(1);
    mUpdating_ = false;

    // activated fires only on a user's choice. The family is merged into the selection, or into
    // the cursor's format, and the focus goes back to the text.
    connect(cboFonts_, &QComboBox::activated, this, [this] {
        if (mUpdating_) return;
        QTextCharFormat f;
        f.setFontFamilies({cboFonts_->currentText()});
        mergeFormat(f);
        rtControl_->setFocus();
    });
    connect(cboFontSize_, &QComboBox::activated, this, [this] {
        if (mUpdating_) return;
        QTextCharFormat f;
        f.setFontPointSize(cboFontSize_->currentText().toDouble());
        mergeFormat(f);
        rtControl_->setFocus();
    });
    connect(rtControl_, &QTextEdit::textChanged, this, &RTFEditor::onTextChanged);
    connect(rtControl_, &QTextEdit::cursorPositionChanged, this, &RTFEditor::onSelectionChanged);
    connect(rtControl_, &QTextEdit::selectionChanged, this, &RTFEditor::onSelectionChanged);

    tmrResize_.setSingleShot(true);
    tmrResize_.setInterval(100);
    connect(&tmrResize_, &QTimer::timeout, this, &RTFEditor::ArrangeControls);
    tmrSelchange_.setSingleShot(true);
    tmrSelchange_.setInterval(100);
    connect(&tmrSelchange_, &QTimer::timeout, this, &RTFEditor::onSelChangeTimer);

    // Tab stops at the buttons, the font boxes and the text in turn, never
    // at the editor itself; the focus given to the editor goes to its text.
    setFocusPolicy(Qt::NoFocus);
    // Starting size is given in twips and converted to pixels.
    resize(vbrt::pixelsOf(5835), vbrt::pixelsOf(2745));
    ArrangeControls();
}

QAction* RTFEditor::toolButton(const QString& key) const { return tbControl_->findChild<QAction*>(key); }

std::string RTFEditor::TextRTF() const {
    // Until the user edits, the exact string last loaded is returned. The RTF is only written
    // again after a change.
    if (!rtControl_->document()->isModified()) return loaded_;
    return rtf::write(*rtControl_->document());
}

void RTFEditor::setTextRTF(const std::string& text) {
    // The old flag is saved, so a call made while already updating keeps it set. The textChanged
    // fired by rtf::read is ignored, and mChanged_ is cleared, so loading never emits Change.
    bool was = mUpdating_;
    mUpdating_ = true;
    rtf::read(text, *rtControl_->document());
    rtControl_->document()->setModified(false);
    loaded_ = text;
    mUpdating_ = was;
    mChanged_ = false;
}

// The text is CP1252 bytes, converted before it goes in; SelText converts back the other way.
void RTFEditor::setSelText(const std::string& text) { rtControl_->textCursor().insertText(vbrt::fromCp1252(text)); }

std::string RTFEditor::SelText() const { return vbrt::toCp1252(rtControl_->textCursor().selectedText()); }

// Zero stands for automatic margin: lines wrap at the text box's width.
double RTFEditor::RightMargin() const { return mAutoMargin_ ? 0 : rightMarginTwips_; }

void RTFEditor::setRightMargin(double twips) {
    mAutoMargin_ = twips == 0;
    // In automatic mode the margin is 60 twips less than the box's width. For example, a box 6000
    // twips wide gives 5940.
    rightMarginTwips_ = mAutoMargin_ ? (vbrt::twipsOf(rtControl_->width()) - 60) : twips;
    applyMargin();
}

void RTFEditor::applyMargin() {
    if (mAutoMargin_) {
        rightMarginTwips_ = vbrt::twipsOf(rtControl_->width()) - 60;
        rtControl_->setLineWrapMode(QTextEdit::WidgetWidth);
    } else {
        rtControl_->setLineWrapMode(QTextEdit::FixedPixelWidth);
        // Fixed mode wraps at the stored margin in pixels, whatever the box's width.
        rtControl_->setLineWrapColumnOrWidth(vbrt::pixelsOf(rightMarginTwips_));
    }
}

void RTFEditor::paste() { rtControl_->paste(); }

void RTFEditor::ArrangeControls() {
    const int toolbarHeight = vbrt::pixelsOf(420);
    const int comboTop = toolbarHeight;
    tbControl_->setGeometry(0, 0, width(), toolbarHeight);
    cboFonts_->setGeometry(0, comboTop, vbrt::pixelsOf(2535), 22);
    cboFontSize_->setGeometry(vbrt::pixelsOf(2580), comboTop, vbrt::pixelsOf(735), 22);
    const int top = vbrt::pixelsOf(780);
    // The text fills everything below 780 twips. The max keeps its height at 0 when the editor is
    // shorter than that.
    rtControl_->setGeometry(0, top, width(), std::max(0, height() - top));
    // The width has changed, so an automatic margin has to be worked out again.
    if (mAutoMargin_) applyMargin();
}

void RTFEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Restarting the timer on each resize means a drag lays the controls out once, 100 ms after it
    // stops.
    tmrResize_.start();
}

void RTFEditor::onTextChanged() {
    if (mUpdating_) return;
    mChanged_ = true;
    tmrSelchange_.start();
}

void RTFEditor::onSelectionChanged() {
    // SelChange goes out at once; the tool bar waits for the timer.
    emit SelChange();
    tmrSelchange_.start();
}

void RTFEditor::onSelChangeTimer() {
    tmrSelchange_.stop();
    UpdateToolbar();
    // Change is emitted only if text changed since the last tick, not for a selection move alone.
    if (mChanged_) {
        mChanged_ = false;
        emit Change();
    }
}

// With no selection, only the cursor's format is tested. Otherwise, every fragment that overlaps
// [start, end) is tested. For example, "ab" in bold and "cd" plain, with all four selected, gives
// Mixed.
RTFEditor::Tri RTFEditor::selectionState(const std::function<bool(const QTextCharFormat&)>& test) const {
    QTextCursor c = rtControl_->textCursor();
    if (!c.hasSelection()) return test(c.charFormat()) ? Tri::True : Tri::False;
    bool anyTrue = false, anyFalse = false;
    const int start = c.selectionStart(), end = c.selectionEnd();
    for (QTextBlock b = rtControl_->document()->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment f = it.fragment();
            // Fragments in the first and last blocks may lie wholly outside the selection; those
            // are skipped.
            if (f.position() + f.length() <= start || f.position() >= end) continue;
            (test(f.charFormat()) ? anyTrue : anyFalse) = true;
        }
    }
    if (anyTrue && anyFalse) return Tri::Mixed;
    return anyTrue ? Tri::True : Tri::False;
}

void RTFEditor::mergeFormat(const QTextCharFormat& format) {
    QTextCursor c = rtControl_->textCursor();
    c.mergeCharFormat(format);
    // The second merge sets the format for the next typed characters too, which matters when
    // nothing is selected.
    rtControl_->mergeCurrentCharFormat(format);
}

void RTFEditor::UpdateToolbar() {
    // Setting the buttons and boxes in code must not run the format handlers, so re-entry is
    // refused.
    if (mUpdating_) return;
    mUpdating_ = true;
    Tri b = selectionState([](const QTextCharFormat& f) { return f.fontWeight() > QFont::Normal; });
    boldMixed_ = b == Tri::Mixed;
    // When bold is mixed, the button is left as it was, and boldMixed_ records the mixed state.
    if (b != Tri::Mixed) toolButton("bold")->setChecked(b == Tri::True);
    // Italic and underline show as on if any part of the selection has them.
    toolButton("italic")->setChecked(selectionState([](const QTextCharFormat& f) { return f.fontItalic(); }) !=
                                     Tri::False);
    toolButton("underline")->setChecked(selectionState([](const QTextCharFormat& f) {
                                            return f.fontUnderline();
                                        }) != Tri::False);

    QTextCursor c = rtControl_->textCursor();
    // Each fragment's family is compared with the cursor's own. Only a single family updates the
    // boxes.
    bool mixedFont = selectionState([&](const QTextCharFormat& f) {
                         return f.font().family() == c.charFormat().font().family();
                     }) == Tri::Mixed;
    if (!mixedFont) {
        QString family = c.charFormat().font().family();
        for (int i = 0; i < cboFonts_->count(); ++i)
            if (cboFonts_->itemText(i) == family) cboFonts_->setCurrentIndex(i);
        // A family that is not listed, such as one from loaded RTF, is appended so the box can
        // show it.
        if (!family.isEmpty() && cboFonts_->currentText() != family) {
            cboFonts_->addItem(family);
            cboFonts_->setCurrentIndex(cboFonts_->count() - 1);
        }
        // The size is cut to a whole number. A size that is not listed, such as 11, leaves the box
        // unchanged.
        int size = static_cast<int>(c.charFormat().font().pointSizeF());
        for (int i = 0; i < cboFontSize_->count(); ++i)
            if (cboFontSize_->itemText(i).toInt() == size) cboFontSize_->setCurrentIndex(i);
    }
    mUpdating_ = false;
}

void RTFEditor::toolbarClick(const QString& key) {
    QTextCursor c = rtControl_->textCursor();
    // The selection's ends are kept so it can be put back exactly, direction included, after
    // formatting.
    const int anchor = c.anchor(), position = c.position();
    QTextCharFormat f;
    if (key == "bold") {
        // If nothing selected is bold, bold is set everywhere; any bold, even mixed, turns it all
        // normal. Italic and underline toggle the same way.
        bool wasFalse =
            selectionState([](const QTextCharFormat& g) { return g.fontWeight() > QFont::Normal; }) == Tri::False;
        f.setFontWeight(wasFalse ? QFont::Bold : QFont::Normal);
    } else if (key == "italic") {
        f.setFontItalic(selectionState([](const QTextCharFormat& g) { return g.fontItalic(); }) == Tri::False);
    } else if (key == "underline") {
        f.setFontUnderline(selectionState([](const QTextCharFormat& g) { return g.fontUnderline(); }) == Tri::False);
    } else if (key == "color") {
        QColor initial;
        bool mixed = selectionState([&](const QTextCharFormat& g) {
                         return g.foreground().color() == c.charFormat().foreground().color();
                     }) == Tri::Mixed;
        // With mixed colours, the dialog opens with an invalid colour instead of one of them.
        if (!mixed) initial = c.charFormat().foreground().color();
        std::optional<QColor> chosen = dialogs::dialogService().chooseColour(this, initial);
        if (!chosen) return;  // cancelled: nothing changes, the tool bar stays as it was
        f.setForeground(*chosen);
    } else if (key == "print") {
        // The selection, or the whole text when nothing is selected.
        std::optional<print::PrintTarget> target = tsm::printing()->choosePrintTarget(this, "Help.pdf");
        if (target) {
            std::string text = c.hasSelection() ? rtf::writeSelection(c) : rtf::write(*rtControl_->document());
            // The printing window is local and lasts only for this one print call.
            frmRTF printing(this);
            printing.PrintDocument(text, *target);
        }
        UpdateToolbar();
        return;
    } else {
        return;
    }
    mergeFormat(f);
    QTextCursor restored = rtControl_->textCursor();
    restored.setPosition(anchor);
    restored.setPosition(position, QTextCursor::KeepAnchor);
    rtControl_->setTextCursor(restored);
    UpdateToolbar();
}

void RTFEditor::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The editor never keeps the focus itself; it passes it to the text.
    rtControl_->setFocus();
}

bool RTFEditor::eventFilter(QObject* watched, QEvent* event) {
    // A plain Enter belongs to the text, not to the dialog: a line break
    // goes in, and the default button stays unpressed.
    if (watched == rtControl_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool plain = (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
        bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (plain && enter) {
            // A line break goes in on the press, and the release is also swallowed, so neither
            // reaches the dialog.
            if (event->type() == QEvent::KeyPress) rtControl_->textCursor().insertText("\n");
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
