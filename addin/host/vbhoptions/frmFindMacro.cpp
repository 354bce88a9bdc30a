/*
 * Lists every non-separator tool from every tool-set file in the tool-set folder, then narrows the
 * list with the Filter dialog and picks columns with Show Columns. readSettings runs in the
 * constructor. The first showEvent restores the window and fills the list with "*" for both
 * searches. FillList rebuilds the rows, and fitColumns and a repeated sortBy keep their layout.
 * tags_ holds each optional column's last visible width, so hiding, showing and writeSettings can
 * all bring it back. done writes the settings and window position on every close, and
 * ShowFindMacro turns an OK close into a FindMacroResult.
 */
#include "addin/host/vbhoptions/frmFindMacro.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QFontMetrics>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

#include "addin/host/vbhtoolbox/toolbox_services.h"
#include "common/vbhtoolset/CVBHTools.h"
#include "common/vbhsettings/Settings.h"
#include "common/vbhtoolset/tool_set_listing.h"
#include "common/vbhsettings/Utility.h"
#include "common/vbhsettings/window_position.h"
#include "addin/host/vbhoptions/frmFilter.h"
#include "addin/host/vbhoptions/options_messages.h"
#include "addin/host/vbhoptions/frmShowColumns.h"
#include "vbprofile/settings_store.h"
#include "automation/error.h"
#include "dialogs/accessibility.h"
#include "vbrt/convert.h"
#include "vbrt/cp1252.h"
#include "vbrt/like.h"
#include "vbrt/textcase.h"
#include "vbrt/twips.h"
#include "vbfs/native_path.h"

namespace options {
namespace {

constexpr const char* kSection = "Find Macro";
constexpr const char* kLoadSelectedToolSet = "Load Selected Tool Set";
// Default widths in twips, one per Column value. They are also the smallest width fitColumns gives
// a column it sizes.
constexpr long kDefaultWidths[4] = {2160, 1440, 1440, 1440};
constexpr const char* kWidthKeys[4] = {"Tool Description Width", "Tool Set Description Width", "Tool File Name Width",
                                       "Tool Set File Name Width"};
// The show keys of the optional columns (none for column 1).
constexpr const char* kShowKeys[4] = {nullptr, "Show Tool Set Description", "Show Tool File Name",
                                      "Show Tool Set File Name"};
constexpr long kMinWidth = 7290, kMinHeight = 2775;  // twips
constexpr int kKeyRole = Qt::UserRole;

// Rows compare without letter case, as the list view sorts them.
class ToolRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Rows compare by the sort column without case, and only tied texts fall back to a
    // case-sensitive compare. For example, "abc" and "ABC" tie, then "ABC" sorts first because 'A'
    // has a lower code than 'a'. A row outside a tree compares by column 0.
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QString a = text(column), b = other.text(column);
        const int byText = a.compare(b, Qt::CaseInsensitive);
        return byText != 0 ? byText < 0 : a < b;
    }
};

// Orders tool-set files by lower-cased file name. FillList uses a stable sort, so names that
// differ only in case keep their listing order.
bool lessWithoutCase(const ToolSetListing& a, const ToolSetListing& b) {
    return vbrt::LCase(a.fileName) < vbrt::LCase(b.fileName);
}

}  // namespace

// Both sides are lower-cased first. For example, "form" matches "My Form Tool" as a part of it.
// "form*" does not match, because a Like pattern must match the whole text.
bool SearchMatches(std::string_view text, std::string_view search) {
    const std::string lowerText = vbrt::LCase(text), lowerSearch = vbrt::LCase(search);
    if (lowerSearch.find_first_of("*?") == std::string::npos) return lowerText.find(lowerSearch) != std::string::npos;
    try {
        return vbrt::Like(lowerText, lowerSearch);
    } catch (const automation::Error&) {
        return false;
    }
}

frmFindMacro::frmFindMacro(QWidget* parent) : QDialog(parent) {
    giveAddInHelpTopic(this, 30);
    setObjectName("frmFindMacro");
    setWindowTitle("Find Macro");
    setSizeGripEnabled(true);

    lvwTools_ = new QTreeWidget(this);
    lvwTools_->setObjectName("lvwTools");
    lvwTools_->setAccessibleName("Tools");
    lvwTools_->setRootIsDecorated(false);
    lvwTools_->setUniformRowHeights(true);
    lvwTools_->setAllColumnsShowFocus(true);
    lvwTools_->setHeaderLabels({"Tool description", "Tool set description", "Tool file name", "Tool set file name"});
    lvwTools_->header()->setSectionsClickable(true);
    dialogs::givePressableColumnHeaders(lvwTools_);
    lvwTools_->header()->setStretchLastSection(false);
    lvwTools_->header()->setMinimumSectionSize(1);
    lvwTools_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Hidden until the first showEvent. That showEvent uses this hidden state to know that the
    // list has not been filled yet.
    lvwTools_->hide();
    lblStatus_ = new QLabel(this);
    lblStatus_->setObjectName("lblStatus");
    cmdRun_ = new QPushButton("Run", this);
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdFilter_ = new QPushButton("Filter...", this);
    cmdColumns_ = new QPushButton("&Columns...", this);
    cmdRun_->setDefault(true);
    // Only Run stays the default button, so Enter in the dialog runs the selected tool.
    for (QPushButton* button : {cmdCancel_, cmdFilter_, cmdColumns_}) button->setAutoDefault(false);
    chkLoadSelectedToolSetOfSele_ = new QCheckBox("Load tool set of selected tool on run", this);
    chkLoadSelectedToolSetOfSele_->setObjectName("chkLoadSelectedToolSetOfSele");
    mnuPopup_ = new QMenu(this);
    mnuRun_ = mnuPopup_->addAction("&Run");
    mnuPopup_->addSeparator();
    mnuEdit_ = mnuPopup_->addAction("&Edit Macro...");

    setMinimumSize(vbrt::pixelsOf(kMinWidth), vbrt::pixelsOf(kMinHeight));
    // The starting size in twips. RestoreWindowPosition in the first showEvent can replace it.
    resize(vbrt::pixelsOf(9000), vbrt::pixelsOf(4800));

    connect(cmdRun_, &QPushButton::clicked, this, [this] { cmdRun_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        // Cancel clears OK, so ShowFindMacro returns nothing.
        OK = false;
        reject();
    });
    connect(cmdFilter_, &QPushButton::clicked, this, [this] { cmdFilter_Click(); });
    connect(cmdColumns_, &QPushButton::clicked, this, [this] { cmdColumns_Click(); });
    // A double-click goes through the Run button, so it takes the same path as Run, including the
    // check for a selected row.
    connect(lvwTools_, &QTreeWidget::itemDoubleClicked, this, [this] { cmdRun_->click(); });
    connect(lvwTools_->header(), &QHeaderView::sectionClicked, this, [this](int column) { sortBy(column); });
    connect(lvwTools_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnuPopup_->popup(lvwTools_->viewport()->mapToGlobal(at)); });
    connect(mnuRun_, &QAction::triggered, this, [this] { cmdRun_->click(); });
    connect(mnuEdit_, &QAction::triggered, this, [this] { mnuEdit_Click(); });

    readSettings();
}

long frmFindMacro::columnWidth(Column column) const {
    // A hidden column reports 0. Callers use 0 to mean "not shown", whatever width the header
    // still holds.
    if (lvwTools_->isColumnHidden(column)) return 0;
    return vbrt::twipsOf(lvwTools_->header()->sectionSize(column));
}

void frmFindMacro::setColumnWidth(Column column, long twips) {
    // A width of zero or less hides the column and keeps its header size. Any positive width shows
    // the column again at that many twips.
    if (twips <= 0) {
        lvwTools_->setColumnHidden(column, true);
        return;
    }
    lvwTools_->setColumnHidden(column, false);
    lvwTools_->setColumnWidth(column, vbrt::pixelsOf(twips));
}

void frmFindMacro::readSettings() {
    std::array<bool, 4> show{true, true, true, true};
    std::array<long, 4> widths{};
    std::copy(std::begin(kDefaultWidths), std::end(kDefaultWidths), widths.begin());
    // tags_ starts at the defaults, so an optional column with no stored width shows at its
    // default width when it is turned on.
    tags_ = widths;
    chkLoadSelectedToolSetOfSele_->setChecked(false);
    // A value that does not convert keeps the default.
    for (const auto& [key, value] : profile::GetAllSettings(Settings::kAppName, kSection)) {
        for (int c = 0; c < 4; ++c) {
            if (key == kWidthKeys[c]) {
                // Only a stored width that converts and is not negative is used. It is also marked
                // in storedWidth_, so fitColumns leaves that column as stored.
                if (auto twips = vbrt::textToLong(value); twips && *twips >= 0) {
                    widths[c] = tags_[c] = *twips;
                    storedWidth_[c] = true;
                }
            } else if (kShowKeys[c] && key == kShowKeys[c]) {
                if (auto on = vbrt::textToBoolean(value)) show[c] = *on;
            }
        }
        if (key == kLoadSelectedToolSet) {
            // Only 0 or 1 sets the tick. Any other value leaves it unticked, as set above.
            if (auto tick = vbrt::textToInteger(value); tick && (*tick == 0 || *tick == 1))
                chkLoadSelectedToolSetOfSele_->setChecked(*tick == 1);
        }
    }
    // The description column is always shown.
    if (widths[ToolDescription] == 0) widths[ToolDescription] = kDefaultWidths[ToolDescription];
    // Column 0 has no show key, so show[0] stays true. A stored width of 0 on an optional column
    // hides it even when its show key is on.
    for (int c = 0; c < 4; ++c) setColumnWidth(Column(c), show[c] ? widths[c] : 0);
}

void frmFindMacro::writeSettings() {
    auto save = [](const char* key, const std::string& value) {
        profile::SaveSetting(Settings::kAppName, kSection, key, value);
    };
    save(kWidthKeys[ToolDescription], std::to_string(columnWidth(ToolDescription)));
    // A hidden optional column saves its last visible width from tags_ and a false show key. For
    // example, a hidden tool file name column that was 1440 twips wide saves 1440 and False, so it
    // comes back at 1440 when shown again.
    for (Column c : {ToolFileName, ToolSetFileName, ToolSetDescription}) {
        const long width = columnWidth(c);
        save(kWidthKeys[c], std::to_string(width > 0 ? width : tags_[c]));
        save(kShowKeys[c], vbrt::booleanText(width > 0));
    }
    save(kLoadSelectedToolSet, chkLoadSelectedToolSetOfSele_->isChecked() ? "1" : "0");
}

void frmFindMacro::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The rest runs on the first show only, so later re-shows neither move the window nor refill
    // the list.
    if (activated_) return;
    activated_ = true;
    // Placed once the window has its frame, whose size the stored one holds.
    Settings::RestoreWindowPosition(kSection, *this, true);
    // Drawn once before the fill, so the window shows while it is filled.
    repaint();
    // Checked before show(), so only the first show fills the list, with "*" for both searches,
    // which matches everything.
    if (lvwTools_->isHidden()) FillList("*", "*");
    lvwTools_->show();
    fitColumns();
}

void frmFindMacro::FillList(const std::string& toolSearch, const std::string& toolSetSearch) {
    // Loads each file in turn without returning to the event loop. That is why the label below is
    // repainted by hand to show progress.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lvwTools_->clear();
    std::vector<ToolSetListing> sets = listToolSets(Settings::ToolsetPath());
    std::stable_sort(sets.begin(), sets.end(), lessWithoutCase);
    QList<QTreeWidgetItem*> rows;
    QPixmap transparent(16, 16);
    transparent.fill(Qt::transparent);
    const QIcon blank(transparent);
    for (const ToolSetListing& file : sets) {
        lblStatus_->setText("Loading " + vbfs::qtName(file.fileName) + "...");
        lblStatus_->repaint();
        CVBHTools set;
        // A set that cannot be read whole is passed over.
        if (!set.Load(file.path)) continue;
        if (!SearchMatches(set.Description(), toolSetSearch)) continue;
        for (int32_t i = 1; i <= set.Count(); ++i) {
            CVBHToolPtr tool = set.Item(automation::Variant(i));
            if (tool->ToolType == CVBHTool::Separator || !SearchMatches(tool->Description, toolSearch)) continue;
            // The file as this system writes paths.
            QString toolFile = vbfs::qtName(tool->FileName);
            toolFile.replace('\\', '/');
            auto* row =
                new ToolRow(QStringList{vbrt::fromCp1252(tool->Description), vbrt::fromCp1252(set.Description()),
                                        toolFile, vbfs::qtName(file.fileName)});
            // A hidden key of the tool's description and its set's file name joined by "|", stored
            // on column 0.
            row->setData(ToolDescription, kKeyRole, vbrt::fromCp1252(tool->Description + "|" + file.fileName));
            // A picture that does not decode leaves the row a blank icon, so
            // that its text lines up with the others.
            row->setIcon(ToolDescription, tool->Picture && tool->Picture->isDecoded()
                                              ? QIcon(QPixmap::fromImage(tool->Picture->image()))
                                              : blank);
            rows.append(row);
        }
    }
    // All rows are added in one call once the loop is done, not one at a time.
    lvwTools_->addTopLevelItems(rows);
    // The filter is recorded so that cmdFilter_Click can show it the next time.
    toolSearch_ = toolSearch;
    toolSetSearch_ = toolSetSearch;
    fitColumns();
    // A sort the user chose by clicking a header is applied again to the new rows. Until then,
    // rows keep file-name order, then tool order.
    if (sorted_) lvwTools_->sortItems(sortKey_, sortOrder_);
    lblStatus_->setText(QString::number(rows.size()) + " tools found");
    QApplication::restoreOverrideCursor();
}

void frmFindMacro::fitColumns() {
    // A column the user has not sized shows its header and its texts whole.
    const QFontMetrics text(lvwTools_->font()), header(lvwTools_->header()->font());
    // Space added to each measured text: the focus margin on both sides plus 12 pixels.
    const int padding = 2 * lvwTools_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    for (int c = 0; c < 4; ++c) {
        // Columns with a width from the settings, and hidden columns, are left as they are.
        if (storedWidth_[c] || lvwTools_->isColumnHidden(c)) continue;
        // The header leaves room for the sort arrow.
        int wanted = header.horizontalAdvance(lvwTools_->headerItem()->text(c)) + padding + 16;
        for (int row = 0; row < lvwTools_->topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = lvwTools_->topLevelItem(row);
            // Rows with an icon need room for the icon plus 6 pixels.
            const int icon = item->icon(c).isNull() ? 0 : lvwTools_->iconSize().width() + 6;
            wanted = std::max(wanted, text.horizontalAdvance(item->text(c)) + icon + padding);
        }
        // The header's own size hint is only used once the list is visible.
        if (lvwTools_->isVisible()) wanted = std::max(wanted, lvwTools_->header()->sectionSizeHint(c));
        // The width never drops below the column's default, for example 1440 twips for the tool
        // file name.
        lvwTools_->setColumnWidth(c, std::max(wanted, vbrt::pixelsOf(kDefaultWidths[c])));
    }
}

void frmFindMacro::sortBy(int column) {
    // Clicking the current sort column flips the order, while a new column keeps the order already
    // set. Because sortKey_ starts at 0 and the order starts ascending, a first click on the
    // description header sorts descending.
    if (column == sortKey_) sortOrder_ = sortOrder_ == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    sorted_ = true;
    sortKey_ = column;
    lvwTools_->sortItems(sortKey_, sortOrder_);
    lvwTools_->header()->setSortIndicatorShown(true);
    lvwTools_->header()->setSortIndicator(sortKey_, sortOrder_);
}

QTreeWidgetItem* frmFindMacro::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = lvwTools_->selectedItems();
    // The first selected row, or null when nothing is selected.
    return selected.isEmpty() ? nullptr : selected.front();
}

void frmFindMacro::cmdRun_Click() {
    QTreeWidgetItem* row = selectedRow();
    // With nothing selected, Run leaves the dialog open.
    if (!row) return;
    SelectedTool = vbrt::toCp1252(row->text(ToolDescription));
    // The tool-set folder, with a trailing backslash added, plus the file name shown in the tool
    // set file name column. This holds even while that column is hidden.
    ToolSetFile =
        Utility::AddTrailingBackslash(Settings::ToolsetPath()) + vbfs::suiteTextFromQt(row->text(ToolSetFileName));
    LoadToolSet = chkLoadSelectedToolSetOfSele_->isChecked();
    OK = true;
    // accept() goes through done, so the settings are written before ShowFindMacro reads the
    // result.
    accept();
}

void frmFindMacro::cmdFilter_Click() {
    frmFilter filter(this);
    filter.showActive(toolSearch_, toolSetSearch_);
    dialogs::dialogService().runModal(filter);
    // A cancelled filter leaves the list as it is.
    if (!filter.OK) return;
    // An empty string, which comes from an unticked look-in box, becomes "*", so that side matches
    // everything.
    FillList(filter.ToolSearch.empty() ? "*" : filter.ToolSearch,
             filter.ToolSetSearch.empty() ? "*" : filter.ToolSetSearch);
}

void frmFindMacro::cmdColumns_Click() {
    frmShowColumns columns(this);
    columns.ShowToolSetDescription = columnWidth(ToolSetDescription) > 0;
    columns.ShowToolFileName = columnWidth(ToolFileName) > 0;
    columns.ShowToolSetFileName = columnWidth(ToolSetFileName) > 0;
    // The visible widths are recorded before the dialog runs, so a column hidden there can later
    // come back at the width it had.
    for (Column c : {ToolSetDescription, ToolFileName, ToolSetFileName})
        if (const long width = columnWidth(c); width > 0) tags_[c] = width;
    dialogs::dialogService().runModal(columns);
    if (!columns.OK) return;
    const std::pair<Column, bool> wanted[] = {{ToolFileName, columns.ShowToolFileName},
                                              {ToolSetDescription, columns.ShowToolSetDescription},
                                              {ToolSetFileName, columns.ShowToolSetFileName}};
    for (const auto& [column, show] : wanted) {
        const long width = columnWidth(column);
        // An unticked column is hidden and keeps its width in tags_. A ticked column that is
        // hidden comes back at its tags_ width. A ticked column already visible keeps its current
        // width.
        if (!show) {
            if (width > 0) tags_[column] = width;
            setColumnWidth(column, 0);
        } else if (width == 0) {
            setColumnWidth(column, tags_[column]);
        }
    }
}

void frmFindMacro::mnuEdit_Click() {
    // Without both a tool shelf and an editor, the menu item does nothing and the dialog stays
    // open.
    if (!Tools || !Editor) return;
    QTreeWidgetItem* row = selectedRow();
    if (!row) return;
    const std::string fileName = vbfs::suiteTextFromQt(row->text(ToolFileName));
    // The path comes back empty when the tool shelf cannot find the file in the macro path, and
    // then an error message is shown.
    const std::string path = Tools->ResolveInMacroPath(fileName);
    if (path.empty())
        showMessage(this, "Error attempting to edit macro: \r\n" + fileName + "\r\n\r\n");
    else
        Editor->Edit(path);
    // Once a row is selected, the dialog closes whether or not the editor opened the macro. OK
    // stays false, so ShowFindMacro returns nothing.
    reject();
}

void frmFindMacro::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (isMinimized()) return;
    // Lays out the dialog by hand in twips: 120 as the gap, and 1215 by 375 for each button.
    const int gap = vbrt::pixelsOf(120);
    const int buttonWidth = vbrt::pixelsOf(1215), buttonHeight = vbrt::pixelsOf(375);
    const int left = width() - (buttonWidth + gap);
    int top = gap;
    for (QPushButton* button : {cmdRun_, cmdCancel_, cmdFilter_, cmdColumns_}) {
        button->setGeometry(left, top, buttonWidth, buttonHeight);
        // An extra gap of three gaps separates Run and Cancel from Filter and Columns.
        top += buttonHeight + (button == cmdCancel_ ? 3 * gap : gap);
    }
    const int checkHeight = chkLoadSelectedToolSetOfSele_->sizeHint().height();
    const int statusHeight = lblStatus_->sizeHint().height();
    const int checkTop = height() - (checkHeight + gap);
    chkLoadSelectedToolSetOfSele_->setGeometry(gap, checkTop, left - 2 * gap, checkHeight);
    lblStatus_->setGeometry(gap, checkTop - (statusHeight + gap), left - 2 * gap, statusHeight);
    // The list fills the space above the status label. The 480 twips is the four 120-twip gaps:
    // the top margin, the gap above the status label, the gap above the check box and the bottom
    // margin.
    lvwTools_->setGeometry(gap, gap, left - 2 * gap, height() - (checkHeight + vbrt::pixelsOf(480) + statusHeight));
}

void frmFindMacro::done(int result) {
    // Every close writes the settings and the window position, whether by Run, Cancel, Edit Macro
    // or Esc. The tool shelf and editor are then released.
    writeSettings();
    Settings::SaveWindowPosition(kSection, *this);
    Tools.reset();
    Editor.reset();
    QDialog::done(result);
}

std::optional<FindMacroResult> ShowFindMacro(const ToolShelfPtr& tools, const MacroEnginePtr& editor, QWidget* parent) {
    frmFindMacro dialog(parent);
    dialog.Tools = tools;
    dialog.Editor = editor;
    dialogs::dialogService().runModal(dialog);
    // The result is returned only after a close by Run.
    if (!dialog.OK) return std::nullopt;
    return FindMacroResult{dialog.SelectedTool, dialog.ToolSetFile, dialog.LoadToolSet};
}

}  // namespace options
