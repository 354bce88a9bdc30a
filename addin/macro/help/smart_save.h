// Smart Save: before work that needs a project's files on disk, walk its
// components and then the project, and offer to save each one that is in
// the old VB3 text format, was never saved or has unsaved changes. Answers
// can cover the rest of one run ("Y&es All", "No &All") or be remembered
// per project, scope and category in the helper's global collection under
// "DontShowAgain For <scope> <category> - <project file>" and
// "DontShowAgainChoice For ..." for as long as that collection lives.
// Saving goes through the IDE model's SaveAs; the failure box goes through
// the IDE's prompter. The prompt forms and the Save As dialog go through the
// dialog service; where nobody can answer a form (a run without a screen)
// each question is a Yes/No/Cancel message box instead, which such a run
// answers on standard error with Yes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "automation/collection.h"
#include "ide/model.h"
#include "addin/macro/help/save_prompt_forms.h"

namespace macrohelp {

// Message-box answers.
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// True when the first 12 bytes of a form or module file are not one of the
// VB4/VB5 headers; a text shorter than that is not taken for the old format.
bool isOldFormatText(std::string_view head);
// The same for a file; a file that cannot be read is not in the old format.
bool IsOldFormatFile(const std::string& fileName);

class SmartSave {
public:
    // `remembered` gives the global collection (created on first use).
    explicit SmartSave(std::function<automation::CollectionPtr()> remembered);

    // True when the run went through; false when the user cancelled or
    // chose not to go on after a save that did not take.
    bool SaveVBProject(const ide::ProjectPtr& project);

private:
    struct Record {
        bool all = false;
        int choice = 0;
        bool dontShowAgain = false;
    };
    bool SmartSaveComponent(const ide::ComponentPtr& component, Record& record);
    bool SmartSaveProject(const ide::ProjectPtr& project, Record& record);
    // Shows the form with its caption and message; the button's index.
    int ask(PromptForm& form, const std::string& message, const std::string& title, Record& record);
    int AskYesNoCancel(const std::string& message, const std::string& title, Record& record);
    int AskYesNoCancelAll(const std::string& message, const std::string& title, Record& record);
    std::string ShowSaveDialog(const std::string& fileName, const std::string& defaultExtension,
                               const std::string& initialFolder, const std::string& title);
    // The remembered answer of a category, or 0 when none is.
    int rememberedAnswer(const std::string& scope, const std::string& category, const std::string& projectFile);
    void remember(const std::string& scope, const std::string& category, const std::string& projectFile, int answer);
    // Yes (6) to go on after a save that left unsaved changes.
    bool askContinue(ide::VBE& root, const std::string& text);

    std::function<automation::CollectionPtr()> remembered_;
    bool oldFormatFound_ = false;
};

}  // namespace macrohelp
