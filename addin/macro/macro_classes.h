// The creatable classes of the macro facility, registered under the add-in's
// type library name "VBHalvornex5": ksAwk and ksSpeller.
#pragma once

void registerMacroClasses();
