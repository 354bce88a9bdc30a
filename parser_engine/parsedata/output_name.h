// Where the engine writes its parse-data file and where the parser library
// looks for it: the input file's folder, its base name, then ".xpd" (with
// cross references) or ".opd" (without).
#pragma once

#include <string>
#include <string_view>

namespace parsedata {

std::string ParseDataPath(std::string_view inputPath, bool crossReferences);

// The input as the engine opens it: the file whose path matches the one
// written without regard to letter case and separators, or the written path
// with "/" separators when no file matches.
std::string ResolveInputPath(std::string_view writtenInput);

// The parse-data file of an input written `writtenInput` and found at
// `resolvedInput`: in the resolved file's folder, under the name as written.
// The engine writes there and the library looks there.
std::string ParseDataPath(std::string_view resolvedInput, std::string_view writtenInput, bool crossReferences);

}  // namespace parsedata
