// frmSpellCheck, "Spell Check": the modal dialog for one word the check
// control cannot accept. The user ignores it (once or for the session),
// replaces it (once, everywhere, or asking at each further occurrence),
// adds it to a custom dictionary, or cancels the check. Each button that
// ends the dialog sets the control's result code or action first; closing
// the dialog otherwise counts as a cancel.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "addin/macro/speller/spell_dialog_services.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace spell {
class CheckControl;
}

class frmSpellCheck : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kPositionSection = "Spellcheck Dialog";
    static constexpr const char* kHelpFile = "Vspeller.hlp";

    explicit frmSpellCheck(std::shared_ptr<SpellDialogServices> services, QWidget* parent = nullptr);

    // Set before Form_Load; CheckControl is dropped when the dialog unloads.
    spell::CheckControl* CheckControl = nullptr;
    std::string PromptDescription;

    // Fills the dialog from the control's current word.
    void Form_Load();

    QLabel* lblDescription;
    QPlainTextEdit* txtSpellcheck;
    QLineEdit* Misspell;
    QLineEdit* ReplaceWith;
    QListWidget* SuggestList;
    QComboBox* Customs;
    QPushButton* Ignore;
    QPushButton* IgnoreAll;
    QPushButton* Replace;
    QPushButton* ReplaceAll;
    QPushButton* Confirm;
    QPushButton* Suggestions;
    QPushButton* RepSuggestions;
    QPushButton* AddTo;
    QPushButton* Options;
    QPushButton* Cancel;

    void done(int result) override;
    void reject() override;

private:
    void FillSuggest();
    void FillCustoms(bool afterOptions);
    void replaceWord(int action);
    void AddTo_Click();
    void Options_Click();
    void showHelp();
    void showError(const std::exception& error);

    std::shared_ptr<SpellDialogServices> services_;
};
