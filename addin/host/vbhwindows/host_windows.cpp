/*
 * Maps each of the four host-window ProgIDs to a factory that returns a new shared instance, so
 * each createObject call gets its own object.
 */
#include "addin/host/vbhwindows/host_windows.h"

#include "automation/registry.h"
#include "addin/host/vbhwindows/dobAbout.h"
#include "addin/host/vbhwindows/dobMessage.h"
#include "addin/host/vbhwindows/dobStatus.h"
#include "addin/host/vbhwindows/ksProgressBar.h"

// The tests run this before creating any of these classes by name.
void registerHostWindowClasses() {
    auto& registry = automation::Registry::instance();
    registry.registerClass("VBHalvornex5.dobStatus", [] { return std::make_shared<dobStatus>(); });
    registry.registerClass("VBHalvornex5.dobMessage", [] { return std::make_shared<dobMessage>(); });
    registry.registerClass("VBHalvornex5.dobAbout", [] { return std::make_shared<dobAbout>(); });
    registry.registerClass("VBHalvornex5.ksProgressBar", [] { return std::make_shared<ksProgressBar>(); });
}
