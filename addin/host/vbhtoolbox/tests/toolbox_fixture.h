// A sandbox for the tool box: a private folder with its own settings store,
// add-in list, program folder, tool-set and macro folders; recording
// services and dialogs; and a fake add-in object that records what the tool box asks of
// the IDE and the macro editors.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addin/host/vbhtoolbox/toolbox_connector.h"
#include "automation/error.h"
#include "addin/host/vbhtoolbox/dobMain.h"
#include "addin/host/vbhtoolbox/toolbox_services.h"
#include "testsupport/recording_dialog_service.h"
#include "testsupport/temp_dir.h"

class RecordingServices : public ToolBoxServices {
public:
    int beeps = 0;
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> textsOpened;
    std::vector<bool> waitCursor;
    QPoint cursor{-10000, -10000};
    bool failStart = false;

    void beep() override { ++beeps; }
    void start(const std::vector<std::string>& argv) override;
    void openTextFile(QWidget*, const std::string& path) override { textsOpened.push_back(path); }
    QPoint cursorPos() override { return cursor; }
    void setWaitCursor(bool on) override { waitCursor.push_back(on); }
};

class FakeHost;

// A macro engine of the fake host: its calls go into the host's list as
// "InProcess.Member args" or "OutOfProcess.Member args"; its state is the
// host's.
class FakeEngine : public MacroEngine {
public:
    FakeEngine(FakeHost& host, MacroEngine::Kind kind) : host_(host), kind_(kind) {}
    void Start() override { record("Start"); }
    void Quit() override { record("Quit"); }
    bool Started() const override;
    void RunFile(const std::string& path, int16_t mode, const std::string& commandLine) override;
    bool Running() const override;
    bool Paused() const override;
    void Stop() override { record("Stop"); }
    void Show() override {
        record("Show");
        failIfOutOfProcess();
    }
    void Activate() override {
        record("Activate");
        failIfOutOfProcess();
    }
    bool Busy() const override;
    bool CanActivate() const override;
    void Edit(const std::string& path) override {
        record("Edit " + path);
        failIfOutOfProcess();
    }

private:
    void record(const std::string& call) const;
    void failIfOutOfProcess() const;
    FakeHost& host_;
    MacroEngine::Kind kind_;
};

class FakeHost : public ToolBoxConnector {
public:
    FakeHost();
    std::shared_ptr<FakeEngine> inProcess = std::make_shared<FakeEngine>(*this, MacroEngine::Kind::InProcess);
    std::shared_ptr<FakeEngine> outOfProcess = std::make_shared<FakeEngine>(*this, MacroEngine::Kind::OutOfProcess);
    std::vector<std::string> calls;  // "Member arg|arg"
    automation::ObjectPtr statusWindow;
    dobStatusPtr statusDocument;
    CVBHToolsPtr eventTools;
    bool runMode = false, running = false, paused = false;
    bool hasEngine = true, engineBusy = false, canActivate = true;
    std::map<std::string, AddInState> addIns;  // by ProgID; a ProgID the list file names shows up on reload
    std::vector<std::string> asked;
    std::function<void()> duringInProcessRun;
    std::function<void()> optionsDialog;
    std::optional<FoundMacro> found;
    int editorPrompt = 1;
    int toolWindowsCreated = 0;

    automation::ObjectPtr StatusWindow() const override { return statusWindow; }
    dobStatusPtr StatusDocument() const override { return statusDocument; }
    void SetEventTools(const CVBHToolsPtr& tools) override { eventTools = tools; }
    bool IsIDEInRunMode() const override { return runMode; }
    AddInState FindAddIn(const std::string& progId) override;
    void ConnectAddIn(const std::string& progId) override;
    void ShowAddIn(const std::string& progId) override { calls.push_back("ShowAddIn " + progId); }
    void ReloadAddInList() override;
    void ActivateCodePane() override { calls.push_back("ActivateCodePane"); }
    void FocusActiveWindow() override {}  // no IDE window to go to
    ToolWindow CreateToolWindow(const std::string& progId, const std::string& caption,
                                const std::string& positionKey) override;
    MacroEnginePtr Engine(MacroEngine::Kind kind) override {
        return kind == MacroEngine::Kind::InProcess ? inProcess : outOfProcess;
    }
    // The out-of-process editor cannot be reached (nor started again).
    bool editorFails = false;
    void failIfAsked() const {
        if (editorFails)
            automation::raise(462, "Mervale", "The remote server machine does not exist or is unavailable");
    }
    void InitOutOfProcessEngine() override { calls.push_back("InitOutOfProcessEngine"); }
    void ShowOptionsDialog() override;
    std::optional<FoundMacro> FindMacro() override { return found; }
    int PromptForEditor() override {
        calls.push_back("PromptForEditor");
        return editorPrompt;
    }
    void ShowToolHelp(const std::string& toolName, const std::string& helpText) override {
        calls.push_back("ShowToolHelp " + toolName + "|" + helpText);
    }
};

struct ToolSpec {
    std::string description;
    int16_t type = CVBHTool::Program;
    std::string fileName;
    std::string commandLine;
    int16_t access = CVBHTool::InToolBarBit;
    int32_t events = 0;
    bool enabled = true;
    std::string appName32;
    std::string help;
};

class ToolBoxSandbox {
public:
    // Writes the sample tool sets into the tool-set folder when asked.
    explicit ToolBoxSandbox(bool withSamples = true);
    ~ToolBoxSandbox();

    std::string root;      // the program folder
    std::string toolsets;  // root/toolsets
    std::string macros;    // root/macros
    std::shared_ptr<RecordingServices> services = std::make_shared<RecordingServices>();
    // Messages and help.
    testsupport::ScopedDialogService dialogs;
    std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();

    // Creates the tool box as the IDE does, its form shown at a size in pixels.
    dobMainPtr makeToolBox(int width = 200, int height = 120);
    // Writes a file below root (made with its folders); returns its path.
    std::string writeFile(const std::string& relative, const std::string& content = "x");
    // Writes a tool set; returns its path.
    std::string writeToolSet(const std::string& relative, const std::string& description, int16_t flags,
                             const std::vector<ToolSpec>& tools);

private:
    testsupport::TempDir dir_;
};
