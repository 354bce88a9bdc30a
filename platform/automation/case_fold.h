// Case-insensitive text as Basic compares names and keys: Windows-1252
// letters, accented ones included, fold to upper case. Internal to the
// automation library.
#pragma once

#include <string>
#include <string_view>

namespace automation {

std::string foldCase(std::string_view text);

}  // namespace automation
