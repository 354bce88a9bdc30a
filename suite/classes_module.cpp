// The library of the suite's classes (classes_module.h). Every class it
// registers goes to the registry of the program that loads it: the program
// exports its own platform libraries (the registry, the error object), and
// their copies linked in here bind to those.
#include <QApplication>

#include <cstdio>
#include <string>
#include <type_traits>

#include "dialogs/guarded_application.h"
#include "suite/classes_module.h"
#include "suite/suite.h"
#include "vbfs/console_text.h"
#include "vbfs/native_path.h"

extern "C" __attribute__((visibility("default"))) void halvornex_set_up_classes(const char* program, bool hasScreen) {
    if (!QCoreApplication::instance()) {
        // Standard error carries the run's errors and nothing of Qt's but
        // its critical messages.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                vbfs::writeConsole(stderr, vbfs::suiteTextFromQt(text), true);
        });
        if (!hasScreen) qputenv("QT_QPA_PLATFORM", "offscreen");
        // The program's name only: the macro's arguments are the macro's,
        // not options for Qt to take away. Left for the process's end to
        // reclaim: taking the application down would first load the whole
        // font configuration only to release it.
        static std::string name = program;
        static int argc = 1;
        static char* argv[] = {name.data(), nullptr};
        new dialogs::GuardedApplication(argc, argv);
    }
    suite::setUpMacroHost(hasScreen);
}

static_assert(std::is_same_v<decltype(&halvornex_set_up_classes), suite::SetUpClasses>);
