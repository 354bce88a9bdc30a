/*
 * Splits a path at its last slash or backslash.
 */
#include "ToolSetManager/mFileUtil.h"

namespace mFileUtil {

std::string PathPart(std::string_view path) {
    std::size_t last = path.find_last_of("\\/");
    if (last == std::string_view::npos) return {};
    return std::string(path.substr(0, last + 1));
}

// For "a/b.kst" the folder is "a/", leaving "b.kst"; with no separator the whole path returns.
std::string FileNamePart(std::string_view path) { return std::string(path.substr(PathPart(path).size())); }

}  // namespace mFileUtil
