// frmFilter, "Filter": the search strings of Find Macro, one for the tool's
// description and one for its tool set's, each with its recent searches
// (ten of each, section "Find Filter", prefixes "Tool Search" and
// "Tool Set Search"). An unticked look-in box gives an empty string.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "common/vbhsettings/CFileList.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace options {

class frmFilter : public QDialog {
public:
    explicit frmFilter(QWidget* parent = nullptr);

    bool OK = false;
    std::string ToolSearch;
    std::string ToolSetSearch;

    QCheckBox* chkLookInToolDescription() const { return chkLookInToolDescription_; }
    QCheckBox* chkLookInToolSetDescription() const { return chkLookInToolSetDescription_; }
    QComboBox* cboTool() const { return cboTool_; }
    QComboBox* cboToolSet() const { return cboToolSet_; }
    QLabel* lblFindWhat(int index) const { return lblFindWhat_[index]; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    // Fills in the filter of the list shown ("*" stands for none): its
    // strings, with the tool-set search ticked when it has one.
    void showActive(const std::string& toolSearch, const std::string& toolSetSearch);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void takeSearches(bool remember);

    QCheckBox* chkLookInToolDescription_;
    QCheckBox* chkLookInToolSetDescription_;
    QComboBox* cboTool_;
    QComboBox* cboToolSet_;
    QLabel* lblFindWhat_[2];
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    CFileList toolHistory_;
    CFileList toolSetHistory_;
    bool placed_ = false;
};

}  // namespace options
