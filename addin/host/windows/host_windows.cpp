#include "host_windows.h"

#include "automation/registry.h"
#include "dobAbout.h"
#include "dobMessage.h"
#include "dobStatus.h"
#include "ksProgressBar.h"

void registerHostWindowClasses() {
    auto& registry = automation::Registry::instance();
    registry.registerClass("VBHalvornex5.dobStatus", [] { return std::make_shared<dobStatus>(); });
    registry.registerClass("VBHalvornex5.dobMessage", [] { return std::make_shared<dobMessage>(); });
    registry.registerClass("VBHalvornex5.dobAbout", [] { return std::make_shared<dobAbout>(); });
    registry.registerClass("VBHalvornex5.ksProgressBar", [] { return std::make_shared<ksProgressBar>(); });
}
