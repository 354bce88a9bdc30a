/*
 * Checks Collection against the behaviour of Basic's Collection: items reached by 1-based position
 * or by key compared without case, Add placing items before or after a position or key, Remove
 * freeing keys, and the error number each misuse raises. Most tests run a table of cases against a
 * fresh collection and read the raised number through raisedNumber, which gives 0 when the call
 * succeeds. Enumerator tests change the collection while one or more enumerators stand on items,
 * then check what each returns next. A long randomised run compares positions and keys with a
 * plain vector model, and the last test drives the object through its by-name call interface.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <random>
#include <type_traits>
#include <variant>
#include <vector>

#include "automation/collection.h"
#include "automation/tests/raised.h"

using namespace automation;

namespace {

// Reads every item back by position as text, so a test can compare the collection's order with a
// list.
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
    // A key made of bytes above 0x7F; the accented-key case looks it up with those bytes in the
    // other case.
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
    // Positions outside 1..Count raise 9, missing keys raise 5, and an index that is neither
    // number nor text raises 13. Text is always a key: "1" finds d by its key, and "2" raises 5
    // instead of being read as position 2. A Double 2.5 rounds to the even 2 and gives b; True
    // counts as -1 and so raises 9.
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
        // got is only assigned when Item returns, so it is read only for cases expected to
        // succeed.
        EXPECT_EQ(raisedNumber([&] { got = c->Item(k.index); }), k.error) << k.name;
        if (k.error == 0) {
            EXPECT_EQ(got.toString(), k.item) << k.name;
        }
    }
    EXPECT_TRUE(c->containsKey("alpha"));
    // c was added without a key; its value does not act as a key.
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
    // Before and after each take a position or a key, looked up without case. After the last
    // position gives the same order as no position at all.
    const Case cases[] = {
        // clang-format off
        {"at the end", none, none, {"a", "b", "c", "x"}},
        {"before 1", int16_t(1), none, {"x", "a", "b", "c"}},
        {"before 3", int16_t(3), none, {"a", "b", "x", "c"}},
        {"after 3", none, int16_t(3), {"a", "b", "c", "x"}},
        {"after 1", none, int32_t(1), {"a", "x", "b", "c"}},
        {"before key", "c", none, {"a", "b", "x", "c"}},
        {"after key", none, "A", {"a", "x", "b", "c"}},
        // clang-format on
    };
    for (const auto& k : cases) {
        auto c = Collection::create();
        c->Add("a", "A");
        c->Add("b");
        c->Add("c", "C");
        c->Add("x", "X", k.before, k.after);
        EXPECT_EQ(contents(*c), k.expected) << k.name;
        // x was added with key "X", so this also checks the key of an item placed in the middle.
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
    // Add checks positions against 1..Count with error 5, unlike Item's 9; with two items, 3 is
    // already past the end. A key that is not text raises 13, and a key already present in any
    // case raises 457.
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
        // Every refused Add must leave a and b exactly as they were.
        EXPECT_EQ(contents(*c), (std::vector<std::string>{"a", "b"})) << k.name;
    }
    auto empty = Collection::create();
    // An empty collection has no position 1, so even before 1 is refused.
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
    // A failed Remove leaves all five items. Empty counts as a position and raises 9, like
    // position 0.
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
    // The key freed by Remove can be taken again, in another case.
    c->Add("again", "ALPHA");
    EXPECT_EQ(c->Item("alpha").toString(), "again");
}

std::vector<int32_t> numbers(int n) {
    std::vector<int32_t> v;
    for (int i = 1; i <= n; ++i) v.push_back(i);
    return v;
}

// An enumerator standing on an item that is removed goes on with the item that followed it.
// Removed items ahead of it are skipped, and items added at the end are reached.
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
             // k3 is removed before the enumerator gets to it, so it is never visited.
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
             // After clear the enumerator ends at once, without visiting 4 or 5.
             if (v == 3) c.clear();
         },
         {1, 2, 3},
         {}},
    };
    for (const auto& k : cases) {
        auto c = Collection::create();
        // Values 1..5 get keys k1..k5, so the changes can name items by key.
        for (int32_t i : numbers(5)) c->Add(i, "k" + std::to_string(i));
        std::vector<int32_t> visited;
        auto e = c->newEnum();
        // next fills v and returns true until the enumeration ends; each change runs after its
        // item has been taken.
        for (Variant v; e->next(v);) {
            visited.push_back(v.toLong());
            k.duringVisit(*c, v.toLong());
        }
        Variant after;
        // Once an enumerator has returned false, it keeps doing so.
        EXPECT_FALSE(e->next(after)) << k.name;
        EXPECT_EQ(visited, k.visited) << k.name;
        std::vector<int32_t> left;
        for (int32_t i = 1; i <= c->Count(); ++i) left.push_back(c->Item(i).toLong());
        EXPECT_EQ(left, k.left) << k.name;
    }
}

// The enumerator stands on item 0 while all 300000 items are removed one by one from the front,
// and it is then dropped before the collection. Both steps must finish and leave the count at 0.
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

// Same type and same value; an object or an array the very same one.
bool sameStorage(const Variant& a, const Variant& b) {
    // Checking the kind first makes the std::get below match the type being visited.
    if (a.storage().index() != b.storage().index()) return false;
    return std::visit(
        [&b](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b.storage());
            // Date and Currency are compared by their stored serial and scaled numbers; other
            // kinds by their own ==.
            if constexpr (std::is_same_v<T, DateTag>)
                return x.serial == y.serial;
            else if constexpr (std::is_same_v<T, CurrencyTag>)
                return x.scaled == y.scaled;
            else
                return x == y;
        },
        a.storage());
}

TEST(CollectionItem, GivesBackEveryKindOfValueAsItWasAdded) {
    auto object = Collection::create();
    const Variant array(VariantArray{{int16_t(1), "two"}, 1});
    Variant error;
    // An error value is made by storing a MissingTag with a number directly.
    error.storage() = MissingTag{2001};
    const std::string withNul("a\0b", 3);
    struct Case {
        const char* name;
        Variant value;
    };
    // Values at the limits of each type, texts on either side of 15 and 16 bytes, a NUL inside
    // text, an object, Nothing and an array.
    const Case cases[] = {
        {"Empty", Variant()},
        {"Null", Variant::null()},
        {"Missing", Variant::missing()},
        {"error value", error},
        {"Integer", int16_t(-32768)},
        {"Long", int32_t(2147483647)},
        {"Single", 1.5f},
        {"Double", -2.25e300},
        {"Date", Variant::date(36526.75)},
        {"Boolean", true},
        {"Byte", uint8_t(255)},
        {"Currency", Variant::currency(-922337203685477580)},
        {"empty text", ""},
        {"text of 15 bytes", "fifteen bytes.."},
        {"text of 16 bytes", "sixteen bytes..."},
        {"long text", std::string(1000, '\xE9')},
        {"text with a NUL byte", withNul},
        {"object", Variant(ObjectPtr(object))},
        {"Nothing", Variant::nothing()},
        {"array", array},
    };
    auto c = Collection::create();
    // Each case's name is its key, so it can be found again by key below.
    for (const auto& k : cases) c->Add(k.value, std::string(k.name));
    // The enumerator is created before the loop and advanced once per case, so it walks the items
    // in the order they were added.
    auto e = c->enumerate();
    for (const auto& k : cases) {
        EXPECT_TRUE(sameStorage(c->Item(std::string(k.name)), k.value)) << k.name;
        EXPECT_TRUE(sameStorage(c->find(k.name).value(), k.value)) << k.name;
        Variant walked;
        ASSERT_TRUE(e->next(walked)) << k.name;
        EXPECT_TRUE(sameStorage(walked, k.value)) << k.name;
    }
}

TEST(CollectionKeys, ShortAndLongKeysAreFoundWithoutCase) {
    const std::string longKey = "A key much longer than the few bytes kept in place \xE0 la fin";
    struct Case {
        const char* name;
        std::string added, lookedUp;
        bool found;
    };
    // Keys of 22 and 23 bytes sit on either side of a length boundary. The long key ends with
    // bytes above 0x7F, and neither its changed-last-byte form nor its one-short form may match.
    const Case cases[] = {
        {"empty key", "", "", true},
        {"22 bytes", "abcdefghijklmnopqrstuv", "ABCDEFGHIJKLMNOPQRSTUV", true},
        {"23 bytes", "abcdefghijklmnopqrstuvw", "abcdefghijklmnopqrstuvW", true},
        {"long key, other case", longKey, "a KEY MUCH LONGER THAN THE FEW BYTES KEPT IN PLACE \xC0 LA FIN", true},
        {"long key, last byte differs", longKey, longKey.substr(0, longKey.size() - 1) + "m", false},
        {"long key, one byte short", longKey, longKey.substr(0, longKey.size() - 1), false},
        {"one byte more", "abc", "abcd", false},
    };
    for (const auto& k : cases) {
        auto c = Collection::create();
        c->Add("item", k.added);
        EXPECT_EQ(c->containsKey(k.lookedUp), k.found) << k.name;
        // Adding under the looked-up key must fail exactly when that key matched the first one.
        EXPECT_EQ(raisedNumber([&] { c->Add("again", k.lookedUp); }), k.found ? 457 : 0) << k.name;
        // Remove never fails here: when the key matched, it removes "item"; when it did not, the
        // second Add succeeded and it removes "again".
        EXPECT_EQ(raisedNumber([&] { c->Remove(k.lookedUp); }), 0) << k.name;
        // So the first key is still present only when the look-up did not match it.
        EXPECT_EQ(c->containsKey(k.added), !k.found) << k.name;
    }
}

// Random work checked against a plain list: keys found and refused without
// case, positions kept, whatever the order of adds and removals.
TEST(CollectionKeys, AgreeWithAPlainListOverLongRandomWork) {
    struct Kept {
        std::string key;  // "" for none
        int32_t value;
    };
    // ASCII-only upper case for the model; every key the run makes is ASCII.
    auto upper = [](std::string s) {
        for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return s;
    };
    std::vector<Kept> model;
    // Gives the index of the item with that key in any ASCII case, or -1; items without a key
    // never match.
    auto positionOfKey = [&](const std::string& key) {
        for (std::size_t i = 0; i < model.size(); ++i)
            if (!model[i].key.empty() && upper(model[i].key) == upper(key)) return static_cast<int>(i);
        return -1;
    };
    // A fixed seed makes every run do the same work.
    std::mt19937 random(20240517);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto someKey = [&] {
        std::string key = "key" + std::to_string(pick(300));
        if (pick(4) == 0) key += std::string(30, 'x');  // kept on the heap
        if (pick(2)) key = upper(key);
        return key;
    };
    auto c = Collection::create();
    for (int step = 0; step < 20000; ++step) {
        const int n = static_cast<int>(model.size());
        // pick(10) gives 0..9 and adds are actions below 6, so 6 steps in 10 add and 4 remove.
        // With over 400 items, the shift by 3 leaves only 3 in 10 adding, which keeps the size
        // bounded.
        const int action = pick(10) + (n > 400 ? 3 : 0);
        if (action < 6) {
            const int32_t value = step;
            const bool keyed = pick(5) != 0;
            const std::string key = keyed ? someKey() : "";
            Variant where = Variant::missing();
            int at = n;
            // how picks where to add: 1 before a random position, 2 before a random item named by
            // its key, 3 before the first item. Any other value, or an empty collection, adds at
            // the end.
            const int how = n ? pick(6) : 0;
            // Position at+1 in 1-based terms is model index at, so the new item lands where the
            // model inserts it.
            if (how == 1) at = pick(n), where = int32_t(at + 1);
            if (how == 2 && !model[at = pick(n)].key.empty()) where = model[at].key;
            // A picked item without a key cannot be named, so the add goes to the end.
            if (how == 2 && where.isMissing()) at = n;
            if (how == 3) at = 0, where = int16_t(1);
            // A key already present in any case is refused with 457 and must leave the model
            // unchanged.
            const int error = keyed && positionOfKey(key) >= 0 ? 457 : 0;
            EXPECT_EQ(raisedNumber([&] { c->Add(value, keyed ? Variant(key) : Variant::missing(), where); }), error);
            if (!error) model.insert(model.begin() + at, Kept{key, value});
        } else if (n > 0) {
            // A third of removals take the front item, and half of keyed removals go by the key in
            // upper case.
            const int at = pick(3) == 0 ? 0 : pick(n);
            if (!model[at].key.empty() && pick(2))
                c->Remove(upper(model[at].key));
            else
                c->Remove(int32_t(at + 1));
            model.erase(model.begin() + at);
        }
        // Every 997 steps and at the end, the run checks the count, each position and each key. It
        // also checks containsKey for Key0..Key299, spelled in a mixed case that neither added
        // form uses.
        if (step % 997 == 0 || step == 19999) {
            ASSERT_EQ(c->Count(), static_cast<int32_t>(model.size())) << step;
            for (std::size_t i = 0; i < model.size(); ++i) {
                ASSERT_EQ(c->Item(int32_t(i + 1)).toLong(), model[i].value) << step;
                if (!model[i].key.empty()) {
                    ASSERT_EQ(c->Item(model[i].key).toLong(), model[i].value) << step;
                }
            }
            for (int k = 0; k < 300; ++k) {
                const std::string key = "Key" + std::to_string(k);
                EXPECT_EQ(c->containsKey(key), positionOfKey(key) >= 0) << step << " " << key;
            }
        }
    }
}

TEST(CollectionEnumeration, SeveralEnumeratorsEachGoOnFromWhereTheyStood) {
    // Two enumerators over k1..k6: the first has returned 2, the second 4;
    // then the change, then each runs to the end.
    struct Case {
        const char* name;
        std::function<void(Collection&)> change;
        std::vector<int32_t> firstGoesOn, secondGoesOn;
    };
    const Case cases[] = {
        {"nothing changes", [](Collection&) {}, {3, 4, 5, 6}, {5, 6}},
        {"both current items removed",
         [](Collection& c) {
             c.Remove("k2");
             c.Remove("k4");
         },
         {3, 5, 6},
         {5, 6}},
        {"one's current and its followers removed",
         [](Collection& c) {
             c.Remove("k2");
             c.Remove("k3");
             c.Remove("k4");
         },
         {5, 6},
         {5, 6}},
        {"the last item removed from under one, then an item added",
         [](Collection& c) {
             // The second enumerator stood on 4, and everything from it on is gone, so it ends
             // without reaching the 7 added later. The first stood on 2 and goes 3, then 7.
             c.Remove("k4");
             c.Remove("k5");
             c.Remove("k6");
             c.Add(int32_t(7));
         },
         {3, 7},
         {}},
        {"an item added before the one a removed current was followed by",
         [](Collection& c) {
             c.Remove("k2");
             // 7 goes in before k3, the item that followed the removed k2. The first enumerator
             // goes on at k3 and never sees 7.
             c.Add(int32_t(7), Variant::missing(), "k3");
         },
         {3, 4, 5, 6},
         {5, 6}},
        {"an item added just after a current one",
         [](Collection& c) { c.Add(int32_t(7), Variant::missing(), Variant::missing(), "k4"); },
         {3, 4, 7, 5, 6},
         {7, 5, 6}},
        {"items added before both at the front",
         [](Collection& c) {
             // Items added at the front lie behind both enumerators, so neither sees them.
             c.Add(int32_t(7), Variant::missing(), int16_t(1));
             c.Add(int32_t(8), Variant::missing(), int16_t(1));
         },
         {3, 4, 5, 6},
         {5, 6}},
        {"cleared and refilled",
         [](Collection& c) {
             c.clear();
             c.Add(int32_t(7));
         },
         {},
         {}},
    };
    auto rest = [](Enumerator& e) {
        std::vector<int32_t> out;
        for (Variant v; e.next(v);) out.push_back(v.toLong());
        return out;
    };
    for (const auto& k : cases) {
        auto c = Collection::create();
        for (int32_t i : numbers(6)) c->Add(i, "k" + std::to_string(i));
        // fresh is made now but not advanced until after the change.
        auto first = c->enumerate(), second = c->enumerate(), fresh = c->enumerate();
        Variant v;
        for (int i = 0; i < 2; ++i) first->next(v);
        for (int i = 0; i < 4; ++i) second->next(v);
        // Both enumerators are part way through when the collection changes.
        k.change(*c);
        EXPECT_EQ(rest(*first), k.firstGoesOn) << k.name;
        EXPECT_EQ(rest(*second), k.secondGoesOn) << k.name;
        // One that had not started sees the collection as it is now.
        std::vector<int32_t> now;
        for (int32_t i = 1; i <= c->Count(); ++i) now.push_back(c->Item(i).toLong());
        EXPECT_EQ(rest(*fresh), now) << k.name;
    }
}

TEST(CollectionEnumeration, AnEnumeratorOutlivingItsCollectionEnds) {
    std::unique_ptr<Enumerator> e;
    {
        Collection held;  // not shared: nothing keeps it alive
        held.Add(int32_t(1));
        held.Add(int32_t(2));
        e = held.enumerate();
        Variant v;
        ASSERT_TRUE(e->next(v));
    }
    Variant v;
    // The collection is gone, so the enumerator ends rather than reading it.
    EXPECT_FALSE(e->next(v));

    // A shared collection is kept alive by its enumerator.
    auto shared = Collection::create();
    shared->Add(int32_t(1));
    shared->Add(int32_t(2));
    e = shared->enumerate();
    // The enumerator holds the only other reference, so the collection lives until the enumerator
    // is dropped.
    std::weak_ptr<Collection> watch = shared;
    shared.reset();
    ASSERT_FALSE(watch.expired());
    // With its last outside reference dropped, the collection is still walked to both items.
    ASSERT_TRUE(e->next(v));
    ASSERT_TRUE(e->next(v));
    EXPECT_EQ(v.toLong(), 2);
    e.reset();
    EXPECT_TRUE(watch.expired());
}

// An item whose clean-up looks at the collection that held it.
class Watcher : public Object {
public:
    Watcher(std::weak_ptr<Collection> owner, std::vector<std::string>& seen) : owner_(std::move(owner)), seen_(seen) {}
    ~Watcher() override {
        // Runs when the collection lets the item go, and records the count and whether key w is
        // still present.
        if (auto c = owner_.lock())
            seen_.push_back(std::to_string(c->Count()) + (c->containsKey("w") ? " with w" : " without w"));
    }
    const ClassInfo& classInfo() const override {
        static const ClassInfo info = ClassBuilder<Watcher>("Watcher").build();
        return info;
    }

private:
    std::weak_ptr<Collection> owner_;
    std::vector<std::string>& seen_;
};

TEST(CollectionRemove, AnItemLetGoSeesTheCollectionWithoutIt) {
    struct Case {
        const char* name;
        std::function<void(Collection&)> drop;
        std::string seen;
    };
    const Case cases[] = {
        {"removed by key", [](Collection& c) { c.Remove("W"); }, "2 without w"},
        {"removed by position", [](Collection& c) { c.Remove(int16_t(2)); }, "2 without w"},
        {"cleared", [](Collection& c) { c.clear(); }, "0 without w"},
    };
    for (const auto& k : cases) {
        std::vector<std::string> seen;
        auto c = Collection::create();
        c->Add("a", "a");
        c->Add(Variant(ObjectPtr(std::make_shared<Watcher>(c, seen))), "w");
        c->Add("b", "b");
        k.drop(*c);
        // The single record shows the item was out of both the list and the keys before it was
        // destroyed, and that it was destroyed once.
        EXPECT_EQ(seen, std::vector<std::string>{k.seen}) << k.name;
    }
}

TEST(CollectionObject, CalledByNameLikeBasicsCollection) {
    auto c = Collection::create();
    EXPECT_EQ(c->className(), "Collection");
    // Clear is not among the members reachable by name.
    EXPECT_EQ(c->classInfo().memberNames(), (std::vector<std::string>{"Add", "Count", "Item", "Remove"}));

    // Member names are matched without case.
    c->call("add", {"one", "K1"});
    // The third argument is before, so zero becomes item 1.
    c->call("ADD", {"zero", Variant::missing(), int16_t(1)});
    EXPECT_EQ(c->get("count").toLong(), 2);
    Args byKey{"k1"};
    // An empty name with a Get call reaches the default member, here Item by key.
    EXPECT_EQ(c->invoke("", CallKind::Get, byKey).toString(), "one");
    EXPECT_EQ(c->call("Item", {int16_t(1)}).toString(), "zero");
    c->call("remove", {"K1"});
    EXPECT_EQ(c->Count(), 1);

    struct Case {
        const char* name;
        std::vector<Variant> args;
        int error;
    };
    // The cases expect 449 for too few arguments, 450 for too many, and 438 for a name the class
    // does not expose.
    const Case cases[] = {
        // clang-format off
        {"Add", {}, 449},
        {"Add", {"a", Variant::missing(), Variant::missing(), Variant::missing(), "extra"}, 450},
        {"Item", {}, 449},
        {"Item", {int16_t(1), int16_t(1)}, 450},
        {"Remove", {}, 449},
        {"Clear", {}, 438},
        // clang-format on
    };
    for (const auto& k : cases) EXPECT_EQ(raisedNumber([&] { c->call(k.name, Args(k.args)); }), k.error) << k.name;

    // Only zero is left after K1 was removed.
    auto e = c->newEnum();
    Variant v;
    ASSERT_TRUE(e->next(v));
    EXPECT_EQ(v.toString(), "zero");
    EXPECT_FALSE(e->next(v));
}

}  // namespace
