/*
 * Tests the recent-entries list. Add is checked for order, repeats without letter case, spelling,
 * trimming to Max and the FileAdded call. Load is checked for how Max Count, gaps and repeats
 * bound the reading, and Save for which keys it writes and for a store that cannot be written. The
 * store tests run inside a ProfileEnvironment, and each load case first clears the "FileList"
 * section.
 */
#include <gtest/gtest.h>

#include "common/vbhsettings/CFileList.h"
#include "vbprofile/settings_store.h"
#include "vbprofile/tests/profile_env.h"

namespace {

const char* const kApp = "VB Halvornex For VB5";

// Adds from the last given to the first, so the first text given ends up newest; {"a","b"} yields
// the list a, b.
CFileList listOf(std::initializer_list<const char*> newestFirst, int16_t max = 4) {
    CFileList list;
    list.Max(max);
    for (auto it = std::rbegin(newestFirst); it != std::rend(newestFirst); ++it) list.Add(*it);
    return list;
}

// Each case builds its list with listOf, then makes one Add and compares the whole list, the
// count, and how often FileAdded fired.
TEST(CFileList, AddKeepsTheNewestFirstWithoutRepeats) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> before;
        int16_t max;
        const char* added;
        CFileList::Entries after;
    } cases[] = {
        {"new entry in front", {"a", "b"}, 4, "c", {"c", "a", "b"}},
        {"repeat moves to the front in its new spelling", {"a", "b", "c", "d"}, 4, "C", {"C", "a", "b", "d"}},
        {"oldest drops off", {"C", "a", "b", "d"}, 4, "e", {"e", "C", "a", "b"}},
        {"single entry keeps its spelling", {"a"}, 4, "A", {"a"}},
        {"front entry takes the new spelling", {"a", "b"}, 4, "A", {"A", "b"}},
        {"accented letters compare without case", {"\xE9t\xE9", "x"}, 4, "\xC9T\xC9", {"\xC9T\xC9", "x"}},
        {"max of one", {"a"}, 1, "b", {"b"}},
    };
    // FileAdded is set only after listOf has built the list, so the count of 1 comes from the
    // single Add under test.
    for (const auto& c : cases) {
        CFileList list = listOf(c.before, c.max);
        int added = 0;
        list.FileAdded = [&] { ++added; };
        list.Add(c.added);
        EXPECT_EQ(list.Items(), c.after) << c.name;
        EXPECT_EQ(list.Count(), static_cast<int16_t>(c.after.size())) << c.name;
        EXPECT_EQ(added, 1) << c.name;
    }
}

TEST(CFileList, LoweringMaxTrimsAtTheNextAdd) {
    CFileList list = listOf({"a", "b", "c", "d"});
    list.Max(2);
    EXPECT_EQ(list.Count(), 4);
    list.Add("b");
    EXPECT_EQ(list.Items(), (CFileList::Entries{"b", "a"}));
    CFileList::Entries enumerated(list.begin(), list.end());
    EXPECT_EQ(enumerated, list.Items());
}

class CFileListStore : public ::testing::Test {
protected:
    void store(std::initializer_list<std::pair<const char*, const char*>> pairs) {
        for (const auto& [k, v] : pairs) ASSERT_TRUE(profile::SaveSetting(kApp, "FileList", k, v));
    }
    ProfileEnvironment env;
};

// Each case starts from a list holding "old" to show that Load replaces the list rather than
// adding to it, and every case checks that Max stays 4.
TEST_F(CFileListStore, LoadReadsUpToMaxCountAndStopsAtAGap) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<const char*, const char*>> stored;
        CFileList::Entries expected;
    } cases[] = {
        {"empty value ends the list", {{"Max Count", "3"}, {"File1", "x"}, {"File2", ""}, {"File3", "y"}}, {"x"}},
        {"max count bounds the reading",
         {{"Max Count", "2"}, {"File1", "a"}, {"File2", "b"}, {"File3", "c"}},
         {"a", "b"}},
        {"missing max count uses Max",
         {{"File1", "a"}, {"File2", "b"}, {"File3", "c"}, {"File4", "d"}, {"File5", "e"}},
         {"a", "b", "c", "d"}},
        {"max count not a number uses Max", {{"Max Count", "many"}, {"File1", "a"}}, {"a"}},
        {"repeats skipped", {{"Max Count", "4"}, {"File1", "a"}, {"File2", "A"}, {"File3", "b"}}, {"a", "b"}},
        {"missing key ends the list", {{"Max Count", "4"}, {"File1", "a"}, {"File3", "c"}}, {"a"}},
        {"negative max count", {{"Max Count", "-1"}, {"File1", "a"}}, {}},
    };
    // DeleteSetting empties the section, so keys from the previous case cannot reach this one.
    for (const auto& c : cases) {
        profile::DeleteSetting(kApp, "FileList");
        store(c.stored);
        CFileList list = listOf({"old"});
        list.Load(kApp, "FileList", "File");
        EXPECT_EQ(list.Items(), c.expected) << c.name;
        EXPECT_EQ(list.Max(), 4) << c.name;
    }
}

// With Max lowered to 2 the list still holds four entries, but Save writes only File1 and File2;
// the old File3 stays in the store.
TEST_F(CFileListStore, SaveWritesMaxCountAndTheEntriesAndLeavesHigherKeys) {
    store({{"File1", "old1"}, {"File2", "old2"}, {"File3", "old3"}});
    CFileList list = listOf({"a", "b", "c", "d"});
    list.Max(2);
    // The application and section are spelled here in other letter case than at the reading below,
    // and the test expects them to reach the same section.
    ASSERT_TRUE(list.Save("VB Halvornex for VB5", "filelist", "File"));
    auto pairs = profile::GetAllSettings(kApp, "FileList");
    const profile::SettingPairs expected = {{"File1", "a"}, {"File2", "b"}, {"File3", "old3"}, {"Max Count", "2"}};
    EXPECT_EQ(pairs, expected);

    // Reading back stops at Max Count 2, so the leftover File3 is not loaded.
    CFileList reloaded;
    reloaded.Load(kApp, "FileList", "File");
    EXPECT_EQ(reloaded.Items(), (CFileList::Entries{"a", "b"}));
}

// A file stands where the settings folder should be, so Save fails and a later Load gives an empty
// list instead of failing.
TEST_F(CFileListStore, SaveReportsAStoreThatCannotBeWritten) {
    ProfileEnvironment::writeFile(env.settingsFolder(), "a file where the folder should be");
    EXPECT_FALSE(listOf({"a"}).Save(kApp, "FileList", "File"));
    CFileList list = listOf({"a"});
    list.Load(kApp, "FileList", "File");
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
