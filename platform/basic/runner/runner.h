// The macro runner halvornex-macro: the program's main hands it its
// arguments once the classes macros may create are registered.
#pragma once

namespace basic {

// halvornex-macro FILE [ARG...]; returns the exit status.
int runMacroProgram(int argc, char** argv);

}  // namespace basic
