// App::Path: the program folder (vbfs/program_folder.h) as suite text, where
// the suite finds its own tool sets and macros by default; a host that runs
// from elsewhere (a test, a build tree) can name another.
#pragma once

#include <optional>
#include <string>

namespace App {

// The folder, without a trailing separator.
std::string Path();
// Replaces the folder that Path() reports; nullopt goes back to the
// executable's own folder.
void setPath(std::optional<std::string> folder);

}  // namespace App
