// Installs the macro facility in the IDE shell: every Connect created from
// then on runs macros in-process on the Basic interpreter, or in the
// out-of-process editor "Mervale.Application" (the mervale program beside
// the shell), and "halvornex-ide --macro" runs one from the command line.
#pragma once

void installMacroFacility();
