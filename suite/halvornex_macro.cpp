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
#include <cstdlib>

#include "basic/runner/runner.h"
#include "suite/classes_module.h"
#include "suite/suite.h"

int main(int argc, char** argv) {
    const bool screen = suite::environmentHasScreen();
    // Set from the start, so that the programs a macro starts see the same
    // whether or not it has created a class yet.
    if (!screen) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    suite::loadClassesOnFirstNeed(argc > 0 ? argv[0] : "halvornex-macro", screen);
    return basic::runMacroProgram(argc, argv);
}
