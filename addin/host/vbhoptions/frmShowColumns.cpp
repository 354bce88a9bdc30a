/*
 * Lets the user pick which of three optional columns to show, working on three public flags
 * instead of on settings. The caller sets ShowToolFileName, ShowToolSetDescription and
 * ShowToolSetFileName, runs the dialog, and reads them only when OK is true. The first show copies
 * the flags into the check boxes and restores the window from its section. Every close saves the
 * window position back to that section.
 */
#include "addin/host/vbhoptions/frmShowColumns.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "addin/host/vbhtoolbox/toolbox_services.h"
#include "common/vbhsettings/window_position.h"
#include "addin/host/vbhoptions/dialog_layout.h"

namespace options {
namespace {

// Settings section that holds this window's saved position; the restore in showEvent and the save
// in done both use it.
constexpr const char* kSection = "Show Columns";

}  // namespace

frmShowColumns::frmShowColumns(QWidget* parent) : QDialog(parent) {
    giveAddInHelpTopic(this, 32);
    setObjectName("frmShowColumns");
    setWindowTitle("Show Columns");
    auto* fraShowColumn = new QGroupBox("Show columns", this);
    fraShowColumn->setObjectName("fraShowColumn");
    chkToolFileName_ = new QCheckBox("Tool file name", fraShowColumn);
    chkToolSetDescription_ = new QCheckBox("Tool set description", fraShowColumn);
    chkToolSetFileName_ = new QCheckBox("Tool set file name", fraShowColumn);
    auto* boxes = new QVBoxLayout(fraShowColumn);
    boxes->addWidget(chkToolFileName_);
    boxes->addWidget(chkToolSetDescription_);
    boxes->addWidget(chkToolSetFileName_);
    cmdOK_ = new QPushButton("OK", this);
    cmdCancel_ = new QPushButton("Cancel", this);
    auto* content = new QVBoxLayout;
    content->addWidget(fraShowColumn);
    layOutWithButtonColumn(*this, content, {cmdOK_, cmdCancel_});

    // clicked fires only for the user's clicks, not for the setChecked calls in showEvent, so each
    // flag follows the user's clicks. It changes even when the dialog later ends in Cancel, which
    // is why callers must check OK.
    connect(chkToolFileName_, &QCheckBox::clicked, this, [this](bool on) { ShowToolFileName = on; });
    connect(chkToolSetDescription_, &QCheckBox::clicked, this, [this](bool on) { ShowToolSetDescription = on; });
    connect(chkToolSetFileName_, &QCheckBox::clicked, this, [this](bool on) { ShowToolSetFileName = on; });
    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        OK = true;
        accept();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        OK = false;
        reject();
    });
}

void frmShowColumns::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show restores the position and loads the boxes, so showing the dialog again
    // keeps what the user has ticked.
    if (placed_) return;
    placed_ = true;
    Settings::RestoreWindowPosition(kSection, *this, false);
    chkToolFileName_->setChecked(ShowToolFileName);
    chkToolSetDescription_->setChecked(ShowToolSetDescription);
    chkToolSetFileName_->setChecked(ShowToolSetFileName);
    // Reset here so a close through Escape or the close box reports false, because neither runs
    // the OK handler.
    OK = false;
}

// done is reached on accept, reject, Escape and the close box alike, so the position is saved
// whichever way the dialog closes.
void frmShowColumns::done(int result) {
    Settings::SaveWindowPosition(kSection, *this);
    QDialog::done(result);
}

}  // namespace options
