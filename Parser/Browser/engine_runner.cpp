#include "Parser/Browser/engine_runner.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include "fs/winpath.h"
#include "fs/native_path.h"
#include "vbrt/cp1252.h"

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

std::string defaultEnginePath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&defaultEnginePath), &info) != 0 && info.dli_fname) {
        const QFileInfo lib(vbrt::fromCp1252(vbfs::suiteTextFromNative(info.dli_fname)));
        return vbrt::toCp1252(lib.absolutePath() + '/' + kEngineName);
    }
    return vbrt::toCp1252(QCoreApplication::applicationDirPath() + '/' + kEngineName);
}

EngineRun runEngine(const std::string& enginePath, const std::string& inputPath, const std::string& constantsPath) {
    EngineRun run;
    QProcess process;
    process.setProgram(vbrt::fromCp1252(enginePath));
    process.setArguments({vbrt::fromCp1252(inputPath + "|" + constantsPath)});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        run.error = "The parser engine " + enginePath + " could not be started: " + vbrt::toCp1252(process.errorString());
        return run;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() == QProcess::CrashExit) {
        run.error = "The parser engine " + enginePath + " ended abnormally (" + vbrt::toCp1252(process.errorString()) +
                    "); no parse data was produced.";
        return run;
    }
    // The engine ends with status 0 after a run that wrote its data or was
    // cancelled and with 1 after a failure it wrote in its status file;
    // anything else is an abnormal end (a fatal error of a library it uses),
    // which must not read as a cancel.
    if (process.exitCode() != 0 && process.exitCode() != kEngineReportedFailure) {
        run.error = "The parser engine " + enginePath + " ended abnormally (exit status " +
                    std::to_string(process.exitCode()) + "); no parse data was produced.";
        return run;
    }
    run.ok = true;
    return run;
}

}  // namespace ksVBParse
