// halvornex-macro FILE [ARG...]: the macro runner (basic/runner/runner.h)
// with every class of the suite creatable. Objects with forms need an
// application object; without a display they are made offscreen, and the
// formatter's dialog says it cannot be shown. Standard error carries the
// run's errors and nothing of Qt's but its critical messages.
//
// The runner itself needs none of Qt: the suite's classes, and Qt with
// them, come in from the library beside the program (classes_module.h) the
// first time the macro asks for a class the runner does not have. A macro
// that creates none starts as fast as a program without Qt.
#include <clocale>
#include <cstdlib>
#include <string_view>

#include "basic/runner/runner.h"
#include "suite/classes_module.h"
#include "suite/screen.h"

extern char** environ;

namespace {

// Whether the environment names, for some category, a locale other than
// C's own (C, POSIX, C.UTF-8), whose number formats and character classes
// of single bytes are the ones a process starts with.
bool environmentNamesALocale() {
    auto other = [](std::string_view name) {
        return !name.empty() && name != "C" && name != "POSIX" && name != "C.UTF-8" && name != "C.utf8";
    };
    if (const char* all = std::getenv("LC_ALL"); all && *all) return other(all);
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view e(*entry);
        if (!e.starts_with("LC_") && !e.starts_with("LANG=")) continue;
        const auto eq = e.find('=');
        if (eq != std::string_view::npos && other(e.substr(eq + 1))) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    suite::keepProgramFolder();
    // The environment's locale for the whole run, as the application object
    // sets it (number formats follow it): set before the macro is read, not
    // partway through the run where a class of the suite first comes in.
    if (environmentNamesALocale()) std::setlocale(LC_ALL, "");
    const bool screen = suite::environmentHasScreen();
    // Set from the start, so that the programs a macro starts see the same
    // whether or not it has created a class yet.
    if (!screen) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    suite::loadClassesOnFirstNeed(argc > 0 ? argv[0] : "halvornex-macro", screen);
    return basic::runMacroProgram(argc, argv);
}
