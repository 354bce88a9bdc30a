// A writable stand-in for a read-only folder tree: the same folders, each
// file a symbolic link to the original. The engine writes its output beside
// the project file, so tests and benchmarks run it on a mirror of the corpus
// and the corpus itself is never written to.
#pragma once

#include <string>
#include <vector>

namespace ksvb5p::testing {

// Mirrors `source` into `target` (created); returns false on any failure.
bool MirrorTree(const std::string& source, const std::string& target);

// Every file under `root` whose extension is `extension` (compared without
// case, with its dot), sorted.
std::vector<std::string> FindFiles(const std::string& root, const std::string& extension);

}  // namespace ksvb5p::testing
