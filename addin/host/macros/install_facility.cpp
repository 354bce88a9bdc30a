#include "addin/host/macros/install_facility.h"

#include "addin/host/macros/InProcessMacroFacility.h"

void installMacroFacility() {
    setMacroFacilityFactory([] { return std::make_unique<InProcessMacroFacility>(); });
}
