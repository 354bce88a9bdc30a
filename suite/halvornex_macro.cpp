// halvornex-macro FILE [ARG...]: the macro runner (basic/runner/runner.h)
// with every class of the suite creatable. Objects with forms need an
// application object; without a display they are made offscreen, and the
// formatter's dialog says it cannot be shown. Standard error carries the
// run's errors and nothing of Qt's but its critical messages.
#include <QApplication>

#include <cstdio>

#include "basic/runner/runner.h"
#include "suite/suite.h"

int main(int argc, char** argv) {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    const bool screen = suite::environmentHasScreen();
    if (!screen) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left for the process's end to reclaim: taking the application down
    // would first load the whole font configuration only to release it.
    auto* app = new QApplication(argc, argv);
    (void)app;
    suite::setUpMacroHost(screen);
    return basic::runMacroProgram(argc, argv);
}
