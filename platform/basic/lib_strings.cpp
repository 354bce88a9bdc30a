// String functions of the run-time library.
#include <algorithm>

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

std::size_t findText(const std::string& hay, const std::string& needle, std::size_t from, CompareMode mode) {
    if (mode == CompareMode::Binary) return hay.find(needle, from);
    std::string h = vbrt::LCase(hay), n = vbrt::LCase(needle);
    return h.find(n, from);
}

std::size_t findTextBack(const std::string& hay, const std::string& needle, std::size_t from, CompareMode mode) {
    if (mode == CompareMode::Binary) return hay.rfind(needle, from);
    return vbrt::LCase(hay).rfind(vbrt::LCase(needle), from);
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
    return Variant(textArg(a, 0).substr(0, static_cast<std::size_t>(n)));
}

Variant fnRight(Interp&, BuiltinArgs& a) {
    int32_t n = longArg(a, 1);
    if (n < 0) raise(5);
    if (anyNull(a, 0)) return Variant::null();
    std::string s = textArg(a, 0);
    return Variant(s.substr(s.size() - std::min(s.size(), static_cast<std::size_t>(n))));
}

Variant fnMid(Interp&, BuiltinArgs& a) {
    int32_t start = longArg(a, 1);
    const bool counted = a.has(2);
    const int32_t n = counted ? longArg(a, 2) : 0;
    if (start < 1 || n < 0) raise(5);
    if (anyNull(a, 0)) return Variant::null();
    const Variant& v = a.get(0);
    std::string own;
    const std::string& s = v.isString() ? std::get<std::string>(v.storage()) : (own = v.toString());
    if (static_cast<std::size_t>(start) > s.size()) return Variant(std::string());
    if (!counted) return Variant(s.substr(static_cast<std::size_t>(start - 1)));
    return Variant(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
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
    std::string hay = textArg(a, first), needle = textArg(a, first + 1);
    if (start > hay.size()) return Variant(int32_t(0));
    if (needle.empty()) return Variant(static_cast<int32_t>(start + 1));
    std::size_t at = findText(hay, needle, start, modeArg(in, a, first + 2));
    return Variant(at == std::string::npos ? int32_t(0) : static_cast<int32_t>(at + 1));
}

// Its texts are Strings and its result a Long, so Null in any argument is
// error 94 (InStr, whose arguments are Variants, gives Null).
Variant fnInStrRev(Interp& in, BuiltinArgs& a) {
    if (anyNull(a, 0) || anyNull(a, 1) || anyNull(a, 2)) raise(94);
    int32_t start = optLong(a, 2, -1);
    if (start == 0 || start < -1) raise(5);
    CompareMode mode = modeArg(in, a, 3, false);
    std::string hay = textArg(a, 0), needle = textArg(a, 1);
    // Nothing to search, or a start past the end: not found.
    if (hay.empty() || (start != -1 && static_cast<std::size_t>(start) > hay.size())) return Variant(int32_t(0));
    std::size_t from = start == -1 ? std::string::npos : static_cast<std::size_t>(start - 1);
    if (needle.empty()) return Variant(start == -1 ? static_cast<int32_t>(hay.size()) : start);
    if (from != std::string::npos) {
        if (from + 1 < needle.size()) return Variant(int32_t(0));
        from = from + 1 - needle.size();
    }
    std::size_t at = findTextBack(hay, needle, from, mode);
    return Variant(at == std::string::npos ? int32_t(0) : static_cast<int32_t>(at + 1));
}

Variant fnLCase(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    return Variant(vbrt::LCase(textArg(a, 0)));
}
Variant fnUCase(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    return Variant(vbrt::UCase(textArg(a, 0)));
}

Variant trimmed(BuiltinArgs& a, bool left, bool right) {
    if (anyNull(a, 0)) return Variant::null();
    std::string s = textArg(a, 0);
    std::size_t b = 0, e = s.size();
    if (left)
        while (b < e && s[b] == ' ') ++b;
    if (right)
        while (e > b && s[e - 1] == ' ') --e;
    return Variant(s.substr(b, e - b));
}
Variant fnTrim(Interp&, BuiltinArgs& a) { return trimmed(a, true, true); }
Variant fnLTrim(Interp&, BuiltinArgs& a) { return trimmed(a, true, false); }
Variant fnRTrim(Interp&, BuiltinArgs& a) { return trimmed(a, false, true); }

Variant fnSpace(Interp&, BuiltinArgs& a) {
    int32_t n = longArg(a, 0);
    if (n < 0) raise(5);
    return Variant(std::string(static_cast<std::size_t>(n), ' '));
}

Variant fnString(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0) || anyNull(a, 1)) return Variant::null();
    int32_t n = longArg(a, 0);
    if (n < 0) raise(5);
    const Variant& c = a.get(1);
    char ch;
    if (c.isString()) {
        std::string s = c.toString();
        if (s.empty()) raise(5);
        ch = s[0];
    } else {
        ch = static_cast<char>(c.toLong() & 0xFF);
    }
    return Variant(std::string(static_cast<std::size_t>(n), ch));
}

Variant fnReplace(Interp& in, BuiltinArgs& a) {
    std::string s = textArg(a, 0), find = textArg(a, 1), repl = textArg(a, 2);
    int32_t start = optLong(a, 3, 1);
    int32_t count = optLong(a, 4, -1);
    if (start < 1 || count < -1) raise(5);
    CompareMode mode = modeArg(in, a, 5, false);
    if (static_cast<std::size_t>(start) > s.size()) return Variant(std::string());
    std::string src = s.substr(static_cast<std::size_t>(start - 1));
    if (find.empty() || count == 0) return Variant(src);
    std::string out;
    std::size_t pos = 0;
    int done = 0;
    for (;;) {
        std::size_t at = (count >= 0 && done >= count) ? std::string::npos : findText(src, find, pos, mode);
        if (at == std::string::npos) break;
        out.append(src, pos, at - pos);
        out += repl;
        pos = at + find.size();
        ++done;
    }
    out.append(src, pos, std::string::npos);
    return Variant(std::move(out));
}

Variant fnSplit(Interp& in, BuiltinArgs& a) {
    std::string s = textArg(a, 0);
    std::string delim = optText(a, 1, " ");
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
        out.variants().push_back(Variant(s));
        return Variant(std::move(out));
    }
    std::size_t pos = 0;
    for (;;) {
        if (limit >= 0 && static_cast<int32_t>(out.size()) == limit - 1) break;
        std::size_t at = findText(s, delim, pos, mode);
        if (at == std::string::npos) break;
        out.variants().push_back(Variant(s.substr(pos, at - pos)));
        pos = at + delim.size();
    }
    out.variants().push_back(Variant(s.substr(pos)));
    return Variant(std::move(out));
}

Variant fnJoin(Interp&, BuiltinArgs& a) {
    const VariantArray& arr = a.get(0).array();
    std::string delim = optText(a, 1, " ");
    std::string out;
    for (std::size_t i = 0; i < arr.size(); ++i) {
        if (i) out += delim;
        out += arr.get(i).toString();
    }
    return Variant(std::move(out));
}

// The items of a one-dimensional list whose text holds (Include False:
// lacks) the text sought, as a String array from 0.
Variant fnFilter(Interp& in, BuiltinArgs& a) {
    const Variant& source = a.get(0);
    if (source.isNull()) raise(94);
    if (!source.isArray() || !source.array().dims.empty()) raise(13);
    std::string match = textArg(a, 1);
    bool include = a.has(2) ? a.get(2).toBool() : true;
    CompareMode mode = modeArg(in, a, 3, false);
    VariantArray out;
    out.elementType = automation::VarType::String;
    for (const Variant& item : source.array().values()) {
        std::string text = item.toString();
        if ((findText(text, match, 0, mode) != std::string::npos) == include)
            out.variants().push_back(Variant(std::move(text)));
    }
    return Variant(std::move(out));
}

Variant fnStrReverse(Interp&, BuiltinArgs& a) {
    std::string s = textArg(a, 0);
    std::reverse(s.begin(), s.end());
    return Variant(std::move(s));
}

Variant fnStrComp(Interp& in, BuiltinArgs& a) {
    if (anyNull(a, 0) || anyNull(a, 1)) return Variant::null();
    auto c = compareValues(Variant(textArg(a, 0)), Variant(textArg(a, 1)), modeArg(in, a, 2));
    return Variant(static_cast<int16_t>(*c));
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
    std::string s = textArg(a, 0);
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
    std::string s = textArg(a, 0);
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
    return Variant(static_cast<int32_t>(2 * a.get(0).toString().size()));
}
Variant fnLeftB(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    int32_t n = longArg(a, 1);
    if (n < 0) raise(5);
    return Variant(textArg(a, 0).substr(0, static_cast<std::size_t>(n / 2)));
}
Variant fnRightB(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    int32_t n = longArg(a, 1);
    if (n < 0) raise(5);
    std::string s = textArg(a, 0);
    std::size_t k = std::min(s.size(), static_cast<std::size_t>(n / 2));
    return Variant(s.substr(s.size() - k));
}
Variant fnMidB(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    std::string s = textArg(a, 0);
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
    return Variant(s.substr(from, n));
}
Variant fnInStrB(Interp&, BuiltinArgs& a) {
    int first = 0;
    int32_t start = 1;
    if (a.count() >= 3) {
        if (anyNull(a, 0)) raise(94);
        start = longArg(a, 0);
        first = 1;
    }
    if (start < 1) raise(5);
    if (anyNull(a, first) || anyNull(a, first + 1)) return Variant::null();
    std::string s = textArg(a, first), find = textArg(a, first + 1);
    std::size_t from = static_cast<std::size_t>(start - 1) / 2;
    if (from > s.size()) return Variant(int32_t(0));
    auto at = s.find(find, from);
    return Variant(static_cast<int32_t>(at == std::string::npos ? 0 : 2 * at + 1));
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
