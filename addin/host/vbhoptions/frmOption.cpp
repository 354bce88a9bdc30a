/*
 * An options dialog for the add-in's paths, check boxes and the two lists, stored through
 * Settings. The fields are filled from Settings when the dialog is built. OK writes every field
 * back, then reloads the tool shelf only when the tool-set folder or permanent tool set changed.
 * The folder buttons reuse the frmDirSel the caller passes in, and the permanent tool set is
 * chosen through the file-open service. The window position is restored on the first show and
 * saved on every close, and both F1 and Help open help topic 12.
 */
#include "addin/host/vbhoptions/frmOption.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/vbhsettings/Settings.h"
#include "common/vbhsettings/Utility.h"
#include "common/vbhsettings/window_position.h"
#include "addin/host/vbhoptions/dialog_layout.h"
#include "addin/host/vbhoptions/options_messages.h"
#include "automation/error.h"
#include "vbrt/cp1252.h"
#include "vbfs/native_path.h"

namespace options {
namespace {

constexpr const char* kPositionSection = "Options Window";
constexpr int kHelpContext = 12;

void setList(QComboBox* list, int16_t position) {
    // A stored position outside the list shows no choice; OK then writes
    // what the user picks, or -1 as the list reports it.
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

}  // namespace

frmOption::frmOption(frmDirSel& picker, QWidget* parent) : QDialog(parent), picker_(picker) {
    setObjectName("frmOption");
    giveAddInHelpTopic(this, kHelpContext);
    setWindowTitle("Options");

    // Builds a text field and its "..." button. The button is not auto-default, so focusing it
    // does not make it the default button.
    auto field = [this](QLineEdit*& edit, QPushButton*& button, const char* editName, const char* buttonName) {
        edit = new QLineEdit(this);
        edit->setObjectName(editName);
        button = new QPushButton("...", this);
        button->setObjectName(buttonName);
        button->setAutoDefault(false);
        button->setFixedWidth(32);
    };
    field(txtTSPath_, cmdTSPath_, "txtTSPath", "cmdTSPath");
    field(txtMacroPath_, cmdMacroPath_, "txtMacroPath", "cmdMacroPath");
    field(txtPTS_, cmdPTS_, "txtPTS", "cmdPTS");
    cboMacErr_ = new QComboBox(this);
    cboMacErr_->setObjectName("cboMacErr");
    cboMacErr_->addItems({"Standard", "Debug"});
    cboMacroEditor_ = new QComboBox(this);
    cboMacroEditor_->setObjectName("cboMacroEditor");
    cboMacroEditor_->addItems({"Prompt for choice", "In-process", "Out-of-process"});
    chkVBEvents_ = new QCheckBox("Enable VB event handlers", this);
    chkVBEvents_->setObjectName("chkVBEvents");
    chkDonTLoadOnVBStartUp_ = new QCheckBox("Don't load on VB start up", this);
    chkDonTLoadOnVBStartUp_->setObjectName("chkDonTLoadOnVBStartUp");
    chkAllowRunOutOfProcess_ = new QCheckBox("Allow macros to run out of process", this);
    chkAllowRunOutOfProcess_->setObjectName("chkAllowRunOutOfProcess");
    cmdOK_ = new QPushButton("OK", this);
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdHelp_ = new QPushButton("&Help", this);

    auto* grid = new QGridLayout;
    int row = 0;
    // Each field takes two grid rows: its caption across all three columns, then the edit across
    // two columns and the button in the third.
    auto addField = [&](const char* label, QLineEdit* edit, QPushButton* button) {
        auto* caption = new QLabel(vbrt::fromCp1252(label), this);
        caption->setBuddy(edit);
        // The accessible names come from the caption without its colon. For example, "Tool set
        // path:" gives "Tool set path" for the edit and "Choose tool set path" for the button.
        const QString name = vbrt::fromCp1252(label).remove(':');
        edit->setAccessibleName(name);
        button->setAccessibleName("Choose " + name.toLower());
        grid->addWidget(caption, row++, 0, 1, 3);
        grid->addWidget(edit, row, 0, 1, 2);
        grid->addWidget(button, row++, 2);
    };
    addField("Tool set path:", txtTSPath_, cmdTSPath_);
    addField("Macro path:", txtMacroPath_, cmdMacroPath_);
    addField("Permanent tool set:", txtPTS_, cmdPTS_);
    // Each list is named by its label, for a screen reader.
    auto* runMode = new QLabel("Macro run mode:", this);
    runMode->setBuddy(cboMacErr_);
    grid->addWidget(runMode, row, 0);
    grid->addWidget(cboMacErr_, row++, 1, 1, 2);
    auto* bringUp = new QLabel("Bring up macro editor:", this);
    bringUp->setBuddy(cboMacroEditor_);
    grid->addWidget(bringUp, row, 0);
    grid->addWidget(cboMacroEditor_, row++, 1, 1, 2);
    grid->addWidget(chkVBEvents_, row++, 0, 1, 3, Qt::AlignLeft);
    grid->addWidget(chkDonTLoadOnVBStartUp_, row++, 0, 1, 3, Qt::AlignLeft);
    grid->addWidget(chkAllowRunOutOfProcess_, row++, 0, 1, 3, Qt::AlignLeft);
    grid->setColumnMinimumWidth(0, 140);
    grid->setColumnMinimumWidth(1, 200);

    layOutWithButtonColumn(*this, grid, {cmdOK_, cmdCancel_, cmdHelp_});

    connect(cmdTSPath_, &QPushButton::clicked, this, [this] { pickFolder("Select Tool Set Directory", txtTSPath_); });
    connect(cmdMacroPath_, &QPushButton::clicked, this,
            [this] { pickFolder("Select Macro Directory", txtMacroPath_); });
    connect(cmdPTS_, &QPushButton::clicked, this, [this] { cmdPTS_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdHelp_, &QPushButton::clicked, this, [this] { showAddInHelp(this, kHelpContext); });

    fillFromSettings();
}

void frmOption::fillFromSettings() {
    txtTSPath_->setText(vbfs::qtName(Settings::ToolsetPath()));
    txtMacroPath_->setText(vbfs::qtName(Settings::MacroPath()));
    txtPTS_->setText(vbfs::qtName(Settings::PermanentToolSet()));
    chkVBEvents_->setChecked(Settings::VBEventsEnabled());
    chkDonTLoadOnVBStartUp_->setChecked(Settings::DontLoadOnStartUp());
    chkAllowRunOutOfProcess_->setChecked(Settings::RunOutOfProcess());
    setList(cboMacErr_, Settings::MacroMode());
    setList(cboMacroEditor_, Settings::MacroEditorChoice());
}

void frmOption::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The position is restored on the first show only, so a later re-show does not move the
    // window.
    if (placed_) return;
    placed_ = true;
    Settings::RestoreWindowPosition(kPositionSection, *this, false);
}

void frmOption::pickFolder(const char* caption, QLineEdit* field) {
    picker_.Caption(caption);
    // The picker starts at the field's current text. Only an OK choice writes back to the field,
    // so a cancel leaves it unchanged.
    picker_.InitialPath(vbfs::suiteTextFromQt(field->text()));
    dialogs::dialogService().runModal(picker_);
    if (picker_.OK()) field->setText(vbfs::qtName(picker_.Path()));
}

void frmOption::cmdPTS_Click() {
    dialogs::FileRequest request;
    request.title = "Select Permanent Tool Set";
    request.fileName = vbfs::suiteTextFromQt(txtPTS_->text());
    // Beside the permanent tool set, else in the tool-set folder.
    request.initialFolder = Utility::DirectoryPart(request.fileName);
    // With no folder in the current file name, the chooser starts in the tool-set path typed in
    // the dialog, not the one saved in Settings.
    if (request.initialFolder.empty()) request.initialFolder = vbfs::suiteTextFromQt(txtTSPath_->text());
    request.filter = "Tool Sets (kst)|*.kst";
    request.defaultExtension = "kst";
    // A cancel does nothing; a dialog that fails says why.
    try {
        if (std::optional<std::string> chosen = dialogs::dialogService().chooseFileToOpen(this, request))
            txtPTS_->setText(vbfs::qtName(*chosen));
    } catch (const automation::Error& e) {
        showMessage(this, e.description());
    }
}

void frmOption::cmdOK_Click() {
    // The old values are read before the writes below, so the check at the end can tell whether
    // either of them changed.
    const std::string folder = Settings::ToolsetPath();
    const std::string permanent = Settings::PermanentToolSet();
    Settings::ToolsetPath(vbfs::suiteTextFromQt(txtTSPath_->text()));
    Settings::MacroPath(vbfs::suiteTextFromQt(txtMacroPath_->text()));
    Settings::PermanentToolSet(vbfs::suiteTextFromQt(txtPTS_->text()));
    // Any state other than unchecked counts as on.
    Settings::VBEventsEnabled(chkVBEvents_->checkState() != Qt::Unchecked);
    Settings::DontLoadOnStartUp(chkDonTLoadOnVBStartUp_->checkState() != Qt::Unchecked);
    Settings::RunOutOfProcess(chkAllowRunOutOfProcess_->checkState() != Qt::Unchecked);
    // A list with no choice stores -1.
    Settings::MacroMode(static_cast<int16_t>(cboMacErr_->currentIndex()));
    Settings::MacroEditorChoice(static_cast<int16_t>(cboMacroEditor_->currentIndex()));
    // The tool shelf is reloaded only when it is set and the tool-set folder or permanent tool set
    // changed. Set names load before the tools.
    if (Tools && (folder != Settings::ToolsetPath() || permanent != Settings::PermanentToolSet())) {
        Tools->LoadToolSetNames();
        Tools->ReloadTools();
    }
    accept();
}

void frmOption::done(int result) {
    // The position is saved on every close, both OK and Cancel.
    Settings::SaveWindowPosition(kPositionSection, *this);
    QDialog::done(result);
}

void frmOption::keyPressEvent(QKeyEvent* event) {
    // F1 opens the help topic and is not passed on to QDialog.
    if (event->key() == Qt::Key_F1) {
        showAddInHelp(this, kHelpContext);
        return;
    }
    QDialog::keyPressEvent(event);
}

// Runs the options dialog modally and returns nothing. Changes reach Settings only when OK is
// pressed.
void ShowOptionsDialog(frmDirSel& picker, const ToolShelfPtr& tools, QWidget* parent) {
    frmOption dialog(picker, parent);
    dialog.Tools = tools;
    dialogs::dialogService().runModal(dialog);
}

}  // namespace options
