// The cost of the pipe to the out-of-process macro editor: how long the
// editor takes to start and say it is ready, one call from the add-in to the
// editor and back, and a call from a macro in the editor into an extension
// object of the add-in, against the same macro run by the engine in process.
// Best of three each.
//
//   build/bin/macroserver_bench [CALLS]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "automation/error.h"
#include "automation/registry.h"
#include "basic/engine.h"
#include "macroserver/mervale.h"
#include "vbrt/cp1252.h"

namespace {

using automation::Args;
using automation::Variant;

class Counter : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override {
        static const automation::ClassInfo info =
            automation::ClassBuilder<Counter>("Counter")
                .method("Bump", [](Counter& c, Args& a) { return Variant(c.n += a.get(0).toLong()); })
                .property(
                    "Done", [](Counter& c) { return Variant(c.done); },
                    [](Counter& c, const Variant& v) { c.done = v.toBool(); })
                .build();
        return info;
    }
    int32_t n = 0;
    bool done = false;
};

std::string loopMacro(int calls) {
    return "Sub Main()\r\n    Dim i As Long\r\n    For i = 1 To " + std::to_string(calls) +
           "\r\n        Bump 1\r\n    Next\r\n    Done = True\r\nEnd Sub\r\n";
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir dir;
    const QString path = dir.filePath("loop.ksm");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return 2;
        const std::string text = loopMacro(calls);
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    macroserver::MacroServerOptions options;
    options.program = KS_BIN_DIR "/mervale";
    options.startTimeoutMs = 20000;
    macroserver::setMacroServerOptions(options);
    macroserver::registerMacroServerClasses();

    double start = 1e9, roundTrip = 1e9, remote = 1e9, local = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        auto editor = automation::createObject("Mervale.Application");
        start = std::min(start, t.nsecsElapsed() / 1e6);

        t.restart();
        const int trips = 2000;
        for (int i = 0; i < trips; ++i) editor->get("Busy");
        roundTrip = std::min(roundTrip, t.nsecsElapsed() / 1e3 / trips);

        auto counter = std::make_shared<Counter>();
        Args add{Variant("="), Variant(automation::ObjectPtr(counter))};
        editor->call("AddExtension", add);
        bool ended = false;
        editor->connectEvent("MacroEnd", [&](Args&) { ended = true; });
        editor->connectEvent("ErrorAlert", [&](Args& a) {
            std::fprintf(stderr, "macro failed: %s\n", a.get(2).toString().c_str());
            ended = true;
        });
        t.restart();
        Args run{Variant(vbrt::toCp1252(path))};
        editor->call("RunFile", run);
        while (!ended) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (counter->n != calls) {
            std::fprintf(stderr, "the macro made %d calls of %d\n", counter->n, calls);
            return 1;
        }
        remote = std::min(remote, t.nsecsElapsed() / 1e3 / calls);
        editor->call("Quit");

        auto inProcess = std::make_shared<Counter>();
        basic::Engine engine;
        engine.addExtension("=", inProcess);
        if (engine.load(loopMacro(calls), "loop.ksm")) return 1;
        t.restart();
        if (engine.run("Main")) return 1;
        local = std::min(local, t.nsecsElapsed() / 1e3 / calls);
    }
    std::printf("editor start to ready      %8.1f ms\n", start);
    std::printf("add-in -> editor call      %8.1f us\n", roundTrip);
    std::printf("macro -> add-in call       %8.2f us  (%d calls)\n", remote, calls);
    std::printf("same call in process       %8.2f us\n", local);
    return 0;
}
