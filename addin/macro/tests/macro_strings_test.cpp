/*
 * Tests the MacroStrings text helpers with tables of input and expected output, using raisedNumber
 * to report the number of the error a call raises. expectEach runs one single-argument function
 * over a list of cases and names the function and the input when a case fails. arrayOf and textsOf
 * convert between string lists and Variant arrays, so the array helpers can be checked with any
 * lower bound.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "automation/tests/raised.h"
#include "addin/macro/macro_strings.h"

using automation::Variant;
using automation::VariantArray;
using namespace MacroStrings;

namespace {

const std::string CRLF = "\r\n";

struct TextCase {
    std::string input;
    std::string expected;
};

void expectEach(const char* what, const std::function<std::string(const std::string&)>& fn,
                const std::vector<TextCase>& cases) {
    for (const TextCase& c : cases) EXPECT_EQ(fn(c.input), c.expected) << what << " of '" << c.input << "'";
}

// Quote wraps the text without doubling inner quotes. UnQuote drops the first and last characters
// of any text of two or more characters and then turns doubled quotes into single ones, so "abc"
// becomes "b". StripQuotes removes at most one quote from each end.
TEST(MacroStrings, Quoting) {
    expectEach("Quote", Quote, {{"a", "\"a\""}, {"", "\"\""}, {"a\"b", "\"a\"b\""}});
    expectEach("UnQuote", UnQuote,
               {{"abc", "b"}, {"x", "x"}, {"", ""}, {"\"a\"\"b\"", "a\"b"}, {"\"\"", ""}, {"[a]", "a"}});
    expectEach("StripQuotes", StripQuotes,
               {{"\"", ""}, {"\"a\"", "a"}, {"\"a", "a"}, {"a\"", "a"}, {"a\"b", "a\"b"}, {"\"\"\"", "\""}});
}

// StrCount counts matches without overlap, so "aa" occurs twice in "aaaa". Strpbrk gives the
// 1-based position of the first character that is in the set: 3 for the 'l' in "hello". Empty
// inputs give 0.
TEST(MacroStrings, CountingAndSearching) {
    struct Case {
        std::string in, what;
        int16_t count;
        int16_t brk;
    };
    const Case cases[] = {
        // clang-format off
        {"aaaa", "aa", 2, 1},
        {"", "a", 0, 0},
        {"hello", "ol", 0, 3},
        {"hello", "xyz", 0, 0},
        {"hello", "", 0, 0},
        {"a.b.c", ".", 2, 2},
        // clang-format on
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrCount(c.in, c.what), c.count) << c.in << " / " << c.what;
        EXPECT_EQ(Strpbrk(c.in, c.what), c.brk) << c.in << " / " << c.what;
    }
    // Strnpos finds the nth match and counts overlapping ones, so the second "aa" in "aaaa" starts
    // at 3. A count of 0 or less, or an empty pattern, gives 0.
    struct PosCase {
        std::string in, what;
        int32_t n, expected;
    };
    const PosCase positions[] = {
        // clang-format off
        {"abcabc", "abc", 1, 1},
        {"abcabc", "abc", 2, 4},
        {"abcabc", "abc", 3, 0},
        {"abcabc", "abc", 0, 0},
        {"abcabc", "abc", -1, 0},
        {"aaaa", "aa", 2, 3},
        {"aaaa", "", 1, 0},
        {"", "a", 1, 0},
        // clang-format on
    };
    for (const PosCase& c : positions)
        EXPECT_EQ(Strnpos(c.in, c.what, c.n), c.expected) << c.in << " / " << c.what << " #" << c.n;
}

// A count of 0 or a negative one replaces every match, while a positive count replaces only that
// many from the left. Replaced text is not searched again, so replacing "ab" with "abab" just
// doubles the text. The case-insensitive form also replaces "B" when searching for "b".
TEST(MacroStrings, Replacing) {
    struct Case {
        std::string in, what, with;
        int32_t count;
        std::string expected;
        std::string expectedNoCase;
    };
    const Case cases[] = {
        {"aaa", "aa", "b", 0, "ba", "ba"},
        {"abcabc", "b", "", 1, "acabc", "acabc"},
        {"abc", "x", "y", 0, "abc", "abc"},
        {"", "a", "b", 0, "", ""},
        {"ABCabc", "b", "x", 0, "ABCaxc", "AxCaxc"},
        {"ABCabc", "B", "x", -3, "AxCabc", "AxCaxc"},
        {"a.b.c.d", ".", "..", 2, "a..b..c.d", "a..b..c.d"},
        {"abab", "ab", "abab", 0, "abababab", "abababab"},
        {"abc", "", "x", 0, "abc", "abc"},
        {"abc", "abc", "", 1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringReplace(c.in, c.what, c.with, c.count), c.expected) << c.in << " / " << c.what;
        EXPECT_EQ(StringiReplace(c.in, c.what, c.with, c.count), c.expectedNoCase) << c.in << " / " << c.what;
    }
}

// 40000 matches, or a position of 40001, exceed a 16-bit result and raise 6, while results within
// that range still work. 40000 '&' form 20000 doubled pairs, which RemoveAccelerator keeps. In the
// sort, each line is one digit plus CRLF, 3 bytes, so the first 30000 bytes hold exactly 10000
// line ends.
TEST(MacroStrings, ResultsBeyondAnIntegerOverflowButInnerCountersDoNot) {
    const std::string many(40000, 'a');
    EXPECT_EQ(raisedNumber([&] { StrCount(many, "a"); }), 6);
    EXPECT_EQ(raisedNumber([&] { Strpbrk(many + "b", "b"); }), 6);
    EXPECT_EQ(Strpbrk(many + "b", "a"), 1);
    EXPECT_EQ(Strnpos(many, "a", 32767), 32767);
    EXPECT_EQ(StringReplace(many, "a", "", 0), "");
    EXPECT_EQ(RemoveAccelerator(std::string(40000, '&')), std::string(40000, '&'));

    std::string lines;
    for (int i = 40000; i > 0; --i) lines += std::to_string(i % 7) + CRLF;
    const std::string sorted = SortText(lines);
    EXPECT_EQ(sorted.substr(0, 6), "0" + CRLF + "0" + CRLF);
    EXPECT_EQ(StrCount(sorted.substr(0, 30000), CRLF), 10000);
}

// Builds a Variant array of the strings with the given lower bound.
Variant arrayOf(std::vector<std::string> items, int32_t lowerBound = 0) {
    VariantArray a;
    for (auto& s : items) a.variants().push_back(Variant(s));
    a.lowerBound = lowerBound;
    return Variant(std::move(a));
}

std::vector<std::string> textsOf(const Variant& v) {
    std::vector<std::string> texts;
    for (const Variant& item : v.array().values()) texts.push_back(item.toString());
    return texts;
}

// StringToArray fills from index 0, leaves later elements as they were and drops lines that do not
// fit. When the text has a CRLF a bare LF stays inside its line; when it has none, a bare CR or LF
// each end a line.
TEST(MacroStrings, StringToArray) {
    struct Case {
        std::string text;
        std::size_t size;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a" + CRLF + "b" + CRLF, 3, {"a", "b", ""}},
        {"a" + CRLF + "b" + CRLF, 1, {"a"}},
        {"a\nb" + CRLF + "c", 2, {"a\nb", "c"}},
        {"a\nb\rc", 3, {"a", "b", "c"}},
        {"a\rb", 3, {"a", "b", "?"}},
        {"", 2, {"", "?"}},
    };
    for (const Case& c : cases) {
        Variant array = arrayOf(std::vector<std::string>(c.size, "?"));
        StringToArray(c.text, array);
        EXPECT_EQ(textsOf(array), c.expected) << "text '" << c.text << "'";
    }
    // With lower bound -1, filling still starts at index 0, so the element at -1 keeps its "?".
    Variant negative = arrayOf({"?", "?", "?"}, -1);
    StringToArray("x" + CRLF + "y", negative);
    EXPECT_EQ(textsOf(negative), (std::vector<std::string>{"?", "x", "y"}));

    // An array without an index 0, or a value that is not an array, raises 9.
    Variant noZero = arrayOf({"?"}, 1);
    EXPECT_EQ(raisedNumber([&] { StringToArray("x", noZero); }), 9);
    Variant below = arrayOf({"?"}, -1);
    EXPECT_EQ(raisedNumber([&] { StringToArray("x", below); }), 9);
    Variant notArray("x");
    EXPECT_EQ(raisedNumber([&] { StringToArray("x", notArray); }), 9);
}

TEST(MacroStrings, ArrayToString) {
    // Items are joined with CRLF whatever the lower bound, so an empty item leaves two line ends
    // in a row.
    EXPECT_EQ(ArrayToString(arrayOf({"only"})), "only");
    EXPECT_EQ(ArrayToString(arrayOf({"a", "", "c"}, 5)), "a" + CRLF + CRLF + "c");
    EXPECT_EQ(raisedNumber([] { ArrayToString(Variant("x")); }), 9);
}

// Sorting ignores case and keeps equal lines in their order ("a" before "A"). A final line end is
// dropped, and a line continued with " _" stays with its next line. A byte above 0x7F sorts after
// the ASCII letters.
TEST(MacroStrings, SortText) {
    expectEach(
        "SortText", SortText,
        {
            {"b" + CRLF + "a", "a" + CRLF + "b"},
            {"B" + CRLF + "a", "a" + CRLF + "B"},
            {"a" + CRLF + "A", "a" + CRLF + "A"},
            {"b" + CRLF + "a" + CRLF, "a" + CRLF + "b"},
            {CRLF + "b" + CRLF + "a", CRLF + "a" + CRLF + "b"},
            {"", ""},
            {"Dim b _" + CRLF + "    As Long" + CRLF + "Dim a", "Dim a" + CRLF + "Dim b _" + CRLF + "    As Long"},
            {"c" + CRLF + CRLF + "a", "a" + CRLF + "c"},
            // Bare line ends count as line ends; no line is lost.
            {"b\na\rc", "a" + CRLF + "b" + CRLF + "c"},
            {"z" + CRLF + "\xE9" + CRLF + "A", "A" + CRLF + "z" + CRLF + "\xE9"},
        });
}

// AddAccelerator searches for the whole letter argument as a substring, so "AS" marks the 'a' of
// "as" rather than the 'a' in "Save". It adds its '&' even where the caption already has one.
// GetAccelerator and RemoveAccelerator read "&&" as a literal ampersand, and a single '&' as a
// marker even before a space or at the end.
TEST(MacroStrings, Accelerators) {
    struct AddCase {
        std::string caption, letter;
        bool caseSensitive;
        std::string expected;
    };
    const AddCase adds[] = {
        {"Open file", "F", false, "Open &file"},
        {"Open file", "F", true, "Open file"},
        {"Open file", "f", true, "Open &file"},
        {"", "F", false, ""},
        {"Open file", "", false, "Open file"},
        {"&Open file", "p", false, "&O&pen file"},
        {"Open", "x", false, "Open"},
        {"Save as", "AS", false, "Save &as"},
    };
    for (const AddCase& c : adds)
        EXPECT_EQ(AddAccelerator(c.caption, c.letter, c.caseSensitive), c.expected) << c.caption << " / " << c.letter;

    expectEach("GetAccelerator", GetAccelerator,
               {{"Save && E&xit", "x"}, {"A&&B", ""}, {"Menu&", ""}, {"&File", "F"}, {"&&&x", "x"}, {"", ""}});
    expectEach("RemoveAccelerator", RemoveAccelerator,
               {{"&File", "File"},
                {"Save && E&xit", "Save && Exit"},
                {"A & B", "A  B"},
                {"a//b &c &&d", "a//b c &&d"},
                {"plain", "plain"},
                {"&&&x", "&&x"},
                {"x&", "x"}});
}

}  // namespace
