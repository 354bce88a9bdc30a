// mervale: the out-of-process macro editor (macroserver/server) with every
// class of the suite creatable by its macros.
#include "macroserver/server/editor_program.h"
#include "suite/suite.h"

int main(int argc, char** argv) {
    return macroserver::runEditorProgram(argc, argv, [] { suite::setUpMacroHost(); });
}
