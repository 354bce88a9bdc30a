/*
 * Runs the engine once from its command line. It splits the arguments, opens the status file in
 * the constants file's folder, rejects a .res input, and loads constants with built-ins added. It
 * then finds the input on disk, reads a project file when the input is one, and hands over to
 * ParseDriver. Every return goes through finish, which copies the status file's last message into
 * the outcome.
 */
#include "parser_engine/engine.h"

#include "parser_engine/driver.h"
#include "vbfs/winpath.h"
#include "parser_engine/names.h"
#include "parser_engine/startup.h"
#include "parser_engine/status.h"

namespace ksvb5p {
namespace {

// The folder of the status file: the constants file's folder, or the
// current folder when none is named or it names no folder.
std::string statusFolder(const std::string& constantsPath) {
    if (constantsPath.empty()) return "";
    std::string written = vbfs::directoryOf(constantsPath);
    if (written.empty()) return "";
    // A folder that exists under different letter case is used as found; otherwise the written
    // folder is kept with its separators converted.
    std::optional<std::string> found = vbfs::resolveCaseInsensitive(written, "");
    return found ? *found : vbfs::toPosixSeparators(written);
}

// Only the file name is searched, so a dot in a folder name never counts: "a.b/c" gives "",
// "x.RES" gives ".RES".
std::string extensionOf(const std::string& path) {
    std::string name = vbfs::fileNameOf(path);
    std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

int ExitStatusOf(const RunOutcome& outcome) {
    // Only a run that neither wrote output nor was cancelled reports failure.
    return outcome.outputPath.empty() && !outcome.canceled ? kExitFailureReported : 0;
}

RunOutcome RunEngine(std::string_view commandLine, const EngineServices& services) {
    RunOutcome outcome;
    ProgressView headless;
    ProgressView& progress = services.progress ? *services.progress : headless;

    std::optional<CommandLine> args = SplitCommandLine(commandLine);
    // With no arguments the status file still goes to the current folder.
    StatusFile status(statusFolder(args ? args->constantsPath : std::string()));
    if (services.notice) status.setFailureNotice(services.notice);
    auto finish = [&] {
        outcome.status = status.lastMessage();
        return outcome;
    };
    if (!args) {
        status.WriteStatus(kStatusMissingParameters);
        return finish();
    }
    if (EqualsNoCase(extensionOf(args->inputPath), ".res")) {
        status.WriteStatus(kStatusInvalidFileType);
        return finish();
    }

    ConstantsTable constants;
    // A constants file that cannot be found or read leaves only the built-ins, with no status
    // written.
    if (!args->constantsPath.empty()) {
        std::optional<std::string> path = vbfs::resolveCaseInsensitive(args->constantsPath, "");
        if (std::optional<std::string> text = path ? vbfs::readFile(*path) : std::nullopt)
            ReadConstants(*text, constants);
        constants.AddBuiltIns();
        status.Delete();
    } else {
        constants.AddBuiltIns();
    }

    DriverInput input;
    input.writtenInput = args->inputPath;
    std::optional<std::string> found = vbfs::resolveCaseInsensitive(args->inputPath, "");
    input.inputPath = found ? *found : vbfs::toPosixSeparators(args->inputPath);
    std::optional<std::string> inputText = found ? vbfs::readFile(*found) : std::nullopt;
    // An unreadable input still runs on as a single file, since isProject is then false.
    if (!inputText) status.WriteStatus(kStatusFileOpenError, args->inputPath);
    input.isProject = inputText && IsProjectFile(*inputText);

    auto owned = std::make_unique<udtProject>();
    udtProject& project = *owned;
    if (input.isProject) {
        project.ProjectFile = args->inputPath;
        ReadProjectFile(*inputText, vbfs::directoryOf(input.inputPath), project, constants);
        // A project file that yields no file count stops the run before any parse.
        if (project.FileCount == 0) {
            status.WriteStatus(kStatusNoFileModule);
            return finish();
        }
    }

    try {
        ParseDriver driver(project, constants, status, progress, services.makeParser);
        driver.RunParse(input, outcome);
    } catch (const std::exception&) {
        status.WriteStatus(kStatusDialogError);
    }
    // After release the project is never freed by this function; the returned outcome holds no
    // pointer into it.
    if (services.processEndsAfterRun) static_cast<void>(owned.release());
    return finish();
}

}  // namespace ksvb5p
