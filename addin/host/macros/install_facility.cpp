#include "install_facility.h"

#include "InProcessMacroFacility.h"
#include "command_line_run.h"
#include "ideshell/command_line.h"

void installMacroFacility() {
    setMacroFacilityFactory([] { return std::make_unique<InProcessMacroFacility>(); });
    ideshell::setMacroRunner(runCommandLineMacro, prepareCommandLineRun);
}
