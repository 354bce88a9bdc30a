// The shell as the program composes it (the main add-in with its macro
// facility and the where-used browser, both in the add-in list), in a
// private settings folder, on a small project written for the browser: a
// module with a user-defined type, two enumerations, a module-level array
// and a function named with "#", a class with a property, a module whose
// last line uses a constant, and a form with a control array and a control
// that the tab order never reaches.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UseTrace/Connect.h"
#include "UseTrace/frmAddIn.h"
#include "ide/model.h"
#include "ideshell/shell.h"
#include "testsupport/recording_dialog_service.h"
#include "testsupport/temp_dir.h"

namespace usetrace_test {

// Writes the browser's project into the folder: Browse.vbp and its files.
// Returns the project file's path.
// With `withAccentedModule`, a module "mCaf\xE9" as well.
std::string writeProject(const std::string& folder, bool withAccentedModule = false);
void writeFile(const std::string& path, const std::string& bytes);

class ShellSandbox {
public:
    // Writes the project and the settings, opens the shell on the project
    // and connects the add-ins marked in the list. With `listMain` false the
    // add-in list names only the browser; with `browserAtStartup` the
    // browser is loaded at start-up too. The project lies in the folder
    // `projectFolder` (named as the system names it) of the sandbox.
    explicit ShellSandbox(bool listMain = true, bool withAccentedModule = false, bool browserAtStartup = false,
                          const std::string& projectFolder = "project");
    ~ShellSandbox();

    // Nothing a test sets off opens a real dialog: the tool box's messages
    // and every other question are recorded here.
    testsupport::ScopedDialogService dialogs;
    std::string root;
    std::string projectFile;
    ide::VBEPtr vbe;
    std::shared_ptr<ide::RecordingPrompter> prompter = std::make_shared<ide::RecordingPrompter>();
    std::unique_ptr<ideshell::MainWindow> window;

    std::shared_ptr<ide::VBComponent> component(const std::string& name) const;
    // Shows the component's code window with text selected on one line
    // (columns as the code window counts them, end exclusive).
    ide::CodePanePtr select(const std::string& componentName, int line, int startColumn, int endColumn);
    // The same with the selection given by the text to select, its first
    // occurrence on the line.
    ide::CodePanePtr selectText(const std::string& componentName, int line, const std::string& text);
    // Brings the form's designer forward with these controls selected (by
    // name and index; -1 for a control outside an array).
    void selectControls(const std::string& formName, const std::vector<std::pair<std::string, int>>& controls);

    // Connects the browser through the add-in list's entry.
    std::shared_ptr<usetrace::Connect> connectBrowser();
    std::shared_ptr<usetrace::Connect> browser() const;
    usetrace::frmAddIn* form() const;
    // The list's rows, each with its six columns.
    std::vector<std::vector<std::string>> rows() const;
    std::string label() const;
    std::string description() const;
    // Clicks a button of the window by its object name.
    void click(const char* buttonName);
    // Messages shown since the last call, as "title|text".
    std::vector<std::string> takeMessages();

private:
    testsupport::TempDir dir_;
};

}  // namespace usetrace_test
