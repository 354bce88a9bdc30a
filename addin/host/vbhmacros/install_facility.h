// Installs the add-in's macro facility: every Connect created from then on
// runs macros in-process on the Basic interpreter, or in the out-of-process
// editor "Mervale.Application" (the mervale program beside the shell). The
// shell's command-line run (runCommandLineMacro) is the program's to hand
// to the shell.
#pragma once

void installMacroFacility();
