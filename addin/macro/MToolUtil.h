// MToolUtil: the tool command line. A tool's command line becomes the
// collection a macro reads as CommandArgs: arguments separated by ",", one
// written name:=value stored under its name, any other without a key, blanks
// around names and values not counting, and last the whole line under "Raw".
#pragma once

#include <string>

#include "automation/collection.h"

namespace MToolUtil {

inline constexpr const char* kRawKey = "Raw";

// An empty or blank line gives an empty collection (no "Raw" either). A name
// given twice keeps its first value. "Raw" always holds the whole line: an
// argument named Raw (in any letter case) is not stored, since macros rely on
// that key for the line as the user wrote it.
automation::CollectionPtr ParseCommandArgs(const std::string& commandLine);

}  // namespace MToolUtil
