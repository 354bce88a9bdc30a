// Makes "VBHalvornex5.Connect" creatable in the program that links this file,
// so the IDE connects the add-in when its add-in list names it.
#include "Connect.h"

namespace {
[[maybe_unused]] const bool registered = [] {
    registerConnectClasses();
    return true;
}();
}  // namespace
