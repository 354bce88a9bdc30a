// A macro run from the shell's command line, in the connected add-in's
// in-process editor: Debug.Print to standard output, an uncaught error to
// standard error as "file:line: text". Message boxes of the add-in and its
// tool box go to standard error, macros' MsgBox prompts to standard output,
// each answered with its first button; a spelling check that needs the
// user is cancelled.
#pragma once

#include <memory>
#include <string>

#include "ide/model.h"

// Exit status: 0 after the run, 1 after an uncaught macro error, 2 when the
// add-in is not connected or the macro cannot be read or compiled, 130 or
// 143 when Ctrl+C or SIGTERM stopped it (what it printed kept).
int runCommandLineMacro(const std::shared_ptr<ide::VBE>& vbe, const std::string& file, const std::string& commandArgs);
