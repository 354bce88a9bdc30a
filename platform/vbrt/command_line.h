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

}  // namespace vbrt
