// Binds every name of a parsed module, in place: variables to frame or
// module slots, calls to their procedure or built-in, bare names to "="
// extension members or named extensions, constants to their values, jump
// labels to instruction indexes. Raises SyntaxError for what Basic reports
// before a run ("Variable not defined", "Sub or Function not defined",
// "Label not defined", ...).
#pragma once

#include "basic/ast.h"
#include "basic/parser.h"

namespace basic {

class Interp;

// A stop request seen meanwhile (`stopped`) throws LoadStopped.
void resolveModule(Interp& interp, Module& module, const StopCheck& stopped = {});

}  // namespace basic
