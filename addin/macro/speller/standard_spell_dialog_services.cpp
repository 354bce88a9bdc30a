/*
 * Supplies a SpellDialogServices that uses Qt directly. Dialogs run modally with exec, messages go
 * to QMessageBox under the add-in's title, help only reports that it cannot be shown, and options
 * open SpellOptionsDialog. That dialog keeps a reference to the caller's check control and works
 * on it directly. fill rebuilds both lists from the control's 1-based counts, and Add and Remove
 * each call the control and then refill, so the lists follow the control's state.
 * standardSpellDialogServices hands out a new instance on each call.
 */
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "profile/folders.h"
#include "spell/check_control.h"
#include "spell/error.h"
#include "addin/macro/speller/spell_dialog_services.h"
#include "vbrt/cp1252.h"

namespace {

constexpr const char* kAppTitle = "VB Halvornex";

// The checker's options: the standard dictionaries it uses, and the custom
// dictionaries, which the user can add (an existing word list or a new
// file) and remove.
class SpellOptionsDialog : public QDialog {
public:
    // The widgets are children of the dialog, so Qt deletes them with it; the grid gives the
    // custom list two rows beside Add and Remove.
    SpellOptionsDialog(QWidget* parent, spell::CheckControl& control) : QDialog(parent), control_(control) {
        setWindowTitle("Spelling Options");
        standard_ = new QListWidget(this);
        custom_ = new QListWidget(this);
        auto* add = new QPushButton("&Add...", this);
        auto* remove = new QPushButton("&Remove", this);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
        standard_->setFixedHeight(64);
        custom_->setFixedHeight(110);
        setMinimumWidth(440);
        auto* grid = new QGridLayout(this);
        grid->addWidget(new QLabel("Standard dictionaries:", this), 0, 0);
        grid->addWidget(standard_, 1, 0, 1, 2);
        grid->addWidget(new QLabel("Custom dictionaries:", this), 2, 0);
        grid->addWidget(custom_, 3, 0, 2, 1);
        grid->addWidget(add, 3, 1);
        grid->addWidget(remove, 4, 1, Qt::AlignTop);
        grid->addWidget(buttons, 5, 0, 1, 2);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(add, &QPushButton::clicked, this, [this] { addCustom(); });
        connect(remove, &QPushButton::clicked, this, [this] {
            // currentRow is 0-based and -1 with no selection, so this gives the control's 1-based
            // index, or 0 when nothing is chosen.
            control_.removeCustom(custom_->currentRow() + 1);
            fill();
        });
        fill();
    }

private:
    // Clearing before refilling means calling it after every change cannot duplicate entries.
    void fill() {
        standard_->clear();
        for (int n = 1; n <= control_.standardCount(); ++n) standard_->addItem(vbrt::fromCp1252(control_.standardName(n)));
        custom_->clear();
        // Custom entries are file paths, so they are decoded with the local file-name encoding
        // instead of cp1252; addCustom encodes them back the same way.
        for (int n = 1; n <= control_.customCount(); ++n) custom_->addItem(QFile::decodeName(control_.customName(n).c_str()));
    }
    void addCustom() {
        QFileDialog dialog(this, "Custom Dictionary", QString::fromStdString(profile::settingsFolder()),
                           "Word lists (*.dic *.txt);;All files (*)");
        // A save dialog lets the user type a new name as well as pick an existing list, and the
        // option below stops an overwrite prompt for an existing file.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDefaultSuffix("dic");
        // Cancelling, or a dialog with no selected file, leaves the control and the lists
        // untouched.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
        try {
            control_.useCustom(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
        } catch (const spell::Error& e) {
            // An error from the control is shown, and the lists are still refilled below.
            QMessageBox::warning(this, kAppTitle, vbrt::fromCp1252(e.what()));
        }
        fill();
    }

    spell::CheckControl& control_;
    QListWidget* standard_;
    QListWidget* custom_;
};

class StandardServices : public SpellDialogServices {
public:
    void runModal(QDialog& dialog) override { dialog.exec(); }
    void showMessage(QWidget* parent, const std::string& text, const std::string& title) override {
        // An empty title falls back to the add-in title; both strings are converted from cp1252.
        QMessageBox::information(parent, vbrt::fromCp1252(title.empty() ? kAppTitle : title),
                                 vbrt::fromCp1252(text));
    }
    // Windows help files cannot be shown here; say so rather than fail quietly.
    void showHelp(QWidget* parent, const std::string& helpFile, int) override {
        // The empty title makes showMessage use the add-in title.
        showMessage(parent, "The help file \"" + helpFile + "\" cannot be shown on this system.", "");
    }
    void showOptions(QWidget* parent, spell::CheckControl& control) override {
        SpellOptionsDialog dialog(parent, control);
        dialog.exec();
    }
};

}  // namespace

// Each call makes a separate instance; none is shared.
std::shared_ptr<SpellDialogServices> standardSpellDialogServices() { return std::make_shared<StandardServices>(); }
