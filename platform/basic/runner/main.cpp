// halvornex-macro FILE [ARG...]: runs the macro file's Sub Main with the
// class registry (the program, composed in suite/, fills it). Debug.Print goes to standard output; MsgBox prints its
// prompt on standard error and answers with its default button; InputBox
// prints its prompt there too and reads a line from standard input. The
// arguments are the extension "Args" (a Collection) and Command$. A Stop
// statement ends the run, since nobody can resume it. Ctrl+C (SIGINT) or
// SIGTERM stops the load or the run, and what it printed is kept. Exit
// status: 0 after a run to its end, 1 after an uncaught run-time error or a
// Stop, 2 when the file cannot be read or does not compile, 130 or 143 (as a
// shell counts the signal) when it was stopped; the error goes to standard
// error as "file:line: text".
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "automation/collection.h"
#include "basic/console_prompter.h"
#include "basic/engine.h"
#include "basic/runner/runner.h"
#include "vbrt/command_line.h"
#include "vbfs/native_path.h"
#include "vbfs/console_text.h"

namespace {

basic::Engine* runningEngine = nullptr;
volatile std::sig_atomic_t interrupted = 0;  // the signal that stopped the run

// A macro's values live on the heap, and on a virtual machine a page fault
// every 4 KB is much of what building a large array or collection costs.
// The runner is one short batch: it grows its heap in large steps, keeps
// big blocks there, and asks for huge pages over the whole reserve.
void useHugePagesForHeap() {
    constexpr std::size_t kReserve = 256u << 20;
    constexpr uintptr_t kHuge = 2u << 20;
    mallopt(M_TOP_PAD, static_cast<int>(kReserve));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kReserve));
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kReserve / 2));
    void* probe = std::malloc(1u << 20);  // grows the heap by the reserve
    uintptr_t start = (reinterpret_cast<uintptr_t>(probe) + kHuge - 1) & ~(kHuge - 1);
    uintptr_t end = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kHuge - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    std::free(probe);
}

void report(const basic::RunError& e) {
    vbfs::writeConsole(stderr, e.file + ":" + std::to_string(e.line) + ": " + e.text, true);
}

// A run stands still only at a Stop statement here: nobody can resume it,
// so it ends there.
class StopEndsRun : public basic::HostHooks {
public:
    explicit StopEndsRun(basic::Engine& engine) : engine_(engine) {}
    void paused(int line) override {
        if (stoppedAt == 0) stoppedAt = line;
        engine_.requestStop();
    }
    int stoppedAt = 0;

private:
    basic::Engine& engine_;
};

void onStopSignal(int number) {
    interrupted = number;
    if (runningEngine) runningEngine->requestStop();
}

int reportStopped(const std::string& path, int line) {
    const basic::StopSignal* stop = basic::stopSignal(interrupted);
    report(basic::RunError{path, line, 0, stop->text});
    return stop->status;
}

}  // namespace

int basic::runMacroProgram(int argc, char** argv) {
    const std::string first = argc < 2 ? std::string() : argv[1];
    if (argc < 2 || first == "--help" || first == "-h")
        return vbrt::reportUsage(
            "usage: halvornex-macro FILE [ARG...]\n"
            "Runs Sub Main of the macro file; the arguments are Args and Command$.\n"
            "Exit status: 0 after the run, 1 after an uncaught run-time error,\n"
            "2 when the file cannot be read or compiled, 130 when stopped by Ctrl+C\n"
            "and 143 by SIGTERM.\n",
            argc < 2 ? "halvornex-macro: no macro file named" : "");
    // The arguments are the system's; the macro and its file names are suite text.
    std::string path = vbfs::suiteTextFromNative(argv[1]);
    // The engine reserves its stacks large and uses them shallow: made before
    // the heap goes to huge pages, they are mapped apart and cost only the
    // pages a run touches, where on the heap each would cost a huge page
    // zeroed for the chunk header past its end.
    basic::Engine engine;
    useHugePagesForHeap();
    runningEngine = &engine;
    for (const basic::StopSignal& stop : basic::kStopSignals) std::signal(stop.number, onStopSignal);
    if (auto err = engine.loadFile(path)) {
        if (interrupted) return reportStopped(path, 0);
        report(*err);
        return 2;
    }
    if (interrupted) return reportStopped(path, 0);  // heard as the load ended
    auto args = automation::Collection::create();
    std::string command;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = vbfs::suiteTextFromNative(argv[i]);
        args->Add(automation::Variant(arg));
        if (i > 2) command += ' ';
        command += arg;
    }
    engine.addExtension("Args", args);
    engine.setCommandLine(command);
    engine.setPrompter(std::make_shared<basic::ConsolePrompter>());
    engine.setLauncher(basic::systemLauncher());
    engine.setDebugSink([](std::string_view text) { vbfs::writeConsole(stdout, text); });
    StopEndsRun hooks(engine);
    engine.setHooks(&hooks);
    auto err = engine.run("Main");
    std::fflush(stdout);
    if (interrupted) return reportStopped(path, engine.currentLine());
    if (err) {
        report(*err);
        return err->number == 0 ? 2 : 1;
    }
    if (hooks.stoppedAt) {
        report(basic::RunError{path, hooks.stoppedAt, 0, basic::kStopEndsUnattendedRun});
        return 1;
    }
    return 0;
}
