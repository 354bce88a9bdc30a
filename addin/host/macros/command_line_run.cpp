#include "addin/host/macros/command_line_run.h"

#include <cstdio>

#include "addin/host/connect/Connect.h"
#include "addin/host/macros/InProcessMacroFacility.h"
#include "basic/console_prompter.h"
#include "basic/engine.h"
#include "basic/macro_source.h"
#include "fs/winpath.h"
#include "fs/console_text.h"

namespace {

void writeError(const std::string& text) { vbfs::writeConsole(stderr, text, true); }

void report(const basic::RunError& e) { writeError(e.file + ":" + std::to_string(e.line) + ": " + e.text); }

std::shared_ptr<Connect> connectedAddIn(const ide::VBE& vbe) {
    for (const auto& addIn : vbe.Addins()->items())
        if (addIn->Connect())
            if (auto connect = std::dynamic_pointer_cast<Connect>(addIn->Object())) return connect;
    return nullptr;
}

}  // namespace

int runCommandLineMacro(const std::shared_ptr<ide::VBE>& vbe, const std::string& file, const std::string& commandArgs) {
    std::shared_ptr<Connect> connect = connectedAddIn(*vbe);
    auto* facility = connect ? dynamic_cast<InProcessMacroFacility*>(connect->Macros()) : nullptr;
    if (!facility || !facility->MacroEditorForm()) {
        writeError("halvornex-ide: the add-in \"" + std::string(ConnectText::kProgId) +
                   "\" is not connected: check the add-in list vbaddin.ini");
        return 2;
    }
    const std::string path = vbfs::fileExists(file) ? file : vbfs::resolveOrJoin(file, ".");
    std::optional<basic::MacroSource> source = basic::readMacroFile(path);
    if (!source) {
        writeError(file + ": cannot read the macro file");
        return 2;
    }
    // A macro that does not compile is one that cannot be loaded.
    basic::Engine check;
    if (std::optional<basic::RunError> e = check.load(source->text, path)) {
        report(*e);
        return 2;
    }
    std::optional<basic::RunError> error = facility->RunFromCommandLine(
        path, commandArgs, [](std::string_view s) { vbfs::writeConsole(stdout, s); },
        std::make_shared<basic::ConsolePrompter>());
    // A macro that disconnected the add-in left its editor to go after the run.
    frmMacroEditor::UnloadRetired();
    std::fflush(stdout);
    if (error) {
        report(*error);
        return 1;
    }
    return 0;
}
