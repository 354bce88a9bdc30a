/*
 * Matches file names against DOS patterns by rewriting each pattern as a Like pattern compared
 * without letter case, then retrying a pattern ending in ".*" without it for names holding no dot.
 */
#include "vbfs/file_pattern.h"

#include <string>

#include "vbrt/like.h"

namespace vbfs {

namespace {

// The pattern as a Like pattern: "[" and "#" are plain characters in file
// names.
std::string likePattern(std::string_view filePattern) {
    std::string out;
    for (char c : filePattern) {
        // A one-character bracket makes Like take the character literally: "a#.txt" becomes
        // "a[#].txt".
        if (c == '[' || c == '#')
            out += std::string("[") + c + "]";
        else
            out.push_back(c);
    }
    return out;
}

}  // namespace

bool hasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool matchesFilePattern(std::string_view name, std::string_view pattern) {
    const std::string like = likePattern(pattern);
    if (vbrt::Like(name, like, vbrt::CompareMode::Text)) return true;
    // For example, "name.*" fails on "name", which has no dot, so "name" is tried next.
    const bool anyExtension = like.size() >= 2 && like.compare(like.size() - 2, 2, ".*") == 0;
    return anyExtension && name.find('.') == std::string_view::npos &&
           vbrt::Like(name, std::string_view(like).substr(0, like.size() - 2), vbrt::CompareMode::Text);
}

}  // namespace vbfs
