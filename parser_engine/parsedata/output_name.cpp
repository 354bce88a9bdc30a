/*
 * Derives the parse-data file's path from an input's path, and finds the input file itself without
 * regard to case.
 */
#include "parser_engine/parsedata/output_name.h"

#include "vbfs/winpath.h"

namespace parsedata {

// With no folder the name stands alone, and a folder already ending in either separator gets no
// second one: "src/" and "a" give "src/a.opd".
std::string ParseDataPath(std::string_view inputPath, bool crossReferences) {
    std::string folder = vbfs::directoryOf(inputPath);
    std::string name = vbfs::baseNameOf(vbfs::fileNameOf(inputPath)) + (crossReferences ? ".xpd" : ".opd");
    if (folder.empty()) return name;
    if (folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "/" + name;
}

std::string ResolveInputPath(std::string_view writtenInput) {
    std::optional<std::string> found = vbfs::resolveCaseInsensitive(writtenInput, "");
    return found ? *found : vbfs::toPosixSeparators(writtenInput);
}

// Only the folder comes from the resolved path, so the name keeps the letter case it was written
// in.
std::string ParseDataPath(std::string_view resolvedInput, std::string_view writtenInput, bool crossReferences) {
    const std::string folder = vbfs::directoryOf(resolvedInput);
    return ParseDataPath((folder.empty() ? "" : folder + "/") + vbfs::fileNameOf(writtenInput), crossReferences);
}

}  // namespace parsedata
