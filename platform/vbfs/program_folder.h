// The suite's own folder: where its programs, the library of its classes,
// the parser engine, the help books and the shipped tool sets and macros
// live side by side. It is the folder of the program or shared library this
// code was linked into (a test program's own folder for code linked into a
// test, the build's program folder for the suite's shared libraries), links
// resolved, as the system names it. Each program and library keeps its own
// copy of the function, so that it answers for itself; a program asks first
// thing in main, and the answer is kept.
//
// When the file is gone (a program upgraded or removed while it runs, whose
// /proc/self/exe names a deleted file), the folder is unknown: nothing is
// loaded or started from anywhere else, least of all the current folder.
#pragma once

#include <optional>
#include <string>

#include "vbfs/native_path.h"

namespace vbfs {

[[gnu::visibility("hidden")]] std::optional<NativePath> programFolder();

// What a user is told when the folder is unknown and a library or helper
// program cannot be loaded or started for it.
std::string programFolderUnknown();

}  // namespace vbfs
