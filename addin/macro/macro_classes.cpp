/*
 * Registers the factories through which macros create ksAwk and ksSpeller; each creation returns a
 * new shared instance.
 */
#include "addin/macro/macro_classes.h"

#include "automation/registry.h"
#include "addin/macro/ksAwk.h"
#include "addin/macro/speller/ksSpeller.h"

void registerMacroClasses() {
    auto& registry = automation::Registry::instance();
    registry.registerClass("VBHalvornex5.ksAwk", [] { return std::make_shared<ksAwk>(); });
    registry.registerClass("VBHalvornex5.ksSpeller", [] { return std::make_shared<ksSpeller>(); });
}
