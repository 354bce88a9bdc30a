// Installs the macro facility in the IDE shell that links this file: every
// Connect created from then on runs macros in-process on the Basic
// interpreter, or in the out-of-process editor "Mervale.Application" (the
// mervale program beside the shell), and "halvornex-ide --macro" runs one
// from the command line.
#include "InProcessMacroFacility.h"
#include "VBStencils.h"
#include "command_line_run.h"
#include "ideshell/command_line.h"
#include "macroserver/mervale.h"

namespace {
[[maybe_unused]] const bool installed = [] {
    macroserver::registerMacroServerClasses();
    registerStencilsClasses();
    setMacroFacilityFactory([] { return std::make_unique<InProcessMacroFacility>(); });
    ideshell::setMacroRunner(runCommandLineMacro, prepareCommandLineRun);
    return true;
}();
}  // namespace
