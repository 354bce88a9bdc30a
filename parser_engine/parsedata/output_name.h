// Where the engine writes its parse-data file and where the parser library
// looks for it: the input file's folder, its base name, then ".xpd" (with
// cross references) or ".opd" (without).
#pragma once

#include <string>
#include <string_view>

namespace parsedata {

std::string ParseDataPath(std::string_view inputPath, bool crossReferences);

}  // namespace parsedata
