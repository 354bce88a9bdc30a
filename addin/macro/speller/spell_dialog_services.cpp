#include "addin/macro/speller/spell_dialog_services.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "addin/macro/speller/frmSpellCheck.h"
#include "common/vbhsettings/App.h"
#include "dialogs/dialog_service.h"
#include "dialogs/help_window.h"
#include "vbprofile/folders.h"
#include "vbspell/check_control.h"
#include "vbspell/error.h"
#include "vbrt/cp1252.h"

namespace {

constexpr const char* kAppTitle = "VB Halvornex";
// The spell checker's page on its options.
constexpr int kOptionsHelpContext = 4;

// The checker's options: the standard dictionaries it uses, and the custom
// dictionaries, which the user can add (an existing word list or a new
// file) and remove.
class SpellOptionsDialog : public QDialog {
public:
    SpellOptionsDialog(QWidget* parent, spell::CheckControl& control) : QDialog(parent), control_(control) {
        setObjectName("SpellOptions");
        setWindowTitle("Spelling Options");
        dialogs::setHelpTopic(this, App::Path() + "/" + frmSpellCheck::kHelpFile, kOptionsHelpContext, kAppTitle);
        standard_ = new QListWidget(this);
        custom_ = new QListWidget(this);
        auto* add = new QPushButton("&Add...", this);
        auto* remove = new QPushButton("&Remove", this);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
        standard_->setFixedHeight(64);
        custom_->setFixedHeight(110);
        setMinimumWidth(440);
        auto* grid = new QGridLayout(this);
        // Each list is named by its label, for a screen reader, and its
        // label's access key goes to it.
        auto* standardLabel = new QLabel("&Standard dictionaries:", this);
        standardLabel->setBuddy(standard_);
        standard_->setAccessibleName("Standard dictionaries");
        auto* customLabel = new QLabel("&Custom dictionaries:", this);
        customLabel->setBuddy(custom_);
        custom_->setAccessibleName("Custom dictionaries");
        grid->addWidget(standardLabel, 0, 0);
        grid->addWidget(standard_, 1, 0, 1, 2);
        grid->addWidget(customLabel, 2, 0);
        grid->addWidget(custom_, 3, 0, 2, 1);
        grid->addWidget(add, 3, 1);
        grid->addWidget(remove, 4, 1, Qt::AlignTop);
        grid->addWidget(buttons, 5, 0, 1, 2);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(add, &QPushButton::clicked, this, [this] { addCustom(); });
        connect(remove, &QPushButton::clicked, this, [this] {
            control_.removeCustom(custom_->currentRow() + 1);
            fill();
        });
        fill();
    }

private:
    void fill() {
        standard_->clear();
        for (int n = 1; n <= control_.standardCount(); ++n)
            standard_->addItem(vbrt::fromCp1252(control_.standardName(n)));
        custom_->clear();
        for (int n = 1; n <= control_.customCount(); ++n) custom_->addItem(vbrt::fromCp1252(control_.customName(n)));
    }
    // An existing word list is used as it is, a new name starts an empty
    // one: nothing is overwritten, so nothing is asked.
    void addCustom() {
        dialogs::FileRequest request;
        request.title = "Custom Dictionary";
        request.initialFolder = profile::settingsFolder().value_or(std::string());
        request.filter = "Word lists (*.dic *.txt)|*.dic;*.txt|All files (*)|*";
        request.defaultExtension = "dic";
        request.askBeforeOverwriting = false;
        const std::optional<std::string> chosen = dialogs::dialogService().chooseFileToSave(this, request);
        if (!chosen) return;
        try {
            control_.useCustom(*chosen);
        } catch (const spell::Error& e) {
            dialogs::dialogService().message(this, e.what(), kAppTitle, vbrt::msgbox::kExclamation);
        }
        fill();
    }

    spell::CheckControl& control_;
    QListWidget* standard_;
    QListWidget* custom_;
};

}  // namespace

void showSpellMessage(QWidget* parent, const std::string& text) {
    dialogs::dialogService().message(parent, text, kAppTitle, vbrt::msgbox::kInformation);
}

void SpellDialogServices::showOptions(QWidget* parent, spell::CheckControl& control) {
    SpellOptionsDialog dialog(parent, control);
    dialogs::dialogService().runModal(dialog);
}
