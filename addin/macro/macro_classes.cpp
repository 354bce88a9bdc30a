#include "macro_classes.h"

#include "automation/registry.h"
#include "ksAwk.h"
#include "ksSpeller.h"

void registerMacroClasses() {
    auto& registry = automation::Registry::instance();
    registry.registerClass("VBHalvornex5.ksAwk", [] { return std::make_shared<ksAwk>(); });
    registry.registerClass("VBHalvornex5.ksSpeller", [] { return std::make_shared<ksSpeller>(); });
}
