// Path texts as the tool dialog splits them: the folder part with its
// trailing separator, and the file name after it. "/" separates as a
// backslash does, so that paths of this system split as Windows paths do.
#pragma once

#include <string>
#include <string_view>

namespace mFileUtil {

// "" for an empty path or one without a separator; the whole path when it
// ends in one; else everything up to and including the last separator.
std::string PathPart(std::string_view path);
// What follows PathPart.
std::string FileNamePart(std::string_view path);

}  // namespace mFileUtil
