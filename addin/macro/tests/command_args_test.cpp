/*
 * Tests MToolUtil::ParseCommandArgs, which turns a comma-separated command line into a collection
 * of positional values and "name:=value" entries, with the whole line added last under the key
 * "Raw". expectArgs checks each expected entry by its 1-based position and, when the entry has a
 * key, by key lookup as well. The table shows that spaces around fields are trimmed but tabs are
 * kept. An empty field is dropped while a field of only spaces stays as an empty value, and a
 * field with two ":=" is dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "addin/macro/MToolUtil.h"

using automation::Variant;

namespace {

// One expected entry: its key ("" for a positional argument) and its value.
using Entry = std::pair<std::string, std::string>;

struct ArgsCase {
    std::string commandLine;
    std::vector<Entry> entries;  // in collection order, "Raw" included
};

void expectArgs(const ArgsCase& c) {
    SCOPED_TRACE("command line '" + c.commandLine + "'");
    auto args = MToolUtil::ParseCommandArgs(c.commandLine);
    // ASSERT stops the case when the count differs, so the loop never reads past the collection.
    ASSERT_EQ(args->Count(), static_cast<int32_t>(c.entries.size()));
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        const auto& [key, value] = c.entries[i];
        EXPECT_EQ(args->Item(Variant(static_cast<int32_t>(i + 1))).toString(), value) << "position " << i + 1;
        if (!key.empty()) {
            auto byKey = args->find(key);
            ASSERT_TRUE(byKey.has_value()) << "key " << key;
            EXPECT_EQ(byKey->toString(), value);
        }
    }
}

// A repeated key keeps its first value and drops later ones, comparing keys without regard to case
// as "X" and "x" show. A user's own "Raw", in any case, is dropped as well.
TEST(ParseCommandArgs, Table) {
    const std::vector<ArgsCase> cases = {
        {"", {}},
        {"   ", {}},
        {"abc, Size:=10 ,  x ", {{"", "abc"}, {"Size", "10"}, {"", "x"}, {"Raw", "abc, Size:=10 ,  x "}}},
        {"a,,b", {{"", "a"}, {"", "b"}, {"Raw", "a,,b"}}},
        {"a, ,b", {{"", "a"}, {"", ""}, {"", "b"}, {"Raw", "a, ,b"}}},
        {"name:=", {{"", "name"}, {"Raw", "name:="}}},
        {":=value", {{"", "value"}, {"Raw", ":=value"}}},
        {"a:=b:=c", {{"Raw", "a:=b:=c"}}},
        {"x:=1, x:=2", {{"x", "1"}, {"Raw", "x:=1, x:=2"}}},
        {"X:=1, x:=2, y", {{"X", "1"}, {"", "y"}, {"Raw", "X:=1, x:=2, y"}}},
        {" \"a b\" , file:=\"c:\\x y.txt\"",
         {{"", "\"a b\""}, {"file", "\"c:\\x y.txt\""}, {"Raw", " \"a b\" , file:=\"c:\\x y.txt\""}}},
        {"\tx\t", {{"", "\tx\t"}, {"Raw", "\tx\t"}}},
        // The whole line stays under "Raw" whatever the user names an argument.
        {"Raw:=mine, a", {{"", "a"}, {"Raw", "Raw:=mine, a"}}},
        {" rAW := 1", {{"Raw", " rAW := 1"}}},
    };
    for (const ArgsCase& c : cases) expectArgs(c);
}

// 33000 copies of "a," give 33000 fields (the empty one after the last comma is dropped) plus
// "Raw", 33001 entries in all, beyond a 16-bit count.
TEST(ParseCommandArgs, LineOfMoreFieldsThanAnIntegerCountsIsTakenWhole) {
    std::string line;
    for (int i = 0; i < 33000; ++i) line += "a,";
    auto args = MToolUtil::ParseCommandArgs(line);
    EXPECT_EQ(args->Count(), 33001);
    EXPECT_EQ(args->find("Raw")->toString(), line);
}

// Compares object addresses: the second call does not return the first collection.
TEST(ParseCommandArgs, EachCallGivesANewCollection) {
    auto first = MToolUtil::ParseCommandArgs("a");
    auto second = MToolUtil::ParseCommandArgs("a");
    EXPECT_NE(first.get(), second.get());
}

}  // namespace
