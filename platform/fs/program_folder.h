// The suite's own folder: where its programs, the library of its classes,
// the parser engine, the help books and the shipped tool sets and macros
// live side by side. It is the folder of the program or shared library this
// code was linked into (a test program's own folder for code linked into a
// test, the build's program folder for the suite's shared libraries), links
// resolved, as the system names it. Each program and library keeps its own
// copy of the function, so that it answers for itself.
#pragma once

#include "fs/native_path.h"

namespace vbfs {

[[gnu::visibility("hidden")]] NativePath programFolder();

}  // namespace vbfs
