// frmShowColumns, "Show Columns": which optional columns Find Macro shows.
// The caller sets the three flags, runs the dialog and uses them after OK.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace options {

class frmShowColumns : public QDialog {
public:
    explicit frmShowColumns(QWidget* parent = nullptr);

    bool OK = false;
    bool ShowToolSetDescription = false;
    bool ShowToolFileName = false;
    bool ShowToolSetFileName = false;

    QCheckBox* chkToolFileName() const { return chkToolFileName_; }
    QCheckBox* chkToolSetDescription() const { return chkToolSetDescription_; }
    QCheckBox* chkToolSetFileName() const { return chkToolSetFileName_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* chkToolFileName_;
    QCheckBox* chkToolSetDescription_;
    QCheckBox* chkToolSetFileName_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    bool placed_ = false;
};

}  // namespace options
