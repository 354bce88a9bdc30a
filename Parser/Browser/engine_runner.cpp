#include "Parser/Browser/engine_runner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "vbfs/winpath.h"
#include "vbfs/native_path.h"
#include "vbfs/program_folder.h"
#include "vbprocess/launcher.h"

namespace ksVBParse {

namespace {

const char* const kEngineName = "ksvb5p";
// The engine's exit status after a failure it wrote in its status file.
constexpr int kEngineReportedFailure = 1;

}  // namespace

std::optional<std::string> engineStatus(const std::string& folder) {
    const auto status = vbfs::resolveCaseInsensitive(kStatusFile, folder);
    if (!status) return std::nullopt;
    const auto text = vbfs::readFile(*status);
    if (!text) return "The parser engine reported an error that could not be read from " + *status;
    if (text->empty()) return "The parser engine reported an error without a message in " + *status;
    return *text;
}

std::optional<vbfs::NativePath> defaultEnginePath() {
    const std::optional<vbfs::NativePath> folder = vbfs::programFolder();
    if (!folder) return std::nullopt;
    return *folder / kEngineName;
}

EngineRun runEngine(const vbfs::NativePath& engine, const std::string& inputPath, const std::string& constantsPath) {
    EngineRun run;
    const std::string enginePath = vbfs::suiteText(engine);
    // The engine talks through its files only: its standard input, output
    // and error are the null device. Its name and its argument are file
    // names, which reach it as this system writes them.
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) {
        run.error = "The parser engine " + enginePath + " could not be started: " + std::strerror(errno);
        return run;
    }
    const vbprocess::Started started = vbprocess::start({engine, vbfs::nativePath(inputPath + "|" + constantsPath)},
                                                        vbprocess::Mode::Waited, {{null, 0}, {null, 1}, {null, 2}});
    ::close(null);
    if (!started) {
        run.error = "The parser engine " + enginePath + " could not be started: " + std::strerror(started.error);
        return run;
    }
    int status = 0;
    vbprocess::waitFor(started.pid, -1, &status);
    if (WIFSIGNALED(status)) {
        run.error = "The parser engine " + enginePath + " ended abnormally (" + strsignal(WTERMSIG(status)) +
                    "); no parse data was produced.";
        return run;
    }
    // The engine ends with status 0 after a run that wrote its data or was
    // cancelled and with 1 after a failure it wrote in its status file;
    // anything else is an abnormal end (a fatal error of a library it uses),
    // which must not read as a cancel.
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != kEngineReportedFailure)) {
        run.error = "The parser engine " + enginePath + " ended abnormally (exit status " +
                    std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : status) + "); no parse data was produced.";
        return run;
    }
    run.ok = true;
    return run;
}

}  // namespace ksVBParse
