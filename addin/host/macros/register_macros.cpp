// Installs the macro facility in the IDE shell that links this file: every
// Connect created from then on runs macros in-process on the Basic
// interpreter, and "halvornex-ide --macro" runs one from the command line.
#include "InProcessMacroFacility.h"
#include "command_line_run.h"
#include "ideshell/command_line.h"

namespace {
[[maybe_unused]] const bool installed = [] {
    setMacroFacilityFactory([] { return std::make_unique<InProcessMacroFacility>(); });
    ideshell::setMacroRunner(runCommandLineMacro);
    return true;
}();
}  // namespace
