// The out-of-process macro editor mervale: the program's main hands it its
// arguments and what sets up the classes macros may create, which runs once
// the application object stands.
#pragma once

#include <functional>

namespace macroserver {

// mervale [--pipe-fd=N] [FILE...]; returns the exit status.
int runEditorProgram(int argc, char** argv, const std::function<void()>& setUp);

}  // namespace macroserver
