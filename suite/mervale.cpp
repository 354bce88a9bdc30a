// mervale: the out-of-process macro editor (macroserver/server) with every
// class of the suite creatable by its macros.
#include "macroserver/server/editor_program.h"
#include "suite/classes_module.h"
#include "suite/screen.h"
#include "suite/suite.h"

int main(int argc, char** argv) {
    suite::keepProgramFolder();
    // Without a screen nobody answers a dialog: its questions take their defaults.
    return macroserver::runEditorProgram(argc, argv, [] { suite::setUpMacroHost(suite::environmentHasScreen()); });
}
