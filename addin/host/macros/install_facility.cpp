#include "addin/host/macros/install_facility.h"

#include "addin/host/macros/InProcessMacroFacility.h"
#include "addin/host/macros/command_line_run.h"
#include "ideshell/command_line.h"

void installMacroFacility() {
    setMacroFacilityFactory([] { return std::make_unique<InProcessMacroFacility>(); });
    ideshell::setMacroRunner(runCommandLineMacro);
}
