/*
 * Implements the test doubles and the sandbox that the tool box tests build on. RecordingServices
 * and FakeHost do not act on a request; they record it in a list. The two FakeEngine objects write
 * into the host's calls list and read their state from the host's flags, so a single list shows
 * the order of IDE and editor calls. ToolBoxSandbox points the config and windows folders and the
 * program path at a temporary folder, installs its services and host as the current ones, and
 * clears them again in its destructor. Tests then create the tool box with makeToolBox, and write
 * files and tool sets below root.
 */
#include "addin/host/vbhtoolbox/tests/toolbox_fixture.h"

#include <QDir>
#include <QFile>

#include "common/vbhsettings/App.h"
#include "common/vbhsettings/Settings.h"
#include "automation/error.h"
#include "addin/host/vbhwindows/dobAbout.h"
#include "addin/host/vbhwindows/tests/fake_ide_window.h"
#include "vbprofile/private_profile.h"
#include "common/vbhtoolset/samples/sample_toolsets.h"

// When failStart is set, the call raises an automation error instead of recording argv; tests use
// it to reach the tool box's message for a tool that cannot start.
void RecordingServices::start(const std::vector<std::string>& argv) {
    if (failStart) automation::raise(53, "Launcher", "File not found");
    started.push_back(argv);
}

// Each host has its own status window and status document, and StatusWindow and StatusDocument
// hand them back as they are.
FakeHost::FakeHost() : statusWindow(std::make_shared<FakeIdeWindow>()), statusDocument(std::make_shared<dobStatus>()) {}

// Records the query in calls and also in asked. ReloadAddInList scans only asked, so a ProgID
// becomes known on reload only if it was asked about before.
ToolBoxConnector::AddInState FakeHost::FindAddIn(const std::string& progId) {
    calls.push_back("FindAddIn " + progId);
    asked.push_back(progId);
    auto it = addIns.find(progId);
    // An unknown ProgID answers NotListed and is not added to addIns, so asking again gives the
    // same answer until a reload or a connect.
    return it == addIns.end() ? AddInState::NotListed : it->second;
}

// Connecting always leaves the ProgID Connected, whether it was Disconnected, NotListed or not yet
// asked about.
void FakeHost::ConnectAddIn(const std::string& progId) {
    calls.push_back("ConnectAddIn " + progId);
    addIns[progId] = AddInState::Connected;
}

// try_emplace keeps a state that is already set, so a Connected add-in stays Connected. A ProgID
// whose Add-Ins32 entry in vbaddin.ini is empty stays unknown.
void FakeHost::ReloadAddInList() {
    calls.push_back("ReloadAddInList");
    // The IDE reads its list: every ProgID in it is known from now on.
    for (const std::string& progId : asked)
        if (!profile::GetPrivateProfileString("Add-Ins32", progId, "", "vbaddin.ini").empty())
            addIns.try_emplace(progId, AddInState::Disconnected);
}

// Records progId, caption and positionKey joined by '|', and counts the windows so that tests can
// tell a reused tool window from a new one.
ToolBoxConnector::ToolWindow FakeHost::CreateToolWindow(const std::string& progId, const std::string& caption,
                                                        const std::string& positionKey) {
    calls.push_back("CreateToolWindow " + progId + "|" + caption + "|" + positionKey);
    // toolWindowsCreated counts every call, including a repeated one for the same ProgID.
    ++toolWindowsCreated;
    return {std::make_shared<FakeIdeWindow>(), std::make_shared<dobAbout>()};
}

// Prefixes each call with the engine's kind; for example, RunFile on the in-process engine appears
// as "InProcess.RunFile <path>|1|<args>".
void FakeEngine::record(const std::string& call) const {
    host_.calls.push_back(std::string(kind_ == MacroEngine::Kind::InProcess ? "InProcess." : "OutOfProcess.") + call);
}

// Only the out-of-process engine can fail, and only while the host's editorFails is set.
void FakeEngine::failIfOutOfProcess() const {
    if (kind_ == MacroEngine::Kind::OutOfProcess) host_.failIfAsked();
}

// State is split by kind. The in-process engine always counts as started and is the only one that
// runs or pauses. Only the out-of-process engine reports busy or can-activate, and it counts as
// started only while hasEngine is set.
bool FakeEngine::Started() const { return kind_ == MacroEngine::Kind::InProcess || host_.hasEngine; }
bool FakeEngine::Running() const { return kind_ == MacroEngine::Kind::InProcess && host_.running; }
bool FakeEngine::Paused() const { return kind_ == MacroEngine::Kind::InProcess && host_.paused; }
bool FakeEngine::Busy() const { return kind_ == MacroEngine::Kind::OutOfProcess && host_.engineBusy; }
bool FakeEngine::CanActivate() const { return kind_ == MacroEngine::Kind::OutOfProcess && host_.canActivate; }

// Records the call first, so an out-of-process run also shows in calls, even though it returns at
// once.
void FakeEngine::RunFile(const std::string& path, int16_t mode, const std::string& commandLine) {
    record("RunFile " + path + "|" + std::to_string(mode) + "|" + commandLine);
    // Past this point only the in-process engine acts, which keeps running false for the
    // out-of-process engine.
    if (kind_ != MacroEngine::Kind::InProcess) return;
    // An in-process run returns when the macro has ended.
    host_.running = true;
    // running is true only while the test's callback executes, which lets a test look at the tool
    // box in the middle of a run.
    if (host_.duringInProcessRun) host_.duringInProcessRun();
    host_.running = false;
}

// Runs the test's optionsDialog callback, if one is set, after recording the call; the callback
// can change settings that the tool box reads after the dialog returns.
void FakeHost::ShowOptionsDialog() {
    calls.push_back("ShowOptionsDialog");
    if (optionsDialog) optionsDialog();
}

// Makes the folders before anything reads them, so every path below is inside the temporary
// folder.
ToolBoxSandbox::ToolBoxSandbox(bool withSamples) {
    root = dir_.path();
    toolsets = root + "/toolsets";
    macros = root + "/macros";
    QDir().mkpath(QString::fromStdString(toolsets));
    QDir().mkpath(QString::fromStdString(macros));
    QDir().mkpath(QString::fromStdString(root + "/windows"));
    // Sets the environment variables before LoadSettings, so the settings store and the windows
    // folder are looked up below root.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root + "/config"));
    qputenv("HALVORNEX_WINDOWS_DIR", QByteArray::fromStdString(root + "/windows"));
    App::setPath(root);
    // The sample sets are written before the settings load; nullptr is passed as
    // writeSampleToolSets' second argument.
    if (withSamples) writeSampleToolSets(toolsets, nullptr);
    Settings::LoadSettings();
    setToolBoxServices(services);
    setCurrentAddIn(host);
}

// Undoes the constructor's global changes, so the next sandbox starts with no add-in, no services
// and no program path; the environment variables stay as they were set.
ToolBoxSandbox::~ToolBoxSandbox() {
    setCurrentAddIn(nullptr);
    setToolBoxServices(nullptr);
    App::setPath(std::nullopt);
}

// Gives the new tool box this sandbox's host as its connector before its form is sized and shown.
dobMainPtr ToolBoxSandbox::makeToolBox(int width, int height) {
    auto toolBox = std::make_shared<dobMain>();
    toolBox->setConnector(host);
    toolBox->form()->resize(width, height);
    toolBox->form()->show();
    return toolBox;
}

// Opening WriteOnly replaces an existing file's content, so a test can rewrite a file in place.
std::string ToolBoxSandbox::writeFile(const std::string& relative, const std::string& content) {
    const std::string path = root + "/" + relative;
    // Creates any missing parent folders of the path first.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::WriteOnly);
    file.write(content.data(), static_cast<qint64>(content.size()));
    return path;
}

// Builds a CVBHTools in memory from the specs in their order, then saves it at root/relative.
std::string ToolBoxSandbox::writeToolSet(const std::string& relative, const std::string& description, int16_t flags,
                                         const std::vector<ToolSpec>& tools) {
    CVBHTools set;
    set.setFLAGS(flags);
    set.setDescription(description);
    std::vector<std::string> names;
    for (const ToolSpec& spec : tools) {
        auto tool = CVBHTool::create();
        tool->Description = spec.description;
        tool->ToolType = spec.type;
        tool->FileName = spec.fileName;
        tool->CommandLine = spec.commandLine;
        tool->AccessOptions = spec.access;
        tool->VBEvents = spec.events;
        tool->Enabled = spec.enabled;
        tool->AppName32 = spec.appName32;
        tool->HelpString = spec.help;
        // Each tool's description goes into names in the same order as the tools, and that list is
        // passed to Save.
        set.Add(tool);
        names.push_back(spec.description);
    }
    // Missing folders on the set's path are created, as writeFile does.
    const std::string path = root + "/" + relative;
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    set.Save(path, names);
    return path;
}
