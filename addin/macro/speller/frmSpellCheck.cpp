/*
 * Builds and drives the Spell Check dialog around the spell::CheckControl held in CheckControl,
 * which must be set before Form_Load or any button is used. Form_Load fills the fields from the
 * control's current word and selects that word in the shown text. Buttons that end the dialog
 * record a result code or action on the control, then accept. Cancel and reject record kCancelled,
 * and every ending passes through done, which saves the window position and drops CheckControl.
 * Custom dictionaries are reached through the control, and the options dialog through the
 * SpellDialogServices given to the constructor.
 */
#include "addin/macro/speller/frmSpellCheck.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QVBoxLayout>

#include "common/vbhsettings/App.h"
#include "common/vbhsettings/window_position.h"
#include "dialogs/dialog_service.h"
#include "vbspell/check_control.h"
#include "vbspell/error.h"
#include "vbrt/cp1252.h"

namespace {

constexpr const char* kNoSuggestions = "[No suggestions]";

// Captions are decoded from Windows-1252. Turning autoDefault off stops a button from becoming the
// dialog's default when it takes focus.
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(vbrt::fromCp1252(caption), parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QLabel* label(QWidget* parent, const char* name, const char* caption) {
    auto* l = new QLabel(vbrt::fromCp1252(caption), parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

frmSpellCheck::frmSpellCheck(std::shared_ptr<SpellDialogServices> services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
    setObjectName("frmSpellCheck");
    setWindowTitle("Spell Check");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lblDescription = label(this, "lblDescription", "Text being spellchecked:");
    txtSpellcheck = new QPlainTextEdit(this);
    txtSpellcheck->setObjectName("txtSpellcheck");
    txtSpellcheck->setReadOnly(true);
    txtSpellcheck->setFixedHeight(72);
    auto* Label2 = label(this, "Label2", "Not Found:");
    Misspell = new QLineEdit(this);
    Misspell->setObjectName("Misspell");
    auto* Label3 = label(this, "Label3", "Replace With:");
    ReplaceWith = new QLineEdit(this);
    ReplaceWith->setObjectName("ReplaceWith");
    SuggestList = new QListWidget(this);
    SuggestList->setObjectName("SuggestList");
    Customs = new QComboBox(this);
    Customs->setObjectName("Customs");
    // Each box is named by its label, for a screen reader; those without
    // one by what they hold.
    lblDescription->setBuddy(txtSpellcheck);
    Label2->setBuddy(Misspell);
    Label3->setBuddy(ReplaceWith);
    SuggestList->setAccessibleName("Suggested words");
    Customs->setAccessibleName("Custom dictionary");

    Ignore = button(this, "Ignore", "&Ignore");
    IgnoreAll = button(this, "IgnoreAll", "I&gnore All");
    Replace = button(this, "Replace", "&Replace");
    ReplaceAll = button(this, "ReplaceAll", "R&eplace All");
    Confirm = button(this, "Confirm", "Replace &Prompt");
    Suggestions = button(this, "Suggestions", "&Suggestions");
    RepSuggestions = button(this, "RepSuggestions", "S&uggestions");
    // Two buttons read "Suggestions": each is named by the word it looks up.
    Suggestions->setAccessibleName("Suggestions for the word not found");
    RepSuggestions->setAccessibleName("Suggestions for the replacement");
    AddTo = button(this, "AddTo", "&Add To Custom");
    Options = button(this, "Options", "&Options...");
    Cancel = button(this, "Cancel", "Cancel Spellcheck");

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    grid->addWidget(lblDescription, 0, 0, 1, 4);
    grid->addWidget(txtSpellcheck, 1, 0, 1, 4);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(Misspell, 2, 1);
    grid->addWidget(Suggestions, 2, 2);
    grid->addWidget(Label3, 3, 0);
    grid->addWidget(ReplaceWith, 3, 1);
    grid->addWidget(RepSuggestions, 3, 2);
    grid->addWidget(SuggestList, 4, 1, 4, 1);
    grid->addWidget(Customs, 8, 1);
    grid->addWidget(AddTo, 8, 2);
    auto* actions = new QVBoxLayout;
    // The five action buttons are stacked in column 2 beside the suggestion list, across rows
    // 4..7.
    for (QPushButton* b : {Ignore, IgnoreAll, Replace, ReplaceAll, Confirm}) actions->addWidget(b);
    actions->addStretch(1);
    grid->addLayout(actions, 4, 2, 4, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(Options);
    side->addStretch(1);
    side->addWidget(Cancel);
    // Options sits at the top and Cancel at the bottom of column 3, spanning rows 2..8.
    grid->addLayout(side, 2, 3, 7, 1);
    grid->setColumnMinimumWidth(1, 220);
    grid->setRowStretch(7, 1);
    // A fixed dialog border: the dialog keeps the size its controls need.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    SuggestList->setFixedHeight(110);

    connect(Ignore, &QPushButton::clicked, this, [this] {
        // Ignore records kNothingToReport as the result, while IgnoreAll sets the control's
        // IgnoreAll action instead.
        CheckControl->setResultCode(spell::CheckControl::kNothingToReport);
        accept();
    });
    connect(IgnoreAll, &QPushButton::clicked, this, [this] {
        CheckControl->setAction(spell::CheckControl::IgnoreAll);
        accept();
    });
    // Replace passes action 0, which leaves the control's action unchanged.
    connect(Replace, &QPushButton::clicked, this, [this] { replaceWord(0); });
    connect(ReplaceAll, &QPushButton::clicked, this, [this] { replaceWord(spell::CheckControl::ReplaceAll); });
    connect(Confirm, &QPushButton::clicked, this, [this] { replaceWord(spell::CheckControl::ReplaceWithPrompt); });
    connect(Suggestions, &QPushButton::clicked, this, [this] {
        // Each Suggestions button looks up the text of its own box. FillSuggest then lists the
        // results and puts the first one into ReplaceWith.
        CheckControl->suggestFor(vbrt::toCp1252(Misspell->text()));
        FillSuggest();
    });
    connect(RepSuggestions, &QPushButton::clicked, this, [this] {
        CheckControl->suggestFor(vbrt::toCp1252(ReplaceWith->text()));
        FillSuggest();
    });
    // A choice in the list, by mouse or by keys, becomes the replacement.
    connect(SuggestList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // The isEnabled check keeps the "[No suggestions]" placeholder out of ReplaceWith, since
        // FillSuggest disables the list while showing it. The null check covers clear(), which
        // leaves no current item.
        if (item && SuggestList->isEnabled()) ReplaceWith->setText(item->text());
    });
    connect(AddTo, &QPushButton::clicked, this, [this] { AddTo_Click(); });
    connect(Options, &QPushButton::clicked, this, [this] { Options_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { reject(); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // With a window context, F1 works from any control in the dialog.
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] { showHelp(); });
}

void frmSpellCheck::Form_Load() {
    if (!PromptDescription.empty()) lblDescription->setText(vbrt::fromCp1252(PromptDescription));
    adjustSize();  // centred at the size it will be shown with
    Settings::RestoreWindowPosition(kPositionSection, *this, false);
    spell::CheckControl& control = *CheckControl;
    Misspell->setText(vbrt::fromCp1252(control.word()));
    SuggestList->clear();
    ReplaceWith->clear();
    if (control.autoSuggest()) FillSuggest();
    // Runs after FillSuggest, so an offered replacement overrides the first suggestion. It applies
    // only for kReplacementOffered when the word flags contain a bit of mask 9, that is 1 or 8.
    if (control.resultCode() == spell::CheckControl::kReplacementOffered && (control.wordFlags() & 9) != 0)
        ReplaceWith->setText(vbrt::fromCp1252(control.replacement()));
    FillCustoms(false);
    txtSpellcheck->setPlainText(vbrt::fromCp1252(control.text()));
    // Uses wordStart as a character offset into the decoded text; this holds because Windows-1252
    // has one character per byte. For example, a three-byte word at 10 selects characters 10..13.
    QTextCursor cursor = txtSpellcheck->textCursor();
    cursor.setPosition(control.wordStart());
    cursor.setPosition(control.wordStart() + static_cast<int>(control.word().size()), QTextCursor::KeepAnchor);
    txtSpellcheck->setTextCursor(cursor);
}

void frmSpellCheck::FillSuggest() {
    const auto& suggestions = CheckControl->suggestions();
    SuggestList->clear();
    // The list is disabled and shows only the placeholder; ReplaceWith keeps its text.
    if (suggestions.empty()) {
        SuggestList->setEnabled(false);
        SuggestList->addItem(QLatin1String(kNoSuggestions));
        return;
    }
    for (const std::string& s : suggestions) SuggestList->addItem(vbrt::fromCp1252(s));
    SuggestList->setEnabled(true);
    SuggestList->setCurrentRow(0);
    ReplaceWith->setText(SuggestList->item(0)->text());
}

void frmSpellCheck::FillCustoms(bool afterOptions) {
    Customs->clear();
    // Custom dictionaries are numbered from 1, and only the offered ones are listed. So a combo
    // index need not equal n, which is why AddTo_Click matches by name.
    for (int n = 1; n <= CheckControl->customCount(); ++n)
        if (CheckControl->customOffered(n)) Customs->addItem(vbrt::fromCp1252(CheckControl->customName(n)));
    const bool any = Customs->count() > 0;
    if (any) Customs->setCurrentIndex(0);
    // On the first fill with dictionaries listed, only AddTo is enabled. After Options, or when
    // none are listed, both Customs and AddTo follow whether any are listed, so an empty list
    // disables both.
    if (any && !afterOptions) {
        AddTo->setEnabled(true);
        return;
    }
    Customs->setEnabled(any);
    AddTo->setEnabled(any);
}

void frmSpellCheck::replaceWord(int action) {
    const std::string replacement = vbrt::toCp1252(ReplaceWith->text());
    // The replacement must pass a lookup first. Any result other than kNothingToReport keeps the
    // dialog open with a message, so an unknown replacement word is refused.
    CheckControl->lookUp(replacement);
    if (CheckControl->resultCode() != spell::CheckControl::kNothingToReport) {
        showSpellMessage(this, "Replacement word not in dictionary");
        return;
    }
    CheckControl->setReplacement(replacement);
    if (action != 0) CheckControl->setAction(action);
    // The replacement and the optional action are set first, because applyReplacement acts on
    // them.
    CheckControl->applyReplacement();
    accept();
}

void frmSpellCheck::AddTo_Click() {
    const std::string chosen = vbrt::toCp1252(Customs->currentText());
    for (int n = 1; n <= CheckControl->customCount(); ++n) {
        // Takes the first custom dictionary whose name equals the combo text. If none matches,
        // nothing happens and the dialog stays open.
        if (CheckControl->customName(n) != chosen) continue;
        try {
            CheckControl->addToCustom(n);
        } catch (const spell::Error& e) {
            // The word stays unanswered; the user can pick another way.
            showError(e);
            return;
        }
        accept();
        return;
    }
}

void frmSpellCheck::Options_Click() {
    // The options dialog may change which dictionaries are offered, so the combo is refilled in
    // its after-options mode.
    services_->showOptions(this, *CheckControl);
    FillCustoms(true);
}

void frmSpellCheck::showHelp() {
    // Opens the help file that sits in the application folder.
    dialogs::dialogService().showHelp(this, App::Path() + "/" + kHelpFile, 3, "VB Halvornex");
}

void frmSpellCheck::showError(const std::exception& error) { showSpellMessage(this, error.what()); }

void frmSpellCheck::reject() {
    // Checks for null because done has already dropped CheckControl once the dialog has ended.
    if (CheckControl) CheckControl->setResultCode(spell::CheckControl::kCancelled);
    done(QDialog::Rejected);
}

void frmSpellCheck::done(int result) {
    // Saves the position on every ending, whether accepted or rejected, then drops CheckControl so
    // the dialog keeps no pointer to the control after unloading.
    Settings::SaveWindowPosition(kPositionSection, *this);
    CheckControl = nullptr;
    QDialog::done(result);
}
