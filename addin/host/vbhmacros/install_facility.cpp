/*
 * Registers a factory that gives each new Connect an InProcessMacroFacility.
 */
#include "addin/host/vbhmacros/install_facility.h"

#include "addin/host/vbhmacros/in_process_macro_facility.h"

void installMacroFacility() {
    setMacroFacilityFactory([] { return std::make_unique<InProcessMacroFacility>(); });
}
