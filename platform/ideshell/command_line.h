// The shell's command line:
//   halvornex-ide [PROJECT.vbp]
//   halvornex-ide --macro FILE [--args TEXT] [PROJECT.vbp]
//   halvornex-ide --help
// The second form runs without anyone at the screen: it opens the project,
// connects the add-ins of the add-in list, has the macro runner that a
// linked add-in installed run FILE with TEXT as its command arguments,
// disconnects everything and exits: 0 after the run, 1 after an uncaught
// macro error ("file:line: text" on standard error), 2 when the project or
// the macro cannot be loaded or the arguments are wrong. Questions the IDE
// would ask are written to standard error and answered with their default
// button; file dialogs are cancelled. It needs no display: without one it
// draws off screen. --help writes the usage to standard error and exits 2.
#pragma once

#include <QStringList>

#include <functional>
#include <optional>
#include <string>

#include "ide/model.h"

namespace ideshell {

struct CommandLine {
    std::string project;                   // "" for none
    std::optional<std::string> macroFile;  // set by --macro
    std::string macroArgs;                 // --args
    std::string error;                     // not "" when the arguments are wrong
    bool help = false;                     // --help or -h
};

// Reads the arguments after the program's name.
CommandLine parseCommandLine(const QStringList& arguments);

// For --help or wrong arguments: writes what went wrong and the usage to
// standard error and returns the exit status 2. Needs no display.
int reportUsage(const CommandLine& command);

// For a run nobody watches: when the toolkit's platform is not chosen, the
// screen that is there, else (or when it cannot be opened) off screen.
void drawOffscreenWithoutDisplay();

// What runs the macro once the add-ins are connected: the exit status
// (0, 1 or 2), with what went wrong already written to standard error.
using MacroRunner =
    std::function<int(const std::shared_ptr<ide::VBE>& vbe, const std::string& file, const std::string& commandArgs)>;
// beforeConnecting runs before the add-ins connect, so that what they show
// while they start already goes where a run without a screen wants it.
void setMacroRunner(MacroRunner runner, std::function<void()> beforeConnecting = {});

// Standard error carries a run's errors only: the toolkit's warnings and
// notes are dropped from here on.
void keepStandardErrorForErrors();

// The whole command-line run; returns the exit status.
int runMacroCommand(const CommandLine& command);

}  // namespace ideshell
