// The creatable classes of the macro facility, registered under the add-in's
// type library name "VBHalvornex5": ksAwk.
#pragma once

void registerMacroClasses();
