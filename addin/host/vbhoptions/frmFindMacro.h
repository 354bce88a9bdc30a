// frmFindMacro, "Find Macro": every tool of every tool-set file in the
// tool-set folder, one row each (separators excepted), narrowed by the
// Filter dialog, with optional columns chosen in Show Columns and sorted by
// any column. Run reports the chosen tool; Edit Macro finds its file as the
// tool box does (its ToolShelf) and opens it in the in-process editor. Column widths, which
// optional columns show and the "Load tool set" tick are kept in the
// settings section "Find Macro", with the window position and size.
#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "addin/host/vbhtoolbox/macro_engine.h"
#include "addin/host/vbhtoolbox/tool_shelf.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace options {

// A description against a search string, both without letter case: a
// string holding "*" or "?" is a Like pattern the whole text must match (a
// malformed one matches nothing); any other is a part the text must hold.
bool SearchMatches(std::string_view text, std::string_view search);

class frmFindMacro : public QDialog {
public:
    enum Column { ToolDescription = 0, ToolSetDescription = 1, ToolFileName = 2, ToolSetFileName = 3 };

    explicit frmFindMacro(QWidget* parent = nullptr);

    // Where Edit Macro finds a tool's file and the editor it opens it in;
    // without both, Edit Macro does nothing.
    ToolShelfPtr Tools;
    MacroEnginePtr Editor;
    bool OK = false;
    std::string SelectedTool;
    std::string ToolSetFile;
    bool LoadToolSet = false;

    QTreeWidget* lvwTools() const { return lvwTools_; }
    QLabel* lblStatus() const { return lblStatus_; }
    QPushButton* cmdRun() const { return cmdRun_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QPushButton* cmdFilter() const { return cmdFilter_; }
    QPushButton* cmdColumns() const { return cmdColumns_; }
    QCheckBox* chkLoadSelectedToolSetOfSele() const { return chkLoadSelectedToolSetOfSele_; }
    QMenu* mnuPopup() const { return mnuPopup_; }
    QAction* mnuRun() const { return mnuRun_; }
    QAction* mnuEdit() const { return mnuEdit_; }
    // A column's width in twips; 0 while it is hidden.
    long columnWidth(Column column) const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void readSettings();
    void writeSettings();
    void setColumnWidth(Column column, long twips);
    void FillList(const std::string& toolSearch, const std::string& toolSetSearch);
    void sortBy(int column);
    void cmdRun_Click();
    void cmdFilter_Click();
    void cmdColumns_Click();
    void mnuEdit_Click();
    QTreeWidgetItem* selectedRow() const;

    QTreeWidget* lvwTools_;
    QLabel* lblStatus_;
    QPushButton* cmdRun_;
    QPushButton* cmdCancel_;
    QPushButton* cmdFilter_;
    QPushButton* cmdColumns_;
    QCheckBox* chkLoadSelectedToolSetOfSele_;
    QMenu* mnuPopup_;
    QAction* mnuRun_;
    QAction* mnuEdit_;
    std::array<long, 4> tags_{};  // each column's last visible width, twips
    void fitColumns();
    std::array<bool, 4> storedWidth_{};                   // the user's width from the settings, kept as it is
    std::string toolSearch_ = "*", toolSetSearch_ = "*";  // the filter of the list shown
    bool sorted_ = false;
    int sortKey_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool activated_ = false;
};

// What Find Macro reports after Run.
struct FindMacroResult {
    std::string SelectedTool;  // the tool's description
    std::string ToolSetFile;   // its tool-set file: the tool-set folder and the file's name
    bool LoadToolSet = false;
};

// Find Macro as the add-in shows it: a new dialog, modal; nothing unless it
// was closed with Run.
std::optional<FindMacroResult> ShowFindMacro(const ToolShelfPtr& tools, const MacroEnginePtr& editor,
                                             QWidget* parent = nullptr);

}  // namespace options
