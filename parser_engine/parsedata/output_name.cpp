#include "parsedata/output_name.h"

#include "fs/winpath.h"

namespace parsedata {

std::string ParseDataPath(std::string_view inputPath, bool crossReferences) {
    std::string folder = vbfs::directoryOf(inputPath);
    std::string name = vbfs::baseNameOf(vbfs::fileNameOf(inputPath)) + (crossReferences ? ".xpd" : ".opd");
    if (folder.empty()) return name;
    if (folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + "/" + name;
}

}  // namespace parsedata
