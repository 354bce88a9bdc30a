// frmOption, "Options": edits eight settings of the add-in. It fills its
// controls from the settings when it opens and writes all eight (and so the
// add-in's line in the IDE's add-in list) on OK; Cancel, Escape and the
// close box write none. Every way of closing keeps the window position in
// "Options Window". The two folder fields are picked with the shared
// frmDirSel, the permanent tool set with the file-open dialog. New tool-set
// settings reload the tool box's tools.
#pragma once

#include <QDialog>

#include <memory>

#include "addin/host/vbhoptions/frmDirSel.h"
#include "addin/host/vbhtoolbox/tool_shelf.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace options {

class frmOption : public QDialog {
public:
    // picker: the add-in's one directory picker, which outlives this dialog.
    explicit frmOption(frmDirSel& picker, QWidget* parent = nullptr);

    QLineEdit* txtTSPath() const { return txtTSPath_; }
    QPushButton* cmdTSPath() const { return cmdTSPath_; }
    QLineEdit* txtMacroPath() const { return txtMacroPath_; }
    QPushButton* cmdMacroPath() const { return cmdMacroPath_; }
    QLineEdit* txtPTS() const { return txtPTS_; }
    QPushButton* cmdPTS() const { return cmdPTS_; }
    QComboBox* cboMacErr() const { return cboMacErr_; }
    QComboBox* cboMacroEditor() const { return cboMacroEditor_; }
    QCheckBox* chkVBEvents() const { return chkVBEvents_; }
    QCheckBox* chkDonTLoadOnVBStartUp() const { return chkDonTLoadOnVBStartUp_; }
    QCheckBox* chkAllowRunOutOfProcess() const { return chkAllowRunOutOfProcess_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QPushButton* cmdHelp() const { return cmdHelp_; }

    // The tool box's tools: OK with another tool-set folder or permanent
    // tool set lists and loads them again. May be null.
    ToolShelfPtr Tools;

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillFromSettings();
    void pickFolder(const char* caption, QLineEdit* field);
    void cmdOK_Click();
    void cmdPTS_Click();

    frmDirSel& picker_;
    QLineEdit* txtTSPath_;
    QPushButton* cmdTSPath_;
    QLineEdit* txtMacroPath_;
    QPushButton* cmdMacroPath_;
    QLineEdit* txtPTS_;
    QPushButton* cmdPTS_;
    QComboBox* cboMacErr_;
    QComboBox* cboMacroEditor_;
    QCheckBox* chkVBEvents_;
    QCheckBox* chkDonTLoadOnVBStartUp_;
    QCheckBox* chkAllowRunOutOfProcess_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QPushButton* cmdHelp_;
    bool placed_ = false;
};

// The Options dialog as the add-in shows it: modal, with the add-in's
// directory picker and the tool box's tools.
void ShowOptionsDialog(frmDirSel& picker, const ToolShelfPtr& tools = nullptr, QWidget* parent = nullptr);

}  // namespace options
