#include "addin/host/vbhmacros/command_line_run.h"

#include <QTimer>

#include <csignal>
#include <cstdio>

#include "addin/host/vbhconnect/Connect.h"
#include "addin/host/vbhmacros/in_process_macro_facility.h"
#include "basic/console_prompter.h"
#include "basic/engine.h"
#include "basic/macro_source.h"
#include "vbfs/winpath.h"
#include "vbfs/console_text.h"

namespace {

void writeError(const std::string& text) { vbfs::writeConsole(stderr, text, true); }

void report(const basic::RunError& e) { writeError(e.file + ":" + std::to_string(e.line) + ": " + e.text); }

volatile std::sig_atomic_t stopSignal = 0;  // the signal that stops the run

void onStopSignal(int number) { stopSignal = number; }

// While a macro loads and runs, Ctrl+C or SIGTERM stops it as the editor's
// Stop does: a timer, which the run's events turn, sees the signal.
class StopOnSignal {
public:
    explicit StopOnSignal(std::weak_ptr<frmMacroEditor> form) {
        stopSignal = 0;
        for (const basic::StopSignal& stop : basic::kStopSignals) std::signal(stop.number, onStopSignal);
        QObject::connect(&timer_, &QTimer::timeout, [this, form = std::move(form)] {
            auto f = form.lock();
            if (!stopSignal || !f || !f->SBP() || !f->SBP()->running()) return;
            if (line_ == 0) line_ = f->SBP()->currentLine();
            f->Run(false);
        });
        timer_.start(20);
    }
    ~StopOnSignal() {
        for (const basic::StopSignal& stop : basic::kStopSignals) std::signal(stop.number, SIG_DFL);
    }
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

    // After a stop: the line it reports and the status the program ends with.
    int stopped(const std::string& path) const {
        const basic::StopSignal* stop = basic::stopSignal(stopSignal);
        report(basic::RunError{path, line_, 0, stop->text});
        return stop->status;
    }

private:
    QTimer timer_;
    int line_ = 0;
};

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
    const StopOnSignal stop(facility->MacroEditorForm());
    // A macro that does not compile is one that cannot be loaded.
    basic::Engine check;
    std::optional<basic::RunError> loadError = check.load(source->text, path);
    if (stopSignal) return stop.stopped(path);
    if (loadError) {
        report(*loadError);
        return 2;
    }
    std::optional<basic::RunError> error = facility->RunFromCommandLine(
        path, commandArgs, [](std::string_view s) { vbfs::writeConsole(stdout, s); },
        std::make_shared<basic::ConsolePrompter>());
    // A macro that disconnected the add-in left its editor to go after the run.
    frmMacroEditor::UnloadRetired();
    std::fflush(stdout);
    if (stopSignal) return stop.stopped(path);
    if (error) {
        report(*error);
        return 1;
    }
    return 0;
}
