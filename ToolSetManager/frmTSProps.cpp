/*
 * Builds the Tool Set Properties dialog and moves a set's short description, rich-text long
 * description and flag 1 between the set and its widgets. setToolSet fills the widgets and clears
 * the accepted state; okClicked writes them back and accepts, and Cancel only rejects, so the set
 * changes only through OK.
 */
#include "ToolSetManager/frmTSProps.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ToolSetManager/tsm_program.h"
#include "ToolSetManager/RTFEditor.h"
#include "common/vbhsettings/mTwiddle.h"
#include "vbrt/cp1252.h"

frmTSProps::frmTSProps(QWidget* parent) : QDialog(parent) {
    tsm::giveHelpTopic(this, 21);
    setObjectName("frmTSProps");
    setWindowTitle("Tool Set Properties");
    auto* grid = new QGridLayout(this);
    txtDescription = new QLineEdit;
    txtDescription->setAccessibleName("Short description");
    rtf = new RTFEditor;
    rtf->textBox()->setAccessibleName("Long description");
    chkHide = new QCheckBox("Do not show in VB Halvornex menu");
    cmdOK = new QPushButton("OK");
    cmdCancel = new QPushButton("Cancel");
    cmdOK->setDefault(true);
    grid->addWidget(new QLabel("Short description:"), 0, 0);
    grid->addWidget(txtDescription, 1, 0);
    grid->addWidget(new QLabel("Long Description:"), 2, 0);
    grid->addWidget(rtf, 3, 0);
    grid->addWidget(chkHide, 4, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    // The OK and Cancel column spans all five rows of the left column, and row 3 alone stretches,
    // so the long description takes any extra height.
    grid->addLayout(buttons, 0, 1, 5, 1);
    grid->setRowStretch(3, 1);
    connect(cmdOK, &QPushButton::clicked, this, &frmTSProps::okClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(560, 360);
}

void frmTSProps::setToolSet(const CVBHToolsPtr& toolSet) {
    toolSet_ = toolSet;
    accepted_ = false;
    // With a null set the widgets keep whatever they showed before.
    if (!toolSet_) return;
    txtDescription->setText(vbrt::fromCp1252(toolSet_->Description()));
    rtf->setTextRTF(toolSet_->LongDescription());
    // The box is the inverse of flag 1: checked when the flag is clear, and okClicked writes back
    // the flag set when the box is unchecked.
    chkHide->setChecked(!mTwiddle::IsSet(toolSet_->FLAGS(), 1));
}

void frmTSProps::okClicked() {
    if (toolSet_) {
        toolSet_->setDescription(vbrt::toCp1252(txtDescription->text()));
        toolSet_->setLongDescription(rtf->TextRTF());
        int16_t flags = toolSet_->FLAGS();
        toolSet_->setFLAGS(mTwiddle::SetFlag(flags, 1, !chkHide->isChecked()));
    }
    // Set even when no tool set was given, so Accepted reports only that OK was pressed.
    accepted_ = true;
    accept();
}
