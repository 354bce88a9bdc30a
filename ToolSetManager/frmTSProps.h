// frmTSProps, "Tool Set Properties": edits a tool set's header: its short
// description, its rich-text long description and whether the add-in lists
// it in its tool-set menu.
#pragma once

#include <QDialog>

#include "common/vbhtoolset/CVBHTools.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class RTFEditor;

class frmTSProps : public QDialog {
    Q_OBJECT
public:
    explicit frmTSProps(QWidget* parent = nullptr);
    // Fills the dialog from the set; the set is written only by OK.
    void setToolSet(const CVBHToolsPtr& toolSet);
    bool Accepted() const { return accepted_; }

    QLineEdit* txtDescription;
    RTFEditor* rtf;
    QCheckBox* chkHide;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

private:
    void okClicked();

    CVBHToolsPtr toolSet_;
    bool accepted_ = false;
};
