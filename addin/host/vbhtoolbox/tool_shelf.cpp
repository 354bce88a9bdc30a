/*
 * Builds the tool box's lists and runs its tools. LoadToolSetNames reads the tool-set folder into
 * a case-insensitively sorted list for the view. LoadTools fills tools_ from the permanent set and
 * then the current set, gives the tools that answer events to the connector, gives the toolbar
 * tools and their sorted descriptions to the view, and then runs the event add-ins. RunTool finds
 * a tool's file in the macro folder or the tool-set folder, then starts it according to its type
 * and reports each failure through the dialog service. view_ and the connector may be absent, so
 * each use checks them first.
 */
#include "addin/host/vbhtoolbox/tool_shelf.h"

#include <algorithm>

#include "common/vbhsettings/Settings.h"
#include "common/vbhsettings/Utility.h"
#include "common/vbhsettings/mAddIn.h"
#include "common/vbhsettings/mTwiddle.h"
#include "common/vbhtoolset/tool_set_listing.h"
#include "automation/error.h"
#include "dialogs/dialog_service.h"
#include "dialogs/help_books.h"
#include "addin/host/vbhtoolbox/toolbox_services.h"
#include "vbfs/winpath.h"
#include "vbrt/command_line.h"
#include "vbrt/textcase.h"

using automation::Variant;

namespace {

// Source name of the error raised by RunTool for an add-in name that isn't a ProgID.
constexpr const char* kSource = "dobMain";

bool isAbsolutePath(const std::string& path) {
    // A drive letter goes with its root ("C:\\x" is "/x"); "C:x" stays relative.
    const std::string posix = vbfs::toPosixSeparators(path);
    return !posix.empty() && posix.front() == '/';
}

// An existing regular file at `path` (read as vbfs reads Windows paths,
// names without case), or "".
std::string regularFile(const std::string& path, const std::string& base) {
    std::optional<std::string> found = vbfs::resolveCaseInsensitive(path, base);
    // A name that resolves but fails fileExists also gives "", so callers only have to test for
    // empty.
    return found && vbfs::fileExists(*found) ? *found : std::string();
}

std::string errorText(const std::exception& e) {
    // An automation::Error gives its description; any other exception gives what().
    if (auto* error = dynamic_cast<const automation::Error*>(&e)) return error->description();
    return e.what();
}

// Where a tool's file is looked for: the macro folder, then the name itself
// when it is absolute, else the tool-set folder.
std::vector<std::string> macroPathCandidates(const std::string& fileName) {
    // An empty name gives no candidates, so the lookup finds nothing and the not-found text lists
    // no paths. For example, a relative "a.ksm" gives MacroPath\a.ksm, then ToolsetPath\a.ksm.
    if (fileName.empty()) return {};
    return {Utility::AddTrailingBackslash(Settings::MacroPath()) + fileName,
            isAbsolutePath(fileName) ? fileName : Utility::AddTrailingBackslash(Settings::ToolsetPath()) + fileName};
}

// Both sides are compared upper-cased, so "abc" and "ABC" are equal, and stable_sort keeps them in
// their listed order.
bool lessWithoutCase(const std::string& a, const std::string& b) { return vbrt::UCase(a) < vbrt::UCase(b); }

}  // namespace

// Accepts words of letters, digits and '_' joined by single dots. "Lib.Class" passes, while
// "Lib..Class", ".Lib" and "Lib Class" fail. A name with no dot also passes.
bool isProgId(const std::string& text) {
    if (text.empty() || text.front() == '.' || text.back() == '.') return false;
    char previous = 0;
    for (char c : text) {
        const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!word && !(c == '.' && previous != '.')) return false;
        previous = c;
    }
    return true;
}

// ------------------------------------------------------ tool sets and tools

void ToolShelf::LoadToolSetNames() {
    // Any failure while listing is shown as a critical message, and the view keeps its old list.
    try {
        const std::string folder = Utility::AddTrailingBackslash(Settings::ToolsetPath());
        struct Listed {
            std::string key, path, description;
            bool isFileName;
        };
        std::vector<Listed> listed;
        for (ToolSetListing& file : listToolSets(folder)) {
            // Skips listings whose flags fail mTwiddle::IsSet at 1.
            if (!mTwiddle::IsSet(file.flags, 1)) continue;
            std::string description = file.description.empty() ? file.fileName : file.description;
            // Adding "|fileName" to the key makes sets with the same description sort by file
            // name. isFileName marks a line whose text had to fall back to the file name.
            listed.push_back({description + "|" + file.fileName, file.path, description, file.description.empty()});
        }
        // As a sorted list box orders them: without regard to case.
        std::stable_sort(listed.begin(), listed.end(),
                         [](const Listed& a, const Listed& b) { return lessWithoutCase(a.key, b.key); });
        std::vector<ToolShelfView::Line> lines;
        for (const Listed& set : listed) lines.push_back({set.description, set.path, set.isFileName});
        if (view_) view_->ShowToolSets(lines);
    } catch (const std::exception& e) {
        dialogs::dialogService().message(parent(), "Error loading tool set names: " + errorText(e), kAddInTitle,
                                         vbrt::msgbox::kCritical);
    }
}

void ToolShelf::LoadTools() {
    // Both sets go into the same tools_, the permanent one first. ReloadTools starts from an empty
    // collection, so a reload does not add them twice.
    tools_->Load(Settings::PermanentToolSet());
    tools_->Load(currentToolSet_);
    auto eventTools = CVBHTools::create();
    std::vector<CVBHToolPtr> toolBar, addInsToRun;
    std::vector<std::string> sorted;
    const automation::CollectionPtr items = tools_->Items();
    // The Items collection counts from 1.
    for (int32_t i = 1; i <= items->Count(); ++i) {
        auto tool = std::dynamic_pointer_cast<CVBHTool>(items->Item(Variant(i)).toObject());
        // A disabled tool is left out of the toolbar and the event list alike.
        if (!tool || !tool->Enabled) continue;
        if (tool->IntoolBar()) {
            toolBar.push_back(tool);
            // Separators stay in the toolbar but get no line in the sorted list.
            if (tool->ToolType != CVBHTool::Separator) sorted.push_back(tool->Description);
        }
        // Every tool with nonzero VBEvents goes to the connector. Add-ins among them are also
        // started once the view is filled.
        if (tool->VBEvents != 0) {
            eventTools->Add(tool);
            if (tool->ToolType == CVBHTool::AddIn) addInsToRun.push_back(tool);
        }
    }
    if (auto connector = Connector()) connector->SetEventTools(eventTools);
    std::stable_sort(sorted.begin(), sorted.end(), lessWithoutCase);
    std::vector<ToolShelfView::Line> lines;
    for (const std::string& description : sorted) lines.push_back({description, description});
    if (view_) view_->ShowTools(toolBar, lines);
    // Each one goes through RunTool, so a busy in-process engine makes it beep instead of
    // connecting.
    for (const CVBHToolPtr& tool : addInsToRun) RunTool(tool);
}

void ToolShelf::ReloadTools() {
    tools_ = CVBHTools::create();
    LoadTools();
}

CVBHToolPtr ToolShelf::ToolByDescription(const std::string& description) const {
    try {
        // The collection is keyed by description, and an unknown key raises an automation::Error.
        return tools_->Item(Variant(description));
    } catch (const automation::Error&) {
        return nullptr;  // a description no tool has
    }
}

// ------------------------------------------------------------- file lookup

std::string ToolShelf::ResolveInMacroPath(const std::string& fileName) const {
    std::string found;
    // A name the file system cannot look up is a file that is not there.
    automation::ignoringErrors([&] {
        for (const std::string& candidate : macroPathCandidates(fileName))
            if (found = regularFile(candidate, "."); !found.empty()) return;
    });
    return found;
}

std::vector<std::string> ToolShelf::LookedForInMacroPath(const std::string& fileName) const {
    std::vector<std::string> out;
    // These are the raw candidates for display, not the resolved ones.
    for (const std::string& candidate : macroPathCandidates(fileName))
        out.push_back(vbfs::toPosixSeparators(candidate));
    return out;
}

std::string ToolShelf::notFoundText(const std::string& fileName) const {
    // For "a.ksm" this gives "File not found. Looked for:" followed by each candidate on its own
    // line, with forward slashes.
    std::string text = "File not found. Looked for:";
    for (const std::string& path : LookedForInMacroPath(fileName)) text += "\r\n" + path;
    return text;
}

// ------------------------------------------------------------ running tools

void ToolShelf::setStatusMessage(const std::string& text) {
    // Does nothing without a connector or a status document.
    if (auto connector = Connector())
        if (dobStatusPtr status = connector->StatusDocument()) status->setMessage(text);
}

namespace {
std::string runningText(const std::string& description) { return "Running " + description; }
}  // namespace

// Replaces the message only while it still reads "Running <description>", so a message the macro
// set during its run is kept.
void ToolShelf::ReportRunEnd(const std::string& description) {
    if (auto connector = Connector())
        if (dobStatusPtr status = connector->StatusDocument())
            if (status->Message() == runningText(description)) status->setMessage(description + " complete");
}

void ToolShelf::runFailed(const CVBHTool& tool, const std::string& description) {
    // The message shows the tool's file name, a blank line, then the reason; the view is then told
    // that no run is going on.
    dialogs::dialogService().message(parent(), "Error running tool: \r\n" + tool.FileName + "\r\n\r\n" + description,
                                     kAddInTitle, vbrt::msgbox::kExclamation);
    if (view_) view_->RunEnded();
}

void ToolShelf::RunTool(const CVBHToolPtr& tool) {
    auto connector = Connector();
    // A missing connector or tool makes this a no-op.
    if (!connector || !tool) return;
    const MacroEnginePtr inProcess = connector->Engine(MacroEngine::Kind::InProcess);
    // This check covers every tool type, so nothing starts while an in-process macro runs or is
    // paused.
    if (inProcess->Running() || inProcess->Paused()) {
        toolBoxServices().beep();
        return;
    }
    // A macro may take the tool box down while it runs: its view then goes.
    const std::shared_ptr<ToolShelf> self = shared_from_this();
    ToolBoxServices& services = toolBoxServices();
    try {
        switch (tool->ToolType) {
        case CVBHTool::Program: {
            const std::string program = ResolveInMacroPath(tool->FileName);
            if (program.empty()) {
                runFailed(*tool, notFoundText(tool->FileName));
                return;
            }
            // argv holds the resolved program followed by the tool's command line split into
            // arguments.
            std::vector<std::string> argv{program};
            for (std::string& arg : vbrt::splitArguments(tool->CommandLine)) argv.push_back(std::move(arg));
            services.start(argv);
            break;
        }
        case CVBHTool::AddIn: {
            const std::string& progId = tool->AppName32;
            // The raised error is caught below and reported through runFailed.
            if (!isProgId(progId)) automation::raise(5, kSource, "\"" + progId + "\" is not the ProgID of an add-in");
            // An add-in that cannot be found, connected or shown is left alone.
            automation::ignoringErrors([&] {
                switch (connector->FindAddIn(progId)) {
                case ToolBoxConnector::AddInState::Connected: connector->ShowAddIn(progId); break;
                case ToolBoxConnector::AddInState::Disconnected: connector->ConnectAddIn(progId); break;
                case ToolBoxConnector::AddInState::NotListed:
                    // An unlisted add-in is written to the ini and the list reloaded. It is
                    // connected only if the reload now lists it.
                    mAddIn::AddToAddinIni(progId, 0);
                    connector->ReloadAddInList();
                    if (connector->FindAddIn(progId) != ToolBoxConnector::AddInState::NotListed)
                        connector->ConnectAddIn(progId);
                    break;
                }
            });
            break;
        }
        case CVBHTool::Macro: {
            const std::string path = ResolveInMacroPath(tool->FileName);
            if (path.empty()) {
                runFailed(*tool, notFoundText(tool->FileName));
                return;
            }
            setStatusMessage(runningText(tool->Description));
            // A macro runs out of process only when both the tool and the settings allow it.
            const bool outOfProcess = tool->RunOutOfProcess() && Settings::RunOutOfProcess();
            if (view_) view_->MacroBegins(*tool, outOfProcess);
            // An out-of-process run returns at once, so RunEnded and the "complete" message are
            // left to whatever handles its end.
            if (outOfProcess) {
                connector->Engine(MacroEngine::Kind::OutOfProcess)
                    ->RunFile(path, Settings::MacroMode(), tool->CommandLine);
            } else {
                inProcess->RunFile(path, Settings::MacroMode(), tool->CommandLine);
                if (view_) view_->RunEnded();
                ReportRunEnd(tool->Description);
            }
            break;
        }
        case CVBHTool::HelpFile: {
            std::string help = ResolveInMacroPath(tool->FileName);
            // A Windows help file of the suite's opens the book that takes
            // its place, whether or not an old copy lies about.
            if (dialogs::hasHelpBook(tool->FileName)) help = tool->FileName;
            // A help tool with an empty FileName still opens help with an empty path. Only a named
            // file that can't be found fails.
            if (help.empty() && !tool->FileName.empty()) {
                runFailed(*tool, notFoundText(tool->FileName));
                return;
            }
            dialogs::dialogService().showHelp(parent(), help, 3, kAddInTitle);
            break;
        }
        // No not-found check is made here, so a missing file is passed on as "".
        case CVBHTool::TextFile: services.openTextFile(parent(), ResolveInMacroPath(tool->FileName)); break;
        default: break;
        }
    } catch (const std::exception& e) {
        // Any exception from the branches above ends up in the same error message.
        runFailed(*tool, errorText(e));
    }
}
