/*
 * Walks a project's components and then the project itself, offering to save each one that is in
 * the old text format, was never saved, or is dirty. SaveVBProject drives the walk with a single
 * Record that carries an "All" choice and the latest don't-show-again flag from question to
 * question. A component returning false stops the run before the project is asked. Each question
 * first checks the remembered collection, then shows a prompt form through ask, and stores the
 * answer when the box was ticked. oldFormatFound_ is set in the component pass and read by
 * SmartSaveProject, which then offers a save even when the project is not dirty.
 */
#include "addin/macro/help/smart_save.h"

#include <fstream>

#include "automation/error.h"
#include "dialogs/dialog_service.h"
#include "vbrt/cp1252.h"
#include "vbfs/native_path.h"

namespace macrohelp {

using automation::Variant;

namespace {

constexpr const char* kTitle = "Smart Save";
constexpr int kYesNoQuestion = vbrt::msgbox::kYesNo + vbrt::msgbox::kQuestion;
constexpr int kYesNoCancelQuestion = vbrt::msgbox::kYesNoCancel + vbrt::msgbox::kQuestion;

// This is the extension offered in the Save As dialog for a new component. An unlisted type gets
// "", so the dialog offers no default extension.
std::string defaultExtension(int type) {
    switch (type) {
    case ide::vbext_ct_StdModule: return "bas";
    case ide::vbext_ct_ClassModule: return "cls";
    case ide::vbext_ct_MSForm:
    case ide::vbext_ct_VBForm:
    case ide::vbext_ct_VBMDIForm: return "frm";
    case ide::vbext_ct_ResFile: return "res";
    // A user control is offered the property page's extension, as it
    // always was; the user can type another.
    case ide::vbext_ct_PropPage:
    case ide::vbext_ct_UserControl: return "pag";
    case ide::vbext_ct_DocObject: return "dob";
    case ide::vbext_ct_ActiveXDesigner: return "dsr";
    default: return "";
    }
}

// For example, ("DontShowAgain", "Component", "Dirty", "p.vbp") gives "DontShowAgain For Component
// Dirty - p.vbp".
std::string keyOf(const char* prefix, const std::string& scope, const std::string& category,
                  const std::string& projectFile) {
    return std::string(prefix) + " For " + scope + " " + category + " - " + projectFile;
}

}  // namespace

// Compares exactly 12 bytes, which is why "VERSION 1.0 " keeps its trailing space. Any other
// 12-byte start, for example "VERSION 3.00", counts as old.
bool isOldFormatText(std::string_view head) {
    if (head.size() < 12) return false;
    head = head.substr(0, 12);
    return head != "VERSION 5.00" && head != "VERSION 4.00" && head != "VERSION 1.0 " && head != "Attribute VB";
}

bool IsOldFormatFile(const std::string& fileName) {
    // Binary mode reads the first bytes exactly as they are on disk.
    std::ifstream in(vbfs::nativePath(fileName).fsPath(), std::ios::binary);
    if (!in) return false;
    char head[12];
    in.read(head, sizeof head);
    // gcount is the number of bytes actually read. A file shorter than 12 bytes gives a short
    // view, which isOldFormatText rejects.
    return isOldFormatText(std::string_view(head, static_cast<std::size_t>(in.gcount())));
}

SmartSave::SmartSave(std::function<automation::CollectionPtr()> remembered) : remembered_(std::move(remembered)) {}

bool SmartSave::SaveVBProject(const ide::ProjectPtr& project) {
    if (!project) automation::raise(91, "ksMacroHelp");
    // Reset for each run, because the component pass sets this flag and the project pass reads it.
    oldFormatFound_ = false;
    // One Record serves the whole run. A "Y&es All" or "No &All" given for one component also
    // answers the rest, and the project too when it was never saved.
    Record record;
    // A copy: a save may rename components, never add or drop them.
    const auto components = project->VBComponents()->items();
    for (const auto& component : components)
        if (!SmartSaveComponent(component, record)) return false;
    return SmartSaveProject(project, record);
}

// Returns 0 in four cases: the flag key is missing, the flag is false, the choice key is missing,
// or reading either value throws. A 0 makes the caller ask the user.
int SmartSave::rememberedAnswer(const std::string& scope, const std::string& category, const std::string& projectFile) {
    auto store = remembered_();
    auto flag = store->find(keyOf("DontShowAgain", scope, category, projectFile));
    if (!flag) return 0;
    int answer = 0;
    automation::ignoringErrors([&] {
        if (!flag->toBool()) return;
        auto choice = store->find(keyOf("DontShowAgainChoice", scope, category, projectFile));
        if (choice) answer = choice->toInteger();
    });
    return answer;
}

void SmartSave::remember(const std::string& scope, const std::string& category, const std::string& projectFile,
                         int answer) {
    auto store = remembered_();
    const std::string flagKey = keyOf("DontShowAgain", scope, category, projectFile);
    const std::string choiceKey = keyOf("DontShowAgainChoice", scope, category, projectFile);
    // Both keys are cleared before adding, so each one holds only the latest answer.
    for (const auto& key : {flagKey, choiceKey})
        if (store->containsKey(key)) store->Remove(Variant(key));
    store->Add(Variant(true), Variant(flagKey));
    // The stored value is the message-box answer (6, 7 or 2), not the button index. A remembered
    // Cancel is 2, which is nonzero, so later runs replay it without asking.
    store->Add(Variant(int16_t(answer)), Variant(choiceKey));
}

bool SmartSave::askContinue(ide::VBE& root, const std::string& text) {
    // Only Yes goes on; No, or a closed box, stops the run.
    return root.prompter().message(text + "\r\nWould you like to continue?", kTitle, kYesNoQuestion) == kAnswerYes;
}

// Returns true to go on to the next component and false to stop the whole run.
bool SmartSave::SmartSaveComponent(const ide::ComponentPtr& component, Record& record) {
    // The order matters: Old, New and Dirty index names[] and questions[] below, while Clean
    // returns before any lookup.
    enum Category { Old, New, Dirty, Clean };
    Category category = Clean;
    std::string name, file, projectFile;
    int type = 0;
    automation::ignoringErrors([&] { name = component->Name(); });
    automation::ignoringErrors([&] { type = component->Type(); });
    // The returned flag tells whether FileNames(1) succeeded, as distinct from succeeding with "".
    const bool fileKnown = automation::ignoringErrors([&] { file = component->FileNames(1); });
    // A component whose file cannot be told has nothing to save.
    if (!fileKnown) return true;
    automation::ignoringErrors([&] { projectFile = component->Collection()->Parent()->FileName(); });
    bool dirty = false;
    automation::ignoringErrors([&] { dirty = component->IsDirty(); });
    // Only standard modules and forms are checked for the old header, and an old file wins over
    // being dirty. An empty name skips the file check and becomes New.
    if ((type == ide::vbext_ct_StdModule || type == ide::vbext_ct_MSForm || type == ide::vbext_ct_VBForm) &&
        !file.empty() && IsOldFormatFile(file)) {
        category = Old;
        oldFormatFound_ = true;
    } else if (file.empty()) {
        category = New;
    } else if (dirty) {
        category = Dirty;
    }
    if (category == Clean) return true;

    static const char* const names[] = {"VB3", "New", "Dirty"};
    static const char* const questions[] = {
        " is in VB3 format and must be should be saved to convert it to VB5 format.  Would you like to save now?",
        " has not been saved to file.  Would you like to save now?", " is dirty.  Would you like to save now?"};
    // An unsaved project has an empty projectFile, so the key then ends in " - ".
    int answer = rememberedAnswer("Component", names[category], projectFile);
    if (answer == 0) {
        answer = AskYesNoCancelAll("Component " + name + questions[category], kTitle, record);
        if (record.dontShowAgain) remember("Component", names[category], projectFile, answer);
    }
    // No skips this component only. Cancel and every other answer stop the run.
    if (answer == kAnswerNo) return true;
    if (answer != kAnswerYes) return false;

    std::string target = file;
    if (category == New) {
        // The component's name is offered as the file name, with no initial folder. An empty
        // result is treated as cancel.
        target = ShowSaveDialog(name, defaultExtension(type), "", "Save Component");
        if (target.empty()) return false;
    }
    automation::ignoringErrors([&] { component->SaveAs(target); });
    bool stillDirty = false;
    // SaveAs errors are swallowed, so success is judged afterwards: a component that is still
    // dirty, or still has no file name, counts as unsaved.
    automation::ignoringErrors([&] { stillDirty = component->IsDirty() || component->FileNames(1).empty(); });
    if (!stillDirty) return true;
    auto root = component->vbe();
    // Without a VBE to prompt through, a failed save stops the run.
    return root && askContinue(*root, "Unable to save component " + name + " to file name " + target);
}

bool SmartSave::SmartSaveProject(const ide::ProjectPtr& project, Record& record) {
    std::string name, file;
    bool dirty = false;
    automation::ignoringErrors([&] { name = project->Name(); });
    automation::ignoringErrors([&] { file = project->FileName(); });
    automation::ignoringErrors([&] { dirty = project->IsDirty(); });
    auto checkSaved = [&](const std::string& target) {
        bool stillDirty = false;
        automation::ignoringErrors([&] { stillDirty = project->IsDirty() || project->FileName().empty(); });
        if (!stillDirty) return true;
        auto root = project->vbe();
        return root && askContinue(*root, "Unable to save project " + name + " to file " + target);
    };

    if (file.empty()) {
        // file is empty here, so every unsaved project shares the key ending "New - ".
        int answer = rememberedAnswer("Project", "New", file);
        if (answer == 0) {
            answer = AskYesNoCancelAll(
                "The project " + name + " has not been saved to file.  Would you like to save now?", kTitle, record);
            if (record.dontShowAgain) remember("Project", "New", file, answer);
        }
        // Unlike for a component, No stops the run here, just as Cancel does.
        if (answer != kAnswerYes) return false;
        std::string target = ShowSaveDialog(name, "vbp", "", "Save Project");
        if (target.empty()) return false;
        automation::ignoringErrors([&] { project->SaveAs(target); });
        return checkSaved(target);
    }
    // Nothing to ask when the project is clean and no component was in the old format.
    if (!dirty && !oldFormatFound_) return true;

    const std::string category = oldFormatFound_ ? "VB3" : "Dirty";
    int answer = rememberedAnswer("Project", category, file);
    if (answer == 0) {
        const std::string message =
            oldFormatFound_
                ? "Project " + name + " is in VB3 format and needs to be saved.  Would you like to save now?"
                : "Project " + name + " is dirty.  Would you like to save now?";
        // The two-button form never consults record.all, so an earlier "All" answer does not cover
        // this question.
        answer = AskYesNoCancel(message, kTitle, record);
        if (record.dontShowAgain) remember("Project", category, file, answer);
    }
    if (answer == kAnswerNo) return true;
    if (answer != kAnswerYes) return false;
    automation::ignoringErrors([&] { project->SaveAs(file); });
    return checkSaved(file);
}

int SmartSave::ask(PromptForm& form, const std::string& message, const std::string& title, Record& record) {
    form.setWindowTitle(vbrt::fromCp1252(title));
    form.setMessage(message);
    // When no one can answer a form, the same question becomes a Yes/No/Cancel message box.
    if (dialogs::dialogService().formsAnswered()) {
        dialogs::dialogService().runModal(form);
    } else {
        // The first button of its kind: "&Yes" is 1 on both forms, "&No" 2 or 3.
        const int answer = dialogs::dialogService().message(nullptr, message, title, kYesNoCancelQuestion);
        // Only frmYesNoCancelAll has a button with index 4.
        const bool all = form.cmdChoice(4) != nullptr;
        // For example, No on the All form maps to 3, which AskYesNoCancelAll turns into kAnswerNo.
        // Cancel, or any other answer, maps to 0.
        form.setAnswer(answer == kAnswerYes ? 1 : answer == kAnswerNo ? (all ? 3 : 2) : 0);
        // The message box has no check box, so this path never remembers an answer.
        form.setDontShowAgain(false);
    }
    record.dontShowAgain = form.DontShowAgain();
    return form.Answer();
}

int SmartSave::AskYesNoCancelAll(const std::string& message, const std::string& title, Record& record) {
    // After an "All" answer, every later question in this run returns the stored choice without
    // showing a form.
    if (record.all) return record.choice;
    frmYesNoCancelAll form;
    switch (ask(form, message, title, record)) {
    case 1: record.all = false; return kAnswerYes;
    case 2:
        record.choice = kAnswerYes;
        record.all = true;
        return kAnswerYes;
    case 3: record.all = false; return kAnswerNo;
    case 4:
        record.choice = kAnswerNo;
        record.all = true;
        return kAnswerNo;
    default: record.all = false; return kAnswerCancel;
    }
}

int SmartSave::AskYesNoCancel(const std::string& message, const std::string& title, Record& record) {
    frmYesNoCancel form;
    switch (ask(form, message, title, record)) {
    // Indexes 1, 2 and 0 match frmYesNoCancel's button list.
    case 1: return kAnswerYes;
    case 2: return kAnswerNo;
    default: return kAnswerCancel;
    }
}

std::string SmartSave::ShowSaveDialog(const std::string& fileName, const std::string& defaultExtension,
                                      const std::string& initialFolder, const std::string& title) {
    frmDialog form;
    CommonDialog& dialog = form.Dialog();
    dialog.DialogTitle = title;
    dialog.DefaultExt = defaultExtension;
    dialog.FileName = fileName;
    dialog.InitDir = initialFolder;
    // In the header's terms, 10 is 2 plus 8: prompt before overwriting and keep the current
    // folder. ShowSave passes on only the 2.
    dialog.Flags = 10;
    // Cancelled or failed alike: no path.
    std::string path;
    // An exception from the dialog leaves path empty, which callers treat as a cancel.
    automation::ignoringErrors([&] { path = form.ShowSave(); });
    return path;
}

}  // namespace macrohelp
