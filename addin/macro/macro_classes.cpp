#include "macro_classes.h"

#include "automation/registry.h"
#include "ksAwk.h"

void registerMacroClasses() {
    automation::Registry::instance().registerClass("VBHalvornex5.ksAwk", [] { return std::make_shared<ksAwk>(); });
}
