// Suite text written to a terminal or a pipe (what a macro prints with
// Debug.Print, a message box's text and the errors of a run without a
// screen). Standard output and standard error carry the locale's encoding:
// UTF-8 where the locale says so, the text's own bytes where it names none
// (the C locale), so that a UTF-8 terminal shows "Año" and a file name in
// any script as the system names it. What a macro writes to a file is never
// converted.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vbfs {

// Whether the environment's locale (LC_ALL, LC_CTYPE, LANG) encodes text in
// UTF-8; asked once.
bool consoleIsUtf8();
// The text as the console takes it.
std::string consoleText(std::string_view suiteText);
// Writes the text, and a line end when asked, to a standard stream.
void writeConsole(std::FILE* stream, std::string_view suiteText, bool lineEnd = false);

}  // namespace vbfs
