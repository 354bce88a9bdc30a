/*
 * Shows the search filter: two groups, each with a tick and an editable "Find what" box that
 * offers past searches kept in the settings. OK and Cancel both copy the ticked boxes' texts into
 * ToolSearch and ToolSetSearch, with an unticked one giving ""; only OK adds them to the
 * histories. showActive can prefill the boxes before a run, and done writes the window position
 * and both histories back on each close.
 */
#include "addin/host/vbhoptions/frmFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "addin/host/vbhtoolbox/toolbox_services.h"
#include "common/vbhsettings/Settings.h"
#include "common/vbhsettings/window_position.h"
#include "addin/host/vbhoptions/dialog_layout.h"
#include "vbrt/cp1252.h"

namespace options {
namespace {

constexpr const char* kSection = "Find Filter";
constexpr const char* kToolPrefix = "Tool Search";
constexpr const char* kToolSetPrefix = "Tool Set Search";

// Leaves the box empty instead of showing the first entry, which addItem would have made current.
void fillHistory(QComboBox* box, const CFileList& history) {
    for (const std::string& entry : history) box->addItem(vbrt::fromCp1252(entry));
    box->setCurrentIndex(-1);
    box->clearEditText();
}

}  // namespace

frmFilter::frmFilter(QWidget* parent) : QDialog(parent) {
    giveAddInHelpTopic(this, 31);
    setObjectName("frmFilter");
    setWindowTitle("Filter");
    // Builds one group and hands its tick, label and box back through the references; ticking
    // enables the label and box together.
    auto frame = [this](const char* name, const char* caption, QCheckBox*& check, QLabel*& label, QComboBox*& box) {
        auto* group = new QGroupBox(this);
        group->setObjectName(name);
        check = new QCheckBox(QLatin1String(caption), group);
        label = new QLabel("Find what:", group);
        box = new QComboBox(group);
        // Two boxes have the label "Find what:": each is named by where it
        // looks ("Find what in tool description").
        box->setAccessibleName(
            vbrt::fromCp1252(caption).replace(QStringLiteral("Look in"), QStringLiteral("Find what in")));
        label->setBuddy(box);
        box->setEditable(true);
        box->lineEdit()->setAccessibleName(box->accessibleName());
        // Typed text isn't added to the list on Enter; the list comes only from the stored
        // history.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(240);
        auto* grid = new QGridLayout(group);
        grid->addWidget(check, 0, 0, 1, 2);
        grid->addWidget(label, 1, 0);
        grid->addWidget(box, 1, 1);
        connect(check, &QCheckBox::toggled, this, [label, box](bool on) {
            label->setEnabled(on);
            box->setEnabled(on);
        });
        return group;
    };
    QGroupBox* toolFrame =
        frame("fraFraTool", "Look in tool description", chkLookInToolDescription_, lblFindWhat_[0], cboTool_);
    QGroupBox* toolSetFrame =
        frame("fraToolSet", "Look in tool set description", chkLookInToolSetDescription_, lblFindWhat_[1], cboToolSet_);
    chkLookInToolDescription_->setObjectName("chkLookInToolDescription");
    chkLookInToolSetDescription_->setObjectName("chkLookInToolSetDescription");
    cboTool_->setObjectName("cboTool");
    cboToolSet_->setObjectName("cboToolSet");
    cmdOK_ = new QPushButton("OK", this);
    cmdCancel_ = new QPushButton("Cancel", this);
    auto* frames = new QVBoxLayout;
    frames->addWidget(toolFrame);
    frames->addWidget(toolSetFrame);
    layOutWithButtonColumn(*this, frames, {cmdOK_, cmdCancel_});

    toolHistory_.Max(10);
    toolSetHistory_.Max(10);
    toolSetHistory_.Load(Settings::kAppName, kSection, kToolSetPrefix);
    fillHistory(cboToolSet_, toolSetHistory_);
    toolHistory_.Load(Settings::kAppName, kSection, kToolPrefix);
    fillHistory(cboTool_, toolHistory_);
    // Set both ways so that each pair of label and box follows its tick
    // from the start.
    chkLookInToolSetDescription_->setChecked(true);
    chkLookInToolSetDescription_->setChecked(false);
    chkLookInToolDescription_->setChecked(false);
    chkLookInToolDescription_->setChecked(true);

    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        takeSearches(true);
        OK = true;
        accept();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        // Cancel still takes the ticked texts but adds none of them to the histories.
        takeSearches(false);
        OK = false;
        reject();
    });
}

void frmFilter::takeSearches(bool remember) {
    auto take = [remember](QCheckBox* check, QComboBox* box, CFileList& history) {
        if (!check->isChecked()) return std::string();
        std::string text = vbrt::toCp1252(box->currentText());
        // An empty entry would end the stored list when it is read back.
        if (remember && !text.empty()) history.Add(text);
        return text;
    };
    ToolSearch = take(chkLookInToolDescription_, cboTool_, toolHistory_);
    ToolSetSearch = take(chkLookInToolSetDescription_, cboToolSet_, toolSetHistory_);
}

// A search of "*" leaves its box as it is; a tool set search other than "*" also ticks its group,
// while the tool group's tick stays as it stands.
void frmFilter::showActive(const std::string& toolSearch, const std::string& toolSetSearch) {
    if (toolSearch != "*") cboTool_->setEditText(vbrt::fromCp1252(toolSearch));
    if (toolSetSearch != "*") {
        chkLookInToolSetDescription_->setChecked(true);
        cboToolSet_->setEditText(vbrt::fromCp1252(toolSetSearch));
    }
}

void frmFilter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // placed_ is never cleared, so the position is restored and the focus set only on the dialog's
    // first show.
    if (placed_) return;
    placed_ = true;
    Settings::RestoreWindowPosition(kSection, *this, false);
    // The search is typed at once: the focus in "Find what", its text selected.
    cboTool_->setFocus(Qt::OtherFocusReason);
    if (cboTool_->lineEdit()) cboTool_->lineEdit()->selectAll();
}

void frmFilter::done(int result) {
    // Runs on every close, whether by OK, Cancel or Escape, so the position and both histories are
    // saved each time, including histories that did not change.
    Settings::SaveWindowPosition(kSection, *this);
    toolHistory_.Save(Settings::kAppName, kSection, kToolPrefix);
    toolSetHistory_.Save(Settings::kAppName, kSection, kToolSetPrefix);
    QDialog::done(result);
}

}  // namespace options
