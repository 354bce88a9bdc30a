/*
 * Checks the matcher for file-name patterns and the test for wildcards against tables of cases,
 * each reported under a trace that names the name and the pattern together.
 */
#include <gtest/gtest.h>

#include "vbfs/file_pattern.h"

namespace {

// Matching ignores letter case, also for an accented Windows-1252 letter against its capital. A
// pattern ending in ".*" also takes a name with no dot. Brackets and # are plain characters. "*"
// takes even the empty name, and the empty pattern takes none.
TEST(FilePattern, NamesMatchAsOnWindows) {
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Module1.bas", "*.bas", true},
        {"MODULE1.BAS", "*.bas", true},
        {"Module1.bas", "*.BAS", true},
        {"Module1.bash", "*.bas", false},
        {"Module1.cls", "*.bas", false},
        {"name", "name.*", true},  // no extension: matched, as on Windows
        {"name.txt", "name.*", true},
        {"name.tar.gz", "name.*", true},
        {"named", "name.*", false},
        {"noext", "*.*", true},
        {"a.b", "*.*", true},
        {".hidden", "*.*", true},
        {"abc.txt", "a?c.txt", true},
        {"ac.txt", "a?c.txt", false},
        {"abbc.txt", "a?c.txt", false},
        {"[x].txt", "[x].txt", true},
        {"x.txt", "[x].txt", false},
        {"#1.txt", "#1.txt", true},
        {"21.txt", "#1.txt", false},
        {"Caf\xE9.txt", "CAF\xC9.*", true},
        {"anything", "*", true},
        {"", "*", true},
        {"a", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.pattern);
        EXPECT_EQ(vbfs::matchesFilePattern(c.name, c.pattern), c.matches);
    }
}

// Only * and ? count as wildcards; brackets and # do not.
TEST(FilePattern, WildcardsAreStarAndQuestionMark) {
    EXPECT_TRUE(vbfs::hasWildcards("*.bas"));
    EXPECT_TRUE(vbfs::hasWildcards("a?"));
    EXPECT_FALSE(vbfs::hasWildcards("a[b]#.txt"));
    EXPECT_FALSE(vbfs::hasWildcards(""));
}

}  // namespace
