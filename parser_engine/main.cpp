// ksvb5p: parses a Visual Basic 5 project (or one source file) into a
// parse-data file beside it. One argument: the input path and the constants
// file's path joined by "|". Failures are written in the error-status file,
// and the exit status says whether there was one (ExitStatusOf). Without an
// argument it writes its usage to standard error, touches no file and exits
// 2; "--help" writes it to standard output and exits 0.
#include <dlfcn.h>

#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>

#include "vbfs/native_path.h"
#include "vbfs/program_folder.h"
#include "parser_engine/engine.h"
#include "parser_engine/engine_window.h"
#include "parser_engine/grammar_parser.h"
#include "vbrt/command_line.h"
#include "vbfs/console_text.h"

namespace {

// A window is shown only where one can be: a display is named and Qt was
// not told to draw off screen.
bool displayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) {
        std::string p(platform);
        return p.rfind("offscreen", 0) != 0 && p.rfind("minimal", 0) != 0;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// The window from the library beside the program, or null.
std::unique_ptr<ksvb5p::EngineWindow> openWindow(int argc, char** argv) {
    const std::optional<vbfs::NativePath> folder = vbfs::programFolder();
    if (!folder) {
        vbfs::writeConsole(stderr, "ksvb5p: no window: " + vbfs::programFolderUnknown(), true);
        return nullptr;
    }
    const vbfs::NativePath library = *folder / ksvb5p::kEngineWindowLibrary;
    void* handle = dlopen(library.fsPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    auto open = reinterpret_cast<ksvb5p::OpenEngineWindow>(dlsym(handle, ksvb5p::kEngineWindowEntry));
    return std::unique_ptr<ksvb5p::EngineWindow>(open ? open(argc, argv) : nullptr);
}

}  // namespace

const char* const kUsage =
    "usage: ksvb5p \"PROJECT.vbp|CONSTANTS\"\n"
    "Parses the project (or one source file) into a parse-data file beside it;\n"
    "CONSTANTS names the file of conditional-compilation constants. Failures\n"
    "are written to the error-status file, and the exit status is then 1.\n"
    "  --help   this text\n";

int main(int argc, char** argv) {
    vbfs::programFolder();  // found now, while the program's file is surely there
    if (argc < 2) return vbrt::reportUsage(kUsage, "ksvb5p: no project named");
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))
        return vbrt::reportUsage(kUsage);
    const std::string commandLine = vbfs::suiteTextOfArguments(argc, argv);

    ksvb5p::EngineServices services;
    services.makeParser = ksvb5p::MakeGrammarParser;
    services.processEndsAfterRun = true;
    // stdio, not the C++ streams: setting those up would cost every run
    services.notice = [](const std::string& text) { vbfs::writeConsole(stderr, text, true); };
    std::unique_ptr<ksvb5p::EngineWindow> window = displayAvailable() ? openWindow(argc, argv) : nullptr;
    if (window) {
        services.progress = &window->progress();
        services.notice = [&window](const std::string& text) { window->notice(text); };
    }
    const ksvb5p::RunOutcome outcome = ksvb5p::RunEngine(commandLine, services);
    window.reset();
    return ksvb5p::ExitStatusOf(outcome);
}
