#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "automation/collection.h"
#include "automation/tests/raised.h"

using namespace automation;

namespace {

std::vector<std::string> contents(const Collection& c) {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= c.Count(); ++i) out.push_back(c.Item(int32_t(i)).toString());
    return out;
}

// a (key "Alpha"), b (key "beta"), c (no key), d (key "1"), e (key "Été").
CollectionPtr sample() {
    auto c = Collection::create();
    c->Add("a", "Alpha");
    c->Add("b", "beta");
    c->Add("c");
    c->Add("d", "1");
    c->Add("e", "\xC9t\xE9");
    return c;
}

TEST(CollectionItem, ByPositionOrByKeyWithoutCase) {
    struct Case {
        const char* name;
        Variant index;
        const char* item;  // when error is 0
        int error;
    };
    const Case cases[] = {
        {"first position", int16_t(1), "a", 0},
        {"last position", int32_t(5), "e", 0},
        {"key in other case", "ALPHA", "a", 0},
        {"key in mixed case", "Beta", "b", 0},
        {"accented key in other case", "\xE9T\xC9", "e", 0},
        {"numeric text is a key", "1", "d", 0},
        {"Double position rounds half to even", 2.5, "b", 0},
        {"Single position", 3.0f, "c", 0},
        {"position 0", int16_t(0), nullptr, 9},
        {"position past the end", int16_t(6), nullptr, 9},
        {"negative position", -1.0, nullptr, 9},
        {"True is position -1", true, nullptr, 9},
        {"missing key", "gamma", nullptr, 5},
        {"empty key", "", nullptr, 5},
        {"numeric text that is no key", "2", nullptr, 5},
        {"Null", Variant::null(), nullptr, 13},
        {"object", Variant(ObjectPtr(Collection::create())), nullptr, 13},
        {"array", Variant(VariantArray{{int16_t(1)}, 0}), nullptr, 13},
    };
    auto c = sample();
    for (const auto& k : cases) {
        Variant got;
        EXPECT_EQ(raisedNumber([&] { got = c->Item(k.index); }), k.error) << k.name;
        if (k.error == 0) {
            EXPECT_EQ(got.toString(), k.item) << k.name;
        }
    }
    EXPECT_TRUE(c->containsKey("alpha"));
    EXPECT_FALSE(c->containsKey("c"));
    EXPECT_EQ(c->find("BETA").value().toString(), "b");
    EXPECT_FALSE(c->find("gamma").has_value());
}

TEST(CollectionAdd, BeforeAndAfterByPositionOrKey) {
    struct Case {
        const char* name;
        Variant before, after;
        std::vector<std::string> expected;
    };
    const Variant none = Variant::missing();
    const Case cases[] = {
        {"at the end", none, none, {"a", "b", "c", "x"}},
        {"before 1", int16_t(1), none, {"x", "a", "b", "c"}},
        {"before 3", int16_t(3), none, {"a", "b", "x", "c"}},
        {"after 3", none, int16_t(3), {"a", "b", "c", "x"}},
        {"after 1", none, int32_t(1), {"a", "x", "b", "c"}},
        {"before key", "c", none, {"a", "b", "x", "c"}},
        {"after key", none, "A", {"a", "x", "b", "c"}},
    };
    for (const auto& k : cases) {
        auto c = Collection::create();
        c->Add("a", "A");
        c->Add("b");
        c->Add("c", "C");
        c->Add("x", "X", k.before, k.after);
        EXPECT_EQ(contents(*c), k.expected) << k.name;
        EXPECT_EQ(c->Item("x").toString(), "x") << k.name;
    }
}

TEST(CollectionAdd, RefusesBadArgumentsAndLeavesTheCollectionAlone) {
    struct Case {
        const char* name;
        Variant key, before, after;
        int error;
    };
    const Variant none = Variant::missing();
    const Case cases[] = {
        {"key present in other case", "KEY", none, none, 457},
        {"both before and after", none, int16_t(1), int16_t(1), 5},
        {"before 0", none, int16_t(0), none, 5},
        {"before past the end", none, int16_t(3), none, 5},
        {"after 0", none, none, int16_t(0), 5},
        {"after past the end", none, none, int16_t(3), 5},
        {"before a missing key", none, "nokey", none, 5},
        {"after a missing key", none, none, "nokey", 5},
        {"before neither number nor text", none, Variant::null(), none, 13},
        {"key that is not text", int16_t(7), none, none, 13},
    };
    for (const auto& k : cases) {
        auto c = Collection::create();
        c->Add("a", "key");
        c->Add("b");
        EXPECT_EQ(raisedNumber([&] { c->Add("x", k.key, k.before, k.after); }), k.error) << k.name;
        EXPECT_EQ(contents(*c), (std::vector<std::string>{"a", "b"})) << k.name;
    }
    auto empty = Collection::create();
    EXPECT_EQ(raisedNumber([&] { empty->Add("x", Variant::missing(), int16_t(1)); }), 5);
    EXPECT_EQ(empty->Count(), 0);
}

TEST(CollectionRemove, ByPositionOrKeyFreesTheKey) {
    struct Case {
        const char* name;
        Variant index;
        std::vector<std::string> expected;
        int error;
    };
    const Case cases[] = {
        {"position 2", int16_t(2), {"a", "c", "d", "e"}, 0},
        {"last position", int16_t(5), {"a", "b", "c", "d"}, 0},
        {"key in other case", "aLPHA", {"b", "c", "d", "e"}, 0},
        {"numeric text is a key", "1", {"a", "b", "c", "e"}, 0},
        {"position 0", int16_t(0), {"a", "b", "c", "d", "e"}, 9},
        {"position past the end", int16_t(6), {"a", "b", "c", "d", "e"}, 9},
        {"missing key", "zz", {"a", "b", "c", "d", "e"}, 5},
        {"Empty", Variant(), {"a", "b", "c", "d", "e"}, 9},
    };
    for (const auto& k : cases) {
        auto c = sample();
        EXPECT_EQ(raisedNumber([&] { c->Remove(k.index); }), k.error) << k.name;
        EXPECT_EQ(contents(*c), k.expected) << k.name;
    }

    auto c = sample();
    c->Remove("Alpha");
    EXPECT_FALSE(c->containsKey("alpha"));
    c->Add("again", "ALPHA");
    EXPECT_EQ(c->Item("alpha").toString(), "again");
}

std::vector<int32_t> numbers(int n) {
    std::vector<int32_t> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
}

TEST(CollectionEnumeration, SurvivesChangesMadeDuringForEach) {
    struct Case {
        const char* name;
        std::function<void(Collection&, int32_t current)> duringVisit;
        std::vector<int32_t> visited;
        std::vector<int32_t> left;
    };
    const Case cases[] = {
        {"nothing changes", [](Collection&, int32_t) {}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
        {"current removed by key",
         [](Collection& c, int32_t v) {
             if (v == 2) c.Remove("K2");
         },
         {1, 2, 3, 4, 5},
         {1, 3, 4, 5}},
        {"every current removed", [](Collection& c, int32_t) { c.Remove(int16_t(1)); }, {1, 2, 3, 4, 5}, {}},
        {"last item removed while current",
         [](Collection& c, int32_t v) {
             if (v == 5) c.Remove(int16_t(5));
         },
         {1, 2, 3, 4, 5},
         {1, 2, 3, 4}},
        {"following item removed",
         [](Collection& c, int32_t v) {
             if (v == 2) c.Remove("k3");
         },
         {1, 2, 4, 5},
         {1, 2, 4, 5}},
        {"earlier item removed",
         [](Collection& c, int32_t v) {
             if (v == 3) c.Remove(int16_t(1));
         },
         {1, 2, 3, 4, 5},
         {2, 3, 4, 5}},
        {"current and following removed",
         [](Collection& c, int32_t v) {
             if (v == 2) {
                 c.Remove("k2");
                 c.Remove("k3");
             }
         },
         {1, 2, 4, 5},
         {1, 4, 5}},
        {"item added at the end",
         [](Collection& c, int32_t v) {
             if (v == 5) c.Add(int32_t(6));
         },
         {1, 2, 3, 4, 5, 6},
         {1, 2, 3, 4, 5, 6}},
        {"cleared",
         [](Collection& c, int32_t v) {
             if (v == 3) c.clear();
         },
         {1, 2, 3},
         {}},
    };
    for (const auto& k : cases) {
        auto c = Collection::create();
        for (int32_t i : numbers(5)) c->Add(i, "k" + std::to_string(i));
        std::vector<int32_t> visited;
        auto e = c->newEnum();
        for (Variant v; e->next(v);) {
            visited.push_back(v.toLong());
            k.duringVisit(*c, v.toLong());
        }
        Variant after;
        EXPECT_FALSE(e->next(after)) << k.name;
        EXPECT_EQ(visited, k.visited) << k.name;
        std::vector<int32_t> left;
        for (int32_t i = 1; i <= c->Count(); ++i) left.push_back(c->Item(i).toLong());
        EXPECT_EQ(left, k.left) << k.name;
    }
}

TEST(CollectionEnumeration, AnEnumeratorLeftOnALongRunOfRemovedItemsIsFreed) {
    auto c = Collection::create();
    const int n = 300000;
    for (int32_t i = 0; i < n; ++i) c->Add(i);
    auto e = c->enumerate();
    Variant first;
    ASSERT_TRUE(e->next(first));
    for (int32_t i = 0; i < n; ++i) c->Remove(int16_t(1));
    e.reset();
    EXPECT_EQ(c->Count(), 0);
}

TEST(CollectionObject, CalledByNameLikeBasicsCollection) {
    auto c = Collection::create();
    EXPECT_EQ(c->className(), "Collection");
    EXPECT_EQ(c->classInfo().memberNames(), (std::vector<std::string>{"Add", "Count", "Item", "Remove"}));

    c->call("add", {"one", "K1"});
    c->call("ADD", {"zero", Variant::missing(), int16_t(1)});
    EXPECT_EQ(c->get("count").toLong(), 2);
    Args byKey{"k1"};
    EXPECT_EQ(c->invoke("", CallKind::Get, byKey).toString(), "one");
    EXPECT_EQ(c->call("Item", {int16_t(1)}).toString(), "zero");
    c->call("remove", {"K1"});
    EXPECT_EQ(c->Count(), 1);

    struct Case {
        const char* name;
        std::vector<Variant> args;
        int error;
    };
    const Case cases[] = {
        {"Add", {}, 449},
        {"Add", {"a", Variant::missing(), Variant::missing(), Variant::missing(), "extra"}, 450},
        {"Item", {}, 449},
        {"Item", {int16_t(1), int16_t(1)}, 450},
        {"Remove", {}, 449},
        {"Clear", {}, 438},
    };
    for (const auto& k : cases) EXPECT_EQ(raisedNumber([&] { c->call(k.name, Args(k.args)); }), k.error) << k.name;

    auto e = c->newEnum();
    Variant v;
    ASSERT_TRUE(e->next(v));
    EXPECT_EQ(v.toString(), "zero");
    EXPECT_FALSE(e->next(v));
}

}  // namespace
