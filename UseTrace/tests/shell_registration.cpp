// What the shell program does for the two add-ins, done once for the tests
// that link this file: "VBHalvornex5.Connect" and "UseTrace.Connect" are
// creatable, the main add-in's documents show their forms in the shell's
// docks, and the main add-in runs macros on the Basic interpreter.
#include "addin/host/vbhconnect/Connect.h"
#include "addin/host/vbhmacros/install_facility.h"
#include "UseTrace/register_usetrace.h"
#include "addin/host/vbhconnect/shell_faces.h"

namespace {
[[maybe_unused]] const bool registered = [] {
    registerConnectClasses();
    registerUseTraceClasses();
    showHostDocumentsInShell();
    installMacroFacility();
    return true;
}();
}  // namespace
