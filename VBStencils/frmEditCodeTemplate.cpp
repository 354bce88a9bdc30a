/*
 * Edits a code template's description and code in a modal dialog. The caller fills Description and
 * Code, as CP-1252 text, before showing it, and the first show copies them into the boxes. OK
 * converts the boxes back and sets OK; Cancel and the close box set OK False. Sizes are given in
 * twips and turned into pixels, and every resize lays the controls out again.
 */
#include "VBStencils/frmEditCodeTemplate.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "dialogs/help_window.h"
#include "dialogs/tab_key.h"
#include "VBStencils/dialogs.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

frmEditCodeTemplate::frmEditCodeTemplate(QWidget* parent) : QDialog(parent) {
    dialogs::setHelpTopic(this, "Vbstncl.hlp", 80, "VBStencils");
    setWindowTitle("Edit Code Template");
    setObjectName("frmEditCodeTemplate");
    lblDescription = new QLabel("&Description", this);
    txtDescription = new QLineEdit(this);
    lblCode = new QLabel("&Code", this);
    txtCode = new QPlainTextEdit(this);
    cmdOK = new QPushButton("OK", this);
    cmdCancel = new QPushButton("Cancel", this);
    lblDescription->setBuddy(txtDescription);
    lblCode->setBuddy(txtCode);
    txtCode->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtCode->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtCode->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont courier("Courier New");
    courier.setPointSizeF(9.75);
    txtCode->setFont(courier);
    txtCode->installEventFilter(this);
    // Ctrl+Tab (Ctrl+Shift+Tab) moves on from the code, where Tab does nothing.
    dialogs::setTabKey(txtCode, dialogs::TabKey::StaysInBox);
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel->setAutoDefault(false);
    // Each button is 1215 by 375 twips. ArrangeControls reads these sizes to place the buttons and
    // to narrow the boxes.
    for (QPushButton* b : {cmdOK, cmdCancel}) b->resize(vbrt::pixelsOf(1215), vbrt::pixelsOf(375));
    connect(cmdOK, &QPushButton::clicked, this, &frmEditCodeTemplate::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditCodeTemplate::cmdCancel_Click);
    setMinimumSize(vbrt::pixelsOf(6120), vbrt::pixelsOf(4185));
    // The design's client area of 6000 x 3780 twips is below the smallest
    // size the window keeps.
    resize(vbrt::pixelsOf(6120), vbrt::pixelsOf(4185));
}

void frmEditCodeTemplate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent comes on every show; the flag keeps a second show from overwriting what was typed.
    if (!loaded_) Form_Load();
}

void frmEditCodeTemplate::Form_Load() {
    loaded_ = true;
    stencils::centreOnScreen(*this);
    txtDescription->setText(vbrt::fromCp1252(Description));
    txtCode->setPlainText(vbrt::fromCp1252(Code));
    ArrangeControls();
}

void frmEditCodeTemplate::cmdOK_Click() {
    OK = true;
    // The box splits lines with "\n", and each one becomes "\r\n" in Code, so lines A and B come
    // back as "A\r\nB".
    Code = vbrt::toCp1252(txtCode->toPlainText().replace("\n", "\r\n"));
    Description = vbrt::toCp1252(txtDescription->text());
    done(QDialog::Accepted);
}

void frmEditCodeTemplate::cmdCancel_Click() {
    OK = false;
    done(QDialog::Rejected);
}

void frmEditCodeTemplate::closeEvent(QCloseEvent* event) {
    // done() hides the dialog without a close event, so this runs only when the window is closed
    // some other way, such as by its close box.
    OK = false;
    QDialog::closeEvent(event);
}

bool frmEditCodeTemplate::eventFilter(QObject* watched, QEvent* event) {
    // A plain Tab in the code is dropped rather than typed.
    if (watched == txtCode && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Tab with no modifier, or with just the keypad flag, is swallowed; Tab with Ctrl or
        // Shift passes on.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & ~Qt::KeypadModifier)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmEditCodeTemplate::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ArrangeControls();
}

void frmEditCodeTemplate::ArrangeControls() {
    const int w = width(), h = height();
    const int margin = vbrt::pixelsOf(180), gap = vbrt::pixelsOf(30);
    cmdOK->move(w - cmdOK->width() - margin, margin);
    cmdCancel->move(cmdOK->x(), cmdOK->y() + cmdCancel->height() + vbrt::pixelsOf(60));
    lblDescription->adjustSize();
    lblDescription->move(margin, margin);
    // For window width W, button width B and margin M, boxWidth is W - B - 3M. That leaves M left
    // of the box, M between the box and the buttons, and M right of the buttons.
    const int boxWidth = w - (cmdOK->width() + 2 * margin) - margin;
    // bottom() is the last pixel row inside the rectangle, hence the + 1 before adding the gap.
    txtDescription->setGeometry(margin, lblDescription->geometry().bottom() + 1 + gap, boxWidth,
                                txtDescription->sizeHint().height());
    lblCode->adjustSize();
    lblCode->move(margin, txtDescription->geometry().bottom() + 1 + margin);
    const int codeTop = lblCode->geometry().bottom() + 1 + gap;
    // max keeps the height from going negative when the window is shorter than the code box's top
    // plus the margin.
    txtCode->setGeometry(margin, codeTop, boxWidth, std::max(0, h - codeTop - margin));
}
