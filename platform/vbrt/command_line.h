// A command line split into its words as a Windows program splits the line
// it is started with; nothing of it ever reaches a shell.
//
// Blanks and tabs separate words; a double quote starts or ends a quoted
// part, in which blanks are kept; inside quotes a doubled quote is one
// quote. Backslashes are plain characters except before a double quote:
// 2n backslashes and a quote give n backslashes and the quote's meaning,
// 2n+1 backslashes and a quote give n backslashes and a literal quote. A
// quoted part of no length is an empty word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vbrt {

// The words of an argument text (a tool's command line).
std::vector<std::string> splitArguments(std::string_view text);

// A whole command line (Shell's): the first word is the program, in which
// quotes only group and backslashes are plain (C:\dir\"x y"), then the
// arguments as above.
std::vector<std::string> splitCommandLine(std::string_view line);

// The usage of the suite's programs. A program asked for it ("--help" or
// "-h" among its arguments) prints it on standard output and ends with 0;
// one given arguments it cannot take prints the error and the usage on
// standard error and ends with 2.
bool asksForHelp(int argc, char** argv);
// The first argument that starts with "--" and is none of `known` (each
// matched whole, or as "NAME=" before a value); "" when there is none.
std::string unknownOption(int argc, char** argv, const std::vector<std::string_view>& known = {});
// Prints as said above and returns the exit status: 0 without an error.
int reportUsage(std::string_view usage, std::string_view error = {});

}  // namespace vbrt
