/*
 * Builds the fixed-size Smart Save prompt dialogs and runs the Save As request. PromptForm lays
 * out a word-wrapped message, the don't-show-again box and a centred row of buttons from a
 * (caption, index) list. A click stores the box's state and that button's index, then accepts the
 * dialog. frmYesNoCancel and frmYesNoCancelAll only supply their button lists. frmDialog copies
 * its CommonDialog settings into a file request for the dialog service and writes the chosen path
 * back into FileName.
 */
#include "addin/macro/help/save_prompt_forms.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "common/vbhsettings/App.h"
#include "dialogs/dialog_service.h"
#include "dialogs/help_window.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

namespace macrohelp {

namespace {
// The forms' layout in twips, shown at 15 twips per pixel.
constexpr int kClientWidth = vbrt::pixelsOf(5475);
constexpr int kClientHeight = vbrt::pixelsOf(1665);
constexpr int kButtonWidth = vbrt::pixelsOf(1000);
constexpr int kButtonHeight = vbrt::pixelsOf(315);
// The margin and gap are already in pixels, so unlike the sizes above they skip pixelsOf.
constexpr int kMargin = 8;
constexpr int kGap = 5;
}  // namespace

PromptForm::PromptForm(const std::vector<std::pair<const char*, int>>& buttons, QWidget* parent) : QDialog(parent) {
    dialogs::setHelpTopic(this, App::Path() + "/Vbhlv5.hlp", 51, "VB Halvornex");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    label_ = new QLabel(this);
    label_->setObjectName("lblMessage");
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setGeometry(kMargin, kMargin, kClientWidth - 2 * kMargin, 40);
    check_ = new QCheckBox("Do not show this dialog again for this project", this);
    check_->setObjectName("chkDontShowAgain");
    check_->setGeometry(kMargin, 50, kClientWidth - 2 * kMargin, 20);
    const int count = static_cast<int>(buttons.size());
    // Centres the row: n buttons span n*kButtonWidth plus (n-1)*kGap, and x starts at half of the
    // width left over. The three-button form spans 3*kButtonWidth + 10.
    int x = (kClientWidth - (count * kButtonWidth + (count - 1) * kGap)) / 2;
    const int y = kClientHeight - kButtonHeight - kMargin;
    for (const auto& [caption, index] : buttons) {
        auto* button = new QPushButton(vbrt::fromCp1252(caption), this);
        button->setObjectName(QString("cmdChoice_%1").arg(index));
        button->setGeometry(x, y, kButtonWidth, kButtonHeight);
        // With auto-default off, moving focus to another button does not make it the Enter target;
        // only the Yes button set below is the default.
        button->setAutoDefault(false);
        x += kButtonWidth + kGap;
        // The binding is copied into a plain int so the lambda can capture it by value; structured
        // bindings cannot be captured before C++20.
        const int i = index;
        connect(button, &QPushButton::clicked, this, [this, i] { choose(i); });
        choices_.emplace_back(index, button);
    }
    // Saving is what the question offers: Enter answers Yes, and the keys
    // start on that button.
    if (QPushButton* yes = cmdChoice(1)) {
        yes->setDefault(true);
        yes->setFocus(Qt::OtherFocusReason);
    }
}

// The label holds a Unicode QString, while callers pass CP-1252 byte strings, so both accessors
// convert.
std::string PromptForm::Message() const { return vbrt::toCp1252(label_->text()); }
void PromptForm::setMessage(const std::string& text) { label_->setText(vbrt::fromCp1252(text)); }

// Linear search for the first button with that index. The result is nullptr when there is none,
// which is how ask tells the forms apart: only the All form has index 4.
QPushButton* PromptForm::cmdChoice(int index) const {
    for (const auto& [i, button] : choices_)
        if (i == index) return button;
    return nullptr;
}

void PromptForm::choose(int index) {
    // These fields are written only on a click. Closing by the title bar leaves them unchanged, so
    // a fresh form still reads 0, which is Cancel.
    dontShowAgain_ = check_->isChecked();
    answer_ = index;
    accept();
}

void PromptForm::showEvent(QShowEvent* event) {
    // Centred on the screen when it loads.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // frameGeometry includes the title bar, so the whole window, not just the client area, is
        // centred on the screen.
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }
    QDialog::showEvent(event);
}

frmYesNoCancel::frmYesNoCancel(QWidget* parent) : PromptForm({{"&Yes", 1}, {"&No", 2}, {"Cancel", 0}}, parent) {}

frmYesNoCancelAll::frmYesNoCancelAll(QWidget* parent)
    : PromptForm({{"&Yes", 1}, {"Y&es All", 2}, {"&No", 3}, {"No &All", 4}, {"Cancel", 0}}, parent) {}

std::string frmDialog::ShowSave() {
    dialogs::FileRequest request;
    request.title = dialog_.DialogTitle;
    request.initialFolder = dialog_.InitDir;
    request.fileName = dialog_.FileName;
    request.defaultExtension = dialog_.DefaultExt;
    request.askBeforeOverwriting = (dialog_.Flags & 2) != 0;
    // A cancelled dialog gives an empty optional, stored as "" so that FileName and the return
    // value agree.
    dialog_.FileName = dialogs::dialogService().chooseFileToSave(nullptr, request).value_or(std::string());
    return dialog_.FileName;
}

}  // namespace macrohelp
