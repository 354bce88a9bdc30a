// Path texts as the tool dialog splits them: the folder part with its
// trailing backslash, and the file name after it. Only "\" separates.
#pragma once

#include <string>
#include <string_view>

namespace mFileUtil {

// "" for an empty path or one without "\"; the whole path when it ends in
// "\"; else everything up to and including the last "\".
std::string PathPart(std::string_view path);
// What follows PathPart.
std::string FileNamePart(std::string_view path);

}  // namespace mFileUtil
