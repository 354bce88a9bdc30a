// String functions of the run-time library.
#include <algorithm>
#include <array>
#include <string_view>

#include "basic/builtin_args.h"
#include "basic/builtins.h"
#include "basic/operators.h"
#include "basic/record.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::raise;
using automation::VariantArray;
using automation::VariantSlot;

namespace {

// A Compare argument: -1 (and, for InStr and StrComp, none) follows
// Option Compare; InStrRev, Replace, Split and Filter compare binary when
// it is left out.
CompareMode modeArg(Interp& in, BuiltinArgs& a, int i, bool optionByDefault = true) {
    if (!a.has(i)) return optionByDefault ? in.compareMode() : CompareMode::Binary;
    if (a.get(i).isNull()) raise(94);
    int32_t m = longArg(a, i);
    if (m < -1 || m > 2) raise(5);
    return m == 1 ? CompareMode::Text : m == -1 ? in.compareMode() : CompareMode::Binary;
}

// How much text a loop of the library handles between looks at a stop
// request, and what an item of a list counts for beside its text.
constexpr std::size_t kStretch = 1 << 16;
constexpr std::size_t kItemWork = 16;
constexpr std::size_t npos = std::string_view::npos;

// Each Windows-1252 character in lower or upper case, for loops over long text.
const unsigned char* caseTable(bool upper) {
    static const auto tables = [] {
        std::array<std::array<unsigned char, 256>, 2> t{};
        for (int i = 0; i < 256; ++i) {
            t[0][i] = static_cast<unsigned char>(vbrt::lowerCp1252(static_cast<char>(i)));
            t[1][i] = static_cast<unsigned char>(vbrt::upperCp1252(static_cast<char>(i)));
        }
        return t;
    }();
    return tables[upper ? 1 : 0].data();
}

// `text` with every character changed by `table`, a stretch at a time.
std::string mapped(Interp& in, std::string_view text, const unsigned char* table) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); at += kStretch) {
        const std::size_t from = out.size();
        out.append(text.substr(at, kStretch));
        for (std::size_t i = from; i < out.size(); ++i)
            out[i] = static_cast<char>(table[static_cast<unsigned char>(out[i])]);
        in.attendWork(out.size() - from);
    }
    return out;
}

// `n` times the character `c`, a stretch at a time.
std::string repeated(Interp& in, std::size_t n, char c) {
    std::string out;
    out.reserve(n);
    while (out.size() < n) {
        const std::size_t more = std::min(kStretch, n - out.size());
        out.append(more, c);
        in.attendWork(more);
    }
    return out;
}

// Whether `needle`, already in lower case, stands at `at` in `hay` without
// regard to case.
bool matchesFolded(std::string_view hay, std::size_t at, std::string_view needle, const unsigned char* lower) {
    for (std::size_t k = 0; k < needle.size(); ++k)
        if (lower[static_cast<unsigned char>(hay[at + k])] != static_cast<unsigned char>(needle[k])) return false;
    return true;
}

// The texts are read where they lie and searched a stretch of places at a
// time, each stretch's work told to the run, so that a stop request is
// heard however long the search; under Text compare only the text sought
// is put in lower case, the text searched a character at a time.
struct Search {
    Search(std::string_view needle, CompareMode mode) : needle(needle) {
        if (mode != CompareMode::Text) return;
        lower = caseTable(false);
        folded.resize(needle.size());
        for (std::size_t k = 0; k < needle.size(); ++k)
            folded[k] = static_cast<char>(lower[static_cast<unsigned char>(needle[k])]);
        this->needle = folded;
    }
    // Places looked at between looks at a stop request: each costs up to
    // the text sought's length.
    std::size_t stretch() const { return std::max<std::size_t>(1, kStretch / std::max<std::size_t>(1, needle.size())); }
    // The first place from `from` to `to` (both in) where it stands, or npos.
    std::size_t firstIn(std::string_view hay, std::size_t from, std::size_t to) const {
        if (!lower) {
            const std::size_t at = hay.substr(0, to + needle.size()).find(needle, from);
            return at;
        }
        for (std::size_t at = from; at <= to; ++at)
            if (matchesFolded(hay, at, needle, lower)) return at;
        return npos;
    }
    // The last place from `to` down to `from` (both in) where it stands, or npos.
    std::size_t lastIn(std::string_view hay, std::size_t from, std::size_t to) const {
        if (!lower) {
            const std::size_t at = hay.substr(from, to - from + needle.size()).rfind(needle);
            return at == npos ? npos : from + at;
        }
        for (std::size_t at = to + 1; at-- > from;)
            if (matchesFolded(hay, at, needle, lower)) return at;
        return npos;
    }

    std::string_view needle;
    std::string folded;
    const unsigned char* lower = nullptr;
};

// Where `needle` first stands in `hay` at or after `from`, as
// std::string_view::find answers.
std::size_t findText(Interp& in, std::string_view hay, std::string_view needle, std::size_t from, CompareMode mode) {
    if (needle.empty()) return from <= hay.size() ? from : npos;
    if (needle.size() > hay.size()) return npos;
    const Search search(needle, mode);
    const std::size_t last = hay.size() - needle.size(), step = search.stretch();
    for (std::size_t at = from; at <= last;) {
        const std::size_t to = std::min(last, at + (step - 1));
        const std::size_t found = search.firstIn(hay, at, to);
        if (found != npos) return found;
        in.attendWork(to - at + 1 + needle.size());
        at = to + 1;
    }
    return npos;
}

// Where `needle` last stands in `hay` at or before `from`, as
// std::string_view::rfind answers.
std::size_t findTextBack(Interp& in, std::string_view hay, std::string_view needle, std::size_t from,
                         CompareMode mode) {
    if (needle.empty()) return std::min(from, hay.size());
    if (needle.size() > hay.size()) return npos;
    const Search search(needle, mode);
    const std::size_t step = search.stretch();
    for (std::size_t at = std::min(from, hay.size() - needle.size());;) {
        const std::size_t low = at >= step - 1 ? at - (step - 1) : 0;
        const std::size_t found = search.lastIn(hay, low, at);
        if (found != npos) return found;
        in.attendWork(at - low + 1 + needle.size());
        if (low == 0) return npos;
        at = low - 1;
    }
}

// The record a value holds, or null: Len and LenB give its size in a
// file and in memory.
const RecordObject* recordOf(const Variant& v) {
    if (!v.isObject()) return nullptr;
    return dynamic_cast<const RecordObject*>(v.toObject().get());
}

Variant fnLen(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    if (const RecordObject* rec = recordOf(a.get(0))) return Variant(static_cast<int32_t>(rec->fileLength()));
    return Variant(static_cast<int32_t>(a.get(0).isString() ? std::get<std::string>(a.get(0).storage()).size()
                                                            : a.get(0).toString().size()));
}

// The length is checked before the text: a bad one is error 5 with Null too.
Variant fnLeft(Interp&, BuiltinArgs& a) {
    int32_t n = longArg(a, 1);
    if (n < 0) raise(5);
    if (anyNull(a, 0)) return Variant::null();
    return Variant(std::string(TextArg(a, 0).view().substr(0, static_cast<std::size_t>(n))));
}

Variant fnRight(Interp&, BuiltinArgs& a) {
    int32_t n = longArg(a, 1);
    if (n < 0) raise(5);
    if (anyNull(a, 0)) return Variant::null();
    const TextArg s(a, 0);
    return Variant(std::string(s.view().substr(s.size() - std::min(s.size(), static_cast<std::size_t>(n)))));
}

Variant fnMid(Interp&, BuiltinArgs& a) {
    int32_t start = longArg(a, 1);
    const bool counted = a.has(2);
    const int32_t n = counted ? longArg(a, 2) : 0;
    if (start < 1 || n < 0) raise(5);
    if (anyNull(a, 0)) return Variant::null();
    const TextArg s(a, 0);
    if (static_cast<std::size_t>(start) > s.size()) return Variant(std::string());
    if (!counted) return Variant(std::string(s.view().substr(static_cast<std::size_t>(start - 1))));
    return Variant(std::string(s.view().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n))));
}

Variant fnInStr(Interp& in, BuiltinArgs& a) {
    int first = 0;
    std::size_t start = 0;
    if (a.count() >= 3 || (a.has(0) && !a.get(0).isString() && a.count() == 3)) {
        int32_t s = longArg(a, 0);
        if (s < 1) raise(5);
        start = static_cast<std::size_t>(s - 1);
        first = 1;
    }
    if (anyNull(a, first) || anyNull(a, first + 1)) return Variant::null();
    const TextArg hay(a, first), needle(a, first + 1);
    if (start > hay.size()) return Variant(int32_t(0));
    if (needle.empty()) return Variant(static_cast<int32_t>(start + 1));
    std::size_t at = findText(in, hay.view(), needle.view(), start, modeArg(in, a, first + 2));
    return Variant(at == npos ? int32_t(0) : static_cast<int32_t>(at + 1));
}

// Its texts are Strings and its result a Long, so Null in any argument is
// error 94 (InStr, whose arguments are Variants, gives Null).
Variant fnInStrRev(Interp& in, BuiltinArgs& a) {
    if (anyNull(a, 0) || anyNull(a, 1) || anyNull(a, 2)) raise(94);
    int32_t start = optLong(a, 2, -1);
    if (start == 0 || start < -1) raise(5);
    CompareMode mode = modeArg(in, a, 3, false);
    const TextArg hay(a, 0), needle(a, 1);
    // Nothing to search, or a start past the end: not found.
    if (hay.empty() || (start != -1 && static_cast<std::size_t>(start) > hay.size())) return Variant(int32_t(0));
    std::size_t from = start == -1 ? npos : static_cast<std::size_t>(start - 1);
    if (needle.empty()) return Variant(start == -1 ? static_cast<int32_t>(hay.size()) : start);
    if (from != npos) {
        if (from + 1 < needle.size()) return Variant(int32_t(0));
        from = from + 1 - needle.size();
    }
    std::size_t at = findTextBack(in, hay.view(), needle.view(), from, mode);
    return Variant(at == npos ? int32_t(0) : static_cast<int32_t>(at + 1));
}

Variant fnLCase(Interp& in, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    return Variant(mapped(in, TextArg(a, 0).view(), caseTable(false)));
}
Variant fnUCase(Interp& in, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    return Variant(mapped(in, TextArg(a, 0).view(), caseTable(true)));
}

Variant trimmed(BuiltinArgs& a, bool left, bool right) {
    if (anyNull(a, 0)) return Variant::null();
    const TextArg s(a, 0);
    std::size_t b = 0, e = s.size();
    if (left)
        while (b < e && s[b] == ' ') ++b;
    if (right)
        while (e > b && s[e - 1] == ' ') --e;
    return Variant(std::string(s.view().substr(b, e - b)));
}
Variant fnTrim(Interp&, BuiltinArgs& a) { return trimmed(a, true, true); }
Variant fnLTrim(Interp&, BuiltinArgs& a) { return trimmed(a, true, false); }
Variant fnRTrim(Interp&, BuiltinArgs& a) { return trimmed(a, false, true); }

Variant fnSpace(Interp& in, BuiltinArgs& a) {
    int32_t n = longArg(a, 0);
    if (n < 0) raise(5);
    return Variant(repeated(in, static_cast<std::size_t>(n), ' '));
}

Variant fnString(Interp& in, BuiltinArgs& a) {
    if (anyNull(a, 0) || anyNull(a, 1)) return Variant::null();
    int32_t n = longArg(a, 0);
    if (n < 0) raise(5);
    const Variant& c = a.get(1);
    char ch;
    if (c.isString()) {
        const TextArg s(c);
        if (s.empty()) raise(5);
        ch = s[0];
    } else {
        ch = static_cast<char>(c.toLong() & 0xFF);
    }
    return Variant(repeated(in, static_cast<std::size_t>(n), ch));
}

Variant fnReplace(Interp& in, BuiltinArgs& a) {
    const TextArg s(a, 0), find(a, 1), repl(a, 2);
    int32_t start = optLong(a, 3, 1);
    int32_t count = optLong(a, 4, -1);
    if (start < 1 || count < -1) raise(5);
    CompareMode mode = modeArg(in, a, 5, false);
    if (static_cast<std::size_t>(start) > s.size()) return Variant(std::string());
    const std::string_view src = s.view().substr(static_cast<std::size_t>(start - 1));
    if (find.empty() || count == 0) return Variant(std::string(src));
    std::string out;
    std::size_t pos = 0;
    int done = 0;
    for (;;) {
        std::size_t at = (count >= 0 && done >= count) ? npos : findText(in, src, find.view(), pos, mode);
        if (at == npos) break;
        appendText(out, src.substr(pos, at - pos));
        appendText(out, repl.view());
        in.attendWork(at - pos + repl.size() + find.size());
        pos = at + find.size();
        ++done;
    }
    appendText(out, src.substr(pos));
    return Variant(std::move(out));
}

Variant fnSplit(Interp& in, BuiltinArgs& a) {
    const TextArg s(a, 0);
    const Variant blank(" ");
    const TextArg delim(a.has(1) ? a.get(1) : blank);
    int32_t limit = optLong(a, 2, -1);
    CompareMode mode = modeArg(in, a, 3, false);
    VariantArray out;
    out.elementType = automation::VarType::String;
    if (s.empty()) {
        out.lowerBound = 0;
        Variant empty(std::move(out));
        return empty;
    }
    if (delim.empty()) {
        out.variants().push_back(Variant(std::string(s.view())));
        return Variant(std::move(out));
    }
    std::size_t pos = 0;
    for (;;) {
        if (limit >= 0 && static_cast<int32_t>(out.size()) == limit - 1) break;
        std::size_t at = findText(in, s.view(), delim.view(), pos, mode);
        if (at == npos) break;
        out.variants().push_back(Variant(std::string(s.view().substr(pos, at - pos))));
        in.attendWork(at - pos + delim.size() + kItemWork);
        pos = at + delim.size();
    }
    out.variants().push_back(Variant(std::string(s.view().substr(pos))));
    return Variant(std::move(out));
}

// An item of an array where it lies when the array holds Variants, else
// a copy (a number of a typed array).
const Variant& itemOf(const VariantArray& arr, std::size_t i, Variant& copy) {
    if (const Variant* items = arr.variantData()) return items[i];
    copy = arr.get(i);
    return copy;
}

Variant fnJoin(Interp& in, BuiltinArgs& a) {
    const VariantArray& arr = a.get(0).array();
    const Variant blank(" ");
    const TextArg delim(a.has(1) ? a.get(1) : blank);
    std::string out;
    for (std::size_t i = 0; i < arr.size(); ++i) {
        if (i) appendText(out, delim.view());
        Variant copy;
        const TextArg item(itemOf(arr, i, copy));
        appendText(out, item.view());
        in.attendWork(delim.size() + item.size() + kItemWork);
    }
    return Variant(std::move(out));
}

// The items of a one-dimensional list whose text holds (Include False:
// lacks) the text sought, as a String array from 0.
Variant fnFilter(Interp& in, BuiltinArgs& a) {
    const Variant& source = a.get(0);
    if (source.isNull()) raise(94);
    if (!source.isArray() || !source.array().dims.empty()) raise(13);
    const TextArg match(a, 1);
    bool include = a.has(2) ? a.get(2).toBool() : true;
    CompareMode mode = modeArg(in, a, 3, false);
    VariantArray out;
    out.elementType = automation::VarType::String;
    const VariantArray& items = source.array();
    for (std::size_t i = 0; i < items.size(); ++i) {
        Variant copy;
        const TextArg text(itemOf(items, i, copy));
        if ((findText(in, text.view(), match.view(), 0, mode) != npos) == include)
            out.variants().push_back(Variant(std::string(text.view())));
        in.attendWork(text.size() + kItemWork);
    }
    return Variant(std::move(out));
}

Variant fnStrReverse(Interp& in, BuiltinArgs& a) {
    const TextArg s(a, 0);
    std::string out;
    out.reserve(s.size());
    for (std::size_t end = s.size(); end > 0;) {
        const std::size_t from = end > kStretch ? end - kStretch : 0;
        const std::string_view part = s.view().substr(from, end - from);
        out.append(part.rbegin(), part.rend());
        in.attendWork(end - from);
        end = from;
    }
    return Variant(std::move(out));
}

Variant fnStrComp(Interp& in, BuiltinArgs& a) {
    if (anyNull(a, 0) || anyNull(a, 1)) return Variant::null();
    const TextArg x(a, 0), y(a, 1);
    const CompareMode mode = modeArg(in, a, 2);
    // A stretch at a time: the first that differs decides, else the lengths.
    const std::size_t common = std::min(x.size(), y.size());
    for (std::size_t at = 0; at < common; at += kStretch) {
        const std::size_t n = std::min(kStretch, common - at);
        if (int c = compareText(x.view().substr(at, n), y.view().substr(at, n), mode))
            return Variant(static_cast<int16_t>(c));
        in.attendWork(n);
    }
    return Variant(static_cast<int16_t>(compareText(x.view().substr(common), y.view().substr(common), mode)));
}

// A Byte array where text is asked for: its bytes are the characters.
std::string bytesOrText(BuiltinArgs& a, int i) {
    const Variant& v = a.get(i);
    if (!v.isArray()) return v.toString();
    std::string s;
    for (const Variant& item : v.array().values()) s += static_cast<char>(item.toByte());
    return s;
}

Variant fnStrConv(Interp&, BuiltinArgs& a) {
    std::string s = bytesOrText(a, 0);
    int32_t conv = longArg(a, 1);
    // Text here is one byte a character: to and from "Unicode" the
    // characters stay; vbFromUnicode gives them as a Byte array.
    if (conv == 64) return Variant(s);
    if (conv == 128) return bytesOfText(s);
    if (conv == 1) return Variant(vbrt::UCase(s));
    if (conv == 2) return Variant(vbrt::LCase(s));
    if (conv == 3) {
        s = vbrt::LCase(s);
        bool start = true;
        for (char& c : s) {
            if (start) c = vbrt::upperCp1252(c);
            start = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0';
        }
        return Variant(s);
    }
    raise(5);
}

Variant fnAsc(Interp&, BuiltinArgs& a) {
    const TextArg s(a, 0);
    if (s.empty()) raise(5);
    return Variant(static_cast<int16_t>(static_cast<unsigned char>(s[0])));
}

Variant fnChr(Interp&, BuiltinArgs& a) {
    int32_t c = longArg(a, 0);
    if (c < 0 || c > 255) raise(5);
    return Variant(std::string(1, static_cast<char>(c)));
}

// Windows-1252's characters 0x80-0x9F in Unicode (the unassigned five map
// to themselves).
constexpr char16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// ChrW and AscW speak Unicode; text keeps its Windows-1252 bytes, and a
// character it cannot hold becomes "?".
Variant fnChrW(Interp&, BuiltinArgs& a) {
    int32_t c = longArg(a, 0);
    if (c < -32768 || c > 65535) raise(5);
    if (c < 0) c += 65536;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return Variant(std::string(1, static_cast<char>(c)));
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return Variant(std::string(1, static_cast<char>(0x80 + i)));
    return Variant(std::string("?"));
}

Variant fnAscW(Interp&, BuiltinArgs& a) {
    const TextArg s(a, 0);
    if (s.empty()) raise(5);
    unsigned char c = static_cast<unsigned char>(s[0]);
    int32_t code = c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
    return code > 32767 ? Variant(static_cast<int32_t>(code)) : Variant(static_cast<int16_t>(code));
}

// Lengths and positions in bytes count two bytes a character, as Basic's
// strings hold them.
Variant fnLenB(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    if (const RecordObject* rec = recordOf(a.get(0))) return Variant(static_cast<int32_t>(rec->memoryLength()));
    // A Byte array, as StrConv's vbFromUnicode gives text: a byte a character.
    if (auto bytes = textOfBytes(a.get(0))) return Variant(static_cast<int32_t>(bytes->size()));
    return Variant(static_cast<int32_t>(2 * TextArg(a, 0).size()));
}
Variant fnLeftB(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    int32_t n = longArg(a, 1);
    if (n < 0) raise(5);
    return Variant(std::string(TextArg(a, 0).view().substr(0, static_cast<std::size_t>(n / 2))));
}
Variant fnRightB(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    int32_t n = longArg(a, 1);
    if (n < 0) raise(5);
    const TextArg s(a, 0);
    std::size_t k = std::min(s.size(), static_cast<std::size_t>(n / 2));
    return Variant(std::string(s.view().substr(s.size() - k)));
}
Variant fnMidB(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    const TextArg s(a, 0);
    int32_t start = longArg(a, 1);
    if (start < 1) raise(5);
    std::size_t from = static_cast<std::size_t>(start - 1) / 2;
    if (from >= s.size()) return Variant(std::string());
    std::size_t n = std::string::npos;
    if (a.has(2)) {
        int32_t len = longArg(a, 2);
        if (len < 0) raise(5);
        n = static_cast<std::size_t>(len / 2);
    }
    return Variant(std::string(s.view().substr(from, n)));
}
Variant fnInStrB(Interp& in, BuiltinArgs& a) {
    int first = 0;
    int32_t start = 1;
    if (a.count() >= 3) {
        if (anyNull(a, 0)) raise(94);
        start = longArg(a, 0);
        first = 1;
    }
    if (start < 1) raise(5);
    if (anyNull(a, first) || anyNull(a, first + 1)) return Variant::null();
    const TextArg s(a, first), find(a, first + 1);
    std::size_t from = static_cast<std::size_t>(start - 1) / 2;
    if (from > s.size()) return Variant(int32_t(0));
    auto at = findText(in, s.view(), find.view(), from, CompareMode::Binary);
    return Variant(static_cast<int32_t>(at == npos ? 0 : 2 * at + 1));
}

const BuiltinInfo kTable[] = {
    {"LEN", fnLen, 1, 1},         {"LEFT", fnLeft, 2, 2},       {"RIGHT", fnRight, 2, 2},
    {"MID", fnMid, 2, 3},         {"INSTR", fnInStr, 2, 4},     {"INSTRREV", fnInStrRev, 2, 4},
    {"LCASE", fnLCase, 1, 1},     {"UCASE", fnUCase, 1, 1},     {"TRIM", fnTrim, 1, 1},
    {"LTRIM", fnLTrim, 1, 1},     {"RTRIM", fnRTrim, 1, 1},     {"SPACE", fnSpace, 1, 1},
    {"STRING", fnString, 2, 2},   {"REPLACE", fnReplace, 3, 6}, {"SPLIT", fnSplit, 1, 4},
    {"JOIN", fnJoin, 1, 2},       {"FILTER", fnFilter, 2, 4},   {"STRREVERSE", fnStrReverse, 1, 1},
    {"STRCOMP", fnStrComp, 2, 3}, {"STRCONV", fnStrConv, 2, 3}, {"ASC", fnAsc, 1, 1},
    {"ASCW", fnAscW, 1, 1},       {"ASCB", fnAsc, 1, 1},        {"CHR", fnChr, 1, 1},
    {"CHRW", fnChrW, 1, 1},       {"CHRB", fnChr, 1, 1},        {"LENB", fnLenB, 1, 1},
    {"LEFTB", fnLeftB, 2, 2},     {"RIGHTB", fnRightB, 2, 2},   {"MIDB", fnMidB, 2, 3},
    {"INSTRB", fnInStrB, 2, 4},
};

}  // namespace

Variant fnLenOfNumber(Interp& in, BuiltinArgs& a) {
    switch (a.get(0).storage().index()) {
    case VariantSlot::Byte: return Variant(int32_t{1});
    case VariantSlot::Integer:
    case VariantSlot::Boolean: return Variant(int32_t{2});
    case VariantSlot::Long:
    case VariantSlot::Single: return Variant(int32_t{4});
    case VariantSlot::Double:
    case VariantSlot::Currency:
    case VariantSlot::Date: return Variant(int32_t{8});
    default: return fnLen(in, a);
    }
}

namespace {

// Len and LenB of `object.Name`, given the object and the member's name: a
// record's field of a number type takes the bytes of its type, as a typed
// variable does; any other member is measured by its value.
Variant lenOfMember(Interp& in, BuiltinArgs& a, BuiltinFn measure) {
    const Variant& left = a.get(0);
    if (!left.isObject()) raise(424);
    const automation::ObjectPtr object = left.toObject();
    if (!object) raise(91);
    const std::string& name = std::get<std::string>(a.get(1).storage());
    if (const auto* rec = dynamic_cast<const RecordObject*>(object.get())) {
        const std::vector<VarDecl>& fields = rec->type().fields;
        for (std::size_t i = 0; i < fields.size() && i < rec->fields.size(); ++i) {
            if (!vbrt::equalsNoCase(fields[i].name, name)) continue;
            const DeclType t = fields[i].type;
            // Numbers, Booleans and dates: the rest are measured by their values.
            if (!fields[i].isArray && t != DeclType::Variant && t != DeclType::String && t != DeclType::Object &&
                t != DeclType::Record) {
                BuiltinArgs field;
                field.v[0] = &rec->fields[i];
                field.n = 1;
                return fnLenOfNumber(in, field);
            }
            break;
        }
    }
    automation::Args none;
    const automation::MemberInfo* m = object->classInfo().find(name);
    const Variant value = m && m->get ? m->get(*object, none) : object->invoke(name, automation::CallKind::Get, none);
    BuiltinArgs measured;
    measured.v[0] = &value;
    measured.n = 1;
    measured.line = a.line;
    return measure(in, measured);
}

}  // namespace

Variant fnLenOfMember(Interp& in, BuiltinArgs& a) { return lenOfMember(in, a, fnLen); }
Variant fnLenBOfMember(Interp& in, BuiltinArgs& a) { return lenOfMember(in, a, fnLenB); }

KS_TABLE(stringBuiltins, kTable)

}  // namespace basic
