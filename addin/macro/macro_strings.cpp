/*
 * Implements the macro string helpers over byte strings. One scanner, forEachOccurrence, drives
 * counting, replacing and Strnpos. Case-blind replacement searches a lower-cased copy but copies
 * text from the original, which needs LCase to keep every byte in place. StringToArray and
 * SortText split lines with stringToArrayLines, and ArrayToString and SortText join with CR LF.
 * Errors are raised with source "ksMacroHelp": 6 when a result exceeds the Integer range, and 9
 * for a value that is not an array or has unusable bounds.
 */
#include "addin/macro/macro_strings.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "automation/error.h"
#include "vbrt/textcase.h"

namespace MacroStrings {

namespace {

constexpr const char* kSource = "ksMacroHelp";
constexpr int32_t kOverflow = 6;
constexpr int32_t kSubscriptOutOfRange = 9;
const std::string kCrLf = "\r\n";

// Values above 32767 raise error 6 instead of wrapping; for example, 40000 matches raise rather
// than turning negative.
int16_t integerResult(std::size_t value) {
    if (value > static_cast<std::size_t>(std::numeric_limits<int16_t>::max())) automation::raise(kOverflow, kSource);
    return static_cast<int16_t>(value);
}

// Occurrences of `searchFor` in `haystack`, left to right, not overlapping.
// `haystack` is searched but positions refer to the text it stands for.
template <class Visit>
void forEachOccurrence(const std::string& haystack, const std::string& searchFor, Visit visit) {
    // An empty search text would match at every position without advancing, so it finds nothing.
    if (searchFor.empty()) return;
    // Each next search starts behind the previous match, so searching "aaa" for "aa" gives one
    // match, at 0.
    for (std::size_t p = haystack.find(searchFor); p != std::string::npos;
         p = haystack.find(searchFor, p + searchFor.size())) {
        if (!visit(p)) return;
    }
}

// Positions come from haystack, but text is copied from searchIn, so both must be the same length.
// For example, "aXbX" with "X" → "-" and a count of 1 matches at 1, appends "a-", stops, and then
// appends the tail "bX" to give "a-bX".
std::string replaceIn(const std::string& searchIn, const std::string& haystack, const std::string& searchFor,
                      const std::string& replaceWith, int32_t replaceCount) {
    std::string result;
    std::size_t pos = 0;
    int64_t left = replaceCount;
    forEachOccurrence(haystack, searchFor, [&](std::size_t p) {
        result.append(searchIn, pos, p - pos);
        result += replaceWith;
        pos = p + searchFor.size();
        // With a count of 0 or less, left is never 1, so every match is replaced. The 64-bit
        // counter keeps the decrement from overflowing at the lowest 32-bit count.
        return left-- != 1;
    });
    // Appends whatever follows the last replacement, or the whole text when nothing matched.
    if (pos < searchIn.size()) result.append(searchIn, pos);
    return result;
}

const automation::VariantArray& arrayOf(const automation::Variant& value) {
    if (!value.isArray()) automation::raise(kSubscriptOutOfRange, kSource);
    return value.array();
}

// The lines StringToArray makes, by the library's own rule: split at CR LF
// while one follows, else at LF, else at CR, so that "a LF b CR LF c" gives
// "a LF b" and "c". A text's lines in general are vbrt::splitLines'.
std::vector<std::string> stringToArrayLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (;;) {
        // CR LF is looked for in the whole remainder first, then LF, then CR. So "a CR b LF c"
        // splits at the LF into "a CR b" and "c".
        std::size_t sep = text.find(kCrLf, pos);
        std::size_t width = 2;
        if (sep == std::string::npos) {
            sep = text.find('\n', pos);
            width = 1;
        }
        if (sep == std::string::npos) sep = text.find('\r', pos);
        if (sep == std::string::npos) {
            // The last piece is kept even when empty, so "a CR LF" gives "a" and "".
            lines.push_back(text.substr(pos));
            return lines;
        }
        lines.push_back(text.substr(pos, sep - pos));
        pos = sep + width;
    }
}

}  // namespace

std::string Quote(const std::string& text) { return '"' + text + '"'; }

std::string UnQuote(const std::string& text) {
    // An empty text or a single character comes back unchanged.
    if (text.size() < 2) return text;
    return StringReplace(text.substr(1, text.size() - 2), "\"\"", "\"", 0);
}

std::string StripQuotes(const std::string& text) {
    std::string s = text;
    if (!s.empty() && s.front() == '"') s.erase(0, 1);
    if (!s.empty() && s.back() == '"') s.pop_back();
    return s;
}

// Counts without the Integer limit, so RemoveAccelerator can use it on any caption.
static std::size_t countOccurrences(const std::string& searchIn, const std::string& searchFor) {
    std::size_t count = 0;
    forEachOccurrence(searchIn, searchFor, [&](std::size_t) {
        ++count;
        return true;
    });
    return count;
}

int16_t StrCount(const std::string& searchIn, const std::string& searchFor) {
    return integerResult(countOccurrences(searchIn, searchFor));
}

std::string StringReplace(const std::string& searchIn, const std::string& searchFor, const std::string& replaceWith,
                          int32_t replaceCount) {
    return replaceIn(searchIn, searchIn, searchFor, replaceWith, replaceCount);
}

std::string StringiReplace(const std::string& searchIn, const std::string& searchFor, const std::string& replaceWith,
                           int32_t replaceCount) {
    return replaceIn(searchIn, vbrt::LCase(searchIn), vbrt::LCase(searchFor), replaceWith, replaceCount);
}

// For example, "abab" searched for "b" with numberToFind 2 skips the match at 1, takes the one at
// 3, and returns 4.
int32_t Strnpos(const std::string& searchIn, const std::string& searchFor, int32_t numberToFind) {
    if (numberToFind < 1) return 0;
    int32_t seen = 0;
    std::size_t found = std::string::npos;
    forEachOccurrence(searchIn, searchFor, [&](std::size_t p) {
        if (++seen < numberToFind) return true;
        found = p;
        return false;
    });
    return found == std::string::npos ? 0 : static_cast<int32_t>(found + 1);
}

int16_t Strpbrk(const std::string& searchIn, const std::string& searchFor) {
    if (searchFor.empty()) return 0;
    const std::size_t p = searchIn.find_first_of(searchFor);
    // The position is 1-based, and it raises error 6 if it exceeds 32767.
    return p == std::string::npos ? 0 : integerResult(p + 1);
}

void StringToArray(const std::string& searchIn, automation::Variant& toArray) {
    const automation::VariantArray& array = arrayOf(toArray);
    const int32_t upper = toArray.ubound();
    // Element 0 must exist: a lower bound above 0, or an upper bound below 0, raises error 9.
    if (array.lowerBound > 0 || upper < 0) automation::raise(kSubscriptOutOfRange, kSource);
    const std::vector<std::string> lines = stringToArrayLines(searchIn);
    // At most upper+1 lines are written; for example, five lines into an array with upper bound 2
    // fill elements 0..2 with the first three lines.
    const std::size_t count = std::min(lines.size(), static_cast<std::size_t>(upper) + 1);
    for (std::size_t i = 0; i < count; ++i) toArray.setAt(static_cast<int32_t>(i), automation::Variant(lines[i]));
}

std::string ArrayToString(const automation::Variant& fromArray) {
    const automation::VariantArray& array = arrayOf(fromArray);
    std::string joined;
    // Each element is converted with toString; an empty array gives "".
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (i > 0) joined += kCrLf;
        joined += array.get(i).toString();
    }
    return joined;
}

std::string SortText(const std::string& text) {
    // Every line counts, whatever ends it, so that no line of a text with
    // bare LF or CR line ends is lost.
    const std::vector<std::string> lines = stringToArrayLines(text);
    std::vector<std::string> groups;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& before = i > 0 ? lines[i - 1] : std::string();
        // A line ending in " _" joins the next one to its group, so "If a _" and "b" become a
        // single entry, "If a _ CR LF b".
        const bool continues = i > 0 && before.size() >= 2 && before.compare(before.size() - 2, 2, " _") == 0;
        if (continues)
            groups.back() += kCrLf + lines[i];
        else
            groups.push_back(lines[i]);
    }

    struct Entry {
        std::string key;
        std::string text;
    };
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Blank groups after the first are dropped. A blank first group is kept, and since an
        // empty key sorts before any other, it stays in front.
        if (i > 0 && groups[i].empty()) continue;
        entries.push_back({vbrt::LCase(groups[i]), groups[i]});
    }
    // Each group goes in front of the first greater one already placed, so
    // equal texts keep their order: a stable sort by the lower-case text.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Bytes are compared as unsigned, so Windows-1252 characters above 127 sort after ASCII.
        return std::lexicographical_compare(a.key.begin(), a.key.end(), b.key.begin(), b.key.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
    });
    std::string sorted;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) sorted += kCrLf;
        sorted += entries[i].text;
    }
    return sorted;
}

std::string AddAccelerator(const std::string& caption, const std::string& letter, bool caseSensitive) {
    // An empty caption or letter returns the caption unchanged.
    if (caption.empty() || letter.empty()) return caption;
    if (caseSensitive) {
        if (caption.find(letter) == std::string::npos) return caption;
        return StringReplace(caption, letter, "&" + letter, 1);
    }
    // Finds the position without regard to case, then takes the caption's own spelling there, so
    // the first case-blind match that StringiReplace finds is that same spot. For example, "File"
    // with "f" gives own "F" and "&File".
    const std::size_t p = vbrt::LCase(caption).find(vbrt::LCase(letter));
    if (p == std::string::npos) return caption;
    const std::string own = caption.substr(p, letter.size());
    return StringiReplace(caption, own, "&" + own, 1);
}

std::string GetAccelerator(const std::string& caption) {
    // Each "&&" pair is masked by two other characters of the same length, so only a lone "&" is
    // found. For example, "Save && &Close" gives "C".
    const std::string hidden = StringReplace(caption, "&&", "//", 0);
    const std::size_t p = hidden.find('&');
    // A trailing "&" with nothing behind it gives "".
    if (p == std::string::npos || p + 1 == hidden.size()) return {};
    return hidden.substr(p + 1, 1);
}

std::string RemoveAccelerator(const std::string& caption) {
    const std::size_t ampersands = countOccurrences(caption, "&");
    if (ampersands == 0) return caption;
    if (ampersands == 1) return StringReplace(caption, "&", "", 1);
    // With two or more ampersands, each "&&" pair is kept and each lone "&" dropped. For example,
    // "A&&B &C" gives "A&&B C", and "&&&x" gives "&&x".
    std::string result;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            result += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            result += "&&";
            ++i;
        }
    }
    return result;
}

}  // namespace MacroStrings
