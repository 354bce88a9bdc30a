// What the engine reads before parsing: its command line (the input path and
// the constants file's path joined by "|"), the constants file, and the
// project file with its list of source files and its condcomp constants.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parser_engine/constants.h"
#include "parser_engine/model.h"

namespace ksvb5p {

struct CommandLine {
    std::string inputPath;
    std::string constantsPath;  // "" when none was given
};

// Splits at the last "|" (paths may hold blanks; a path cannot hold "|").
// Line ends around either path are dropped. nullopt when no input path is
// given.
std::optional<CommandLine> SplitCommandLine(std::string_view commandLine);

// Adds each "name = value" line of a constants file's text; a bare name
// defines itself. The built-ins are added by the caller afterwards.
void ReadConstants(std::string_view text, ConstantsTable& constants);

// True when the text is a project file: its first telling line is one of a
// project's keys, or the "Type" line that names the kind of project. A file that starts with "VERSION n.nn" (forms,
// classes, user controls) is a source file.
bool IsProjectFile(std::string_view text);

// Reads a project file's text: its file entries (as written) into
// project.FileNames and FileCount, its condcomp assignments into
// `constants`. `projectFolder` is where bare file-name lines are looked for.
void ReadProjectFile(std::string_view text, const std::string& projectFolder, udtProject& project,
                     ConstantsTable& constants);

}  // namespace ksvb5p
