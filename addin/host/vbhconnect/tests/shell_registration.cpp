// What the shell program does for the add-in, done once for the tests that
// link this file: "VBHalvornex5.Connect" is creatable and its documents
// show their forms in the shell's docks.
#include "addin/host/vbhconnect/Connect.h"
#include "addin/host/vbhconnect/shell_faces.h"

namespace {
[[maybe_unused]] const bool registered = [] {
    registerConnectClasses();
    showHostDocumentsInShell();
    return true;
}();
}  // namespace
