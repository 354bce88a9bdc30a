/*
 * Registers the four ProgIDs, each mapped to a factory that makes a new shared instance of the
 * dobStatus, dobMessage, dobAbout or ksProgressBar declared under addin/host/windows, so each
 * createObject call gets its own object.
 */
#include "addin/host/windows/host_windows.h"

#include "automation/registry.h"
#include "addin/host/windows/dobAbout.h"
#include "addin/host/windows/dobMessage.h"
#include "addin/host/windows/dobStatus.h"
#include "addin/host/windows/ksProgressBar.h"

void registerHostWindowClasses() {
    auto& registry = automation::Registry::instance();
    registry.registerClass("VBHalvornex5.dobStatus", [] { return std::make_shared<dobStatus>(); });
    registry.registerClass("VBHalvornex5.dobMessage", [] { return std::make_shared<dobMessage>(); });
    registry.registerClass("VBHalvornex5.dobAbout", [] { return std::make_shared<dobAbout>(); });
    registry.registerClass("VBHalvornex5.ksProgressBar", [] { return std::make_shared<ksProgressBar>(); });
}
