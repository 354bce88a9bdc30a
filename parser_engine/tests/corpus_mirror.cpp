/*
 * Builds a writable copy of a folder tree and lists files by extension, using error codes instead
 * of exceptions. MirrorTree creates the target, walks the source recursively, recreates each
 * folder and links each file to its absolute original. FindFiles walks a root and collects the
 * files whose extension matches without regard to case.
 */
#include "parser_engine/tests/corpus_mirror.h"

#include <algorithm>
#include <filesystem>

#include "parser_engine/names.h"

namespace fs = std::filesystem;

namespace ksvb5p::testing {

bool MirrorTree(const std::string& source, const std::string& target) {
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) return false;
    // The loop ends as soon as creating or advancing the iterator sets `ec`, and the return below
    // then reports that as failure.
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        fs::path relative = fs::relative(it->path(), source, ec);
        if (ec) return false;
        fs::path copy = fs::path(target) / relative;
        if (it->is_directory())
            fs::create_directories(copy, ec);
        else
            fs::create_symlink(fs::absolute(it->path()), copy, ec);
        if (ec) return false;
    }
    return !ec;
}

std::vector<std::string> FindFiles(const std::string& root, const std::string& extension) {
    std::vector<std::string> found;
    std::error_code ec;
    // An iteration error ends the walk quietly, and the files found before it are still returned.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory() && EqualsNoCase(it->path().extension().string(), extension))
            found.push_back(it->path().string());
    // Sorting makes the result independent of the order in which the file system lists entries.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace ksvb5p::testing
