// Conversions, type tests and Format of the run-time library.
#include <cmath>
#include <cstdio>

#include "automation/number_text.h"
#include "basic/builtin_args.h"
#include "basic/builtins.h"
#include "basic/dates.h"
#include "basic/operators.h"
#include "basic/print.h"
#include "vbrt/convert.h"
#include "vbrt/rounding.h"
#include "vbrt/textcase.h"
#include "vbrt/val.h"

namespace basic {

using automation::raise;
using automation::VarType;

namespace {

Variant fnCStr(Interp&, BuiltinArgs& a) {
    const Variant& v = a.get(0);
    return v.isError() ? Variant(errorValueText(v)) : coerce(v, DeclType::String);
}
Variant fnCInt(Interp&, BuiltinArgs& a) { return coerce(a.get(0), DeclType::Integer); }
Variant fnCLng(Interp&, BuiltinArgs& a) { return coerce(a.get(0), DeclType::Long); }
Variant fnCDbl(Interp&, BuiltinArgs& a) { return coerce(a.get(0), DeclType::Double); }
// There is no Decimal type to convert to.
Variant fnCDec(Interp&, BuiltinArgs&) { unsupported("CDec"); }
Variant fnCSng(Interp&, BuiltinArgs& a) { return coerce(a.get(0), DeclType::Single); }
Variant fnCBool(Interp&, BuiltinArgs& a) { return coerce(a.get(0), DeclType::Boolean); }
Variant fnCByte(Interp&, BuiltinArgs& a) { return coerce(a.get(0), DeclType::Byte); }
Variant fnCDate(Interp&, BuiltinArgs& a) {
    Variant d = coerce(a.get(0), DeclType::Date);
    checkedDate(std::get<automation::DateTag>(d.storage()).serial);
    return d;
}
Variant fnCVar(Interp&, BuiltinArgs& a) { return a.get(0); }
Variant fnCCur(Interp&, BuiltinArgs& a) { return coerce(a.get(0), DeclType::Currency); }

Variant fnVal(Interp&, BuiltinArgs& a) { return Variant(vbrt::Val(textArg(a, 0))); }

Variant fnStr(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    std::string s = a.get(0).toString();
    if (a.get(0).isString()) s = automation::formatNumber(vbrt::Val(s));
    return Variant(s[0] == '-' ? s : " " + s);
}

Variant radix(BuiltinArgs& a, const char* format) {
    if (anyNull(a, 0)) return Variant::null();
    const Variant& v = a.get(0);
    double d = vbrt::roundHalfEven(v.toDouble());
    if (d < -2147483648.0 || d > 2147483647.0) raise(6);
    uint32_t x;
    if (v.storage().index() == 3 || v.storage().index() == 8) x = static_cast<uint16_t>(v.toInteger());
    else x = static_cast<uint32_t>(static_cast<int64_t>(d));
    char buf[32];
    std::snprintf(buf, sizeof buf, format, x);
    return Variant(std::string(buf));
}
Variant fnHex(Interp&, BuiltinArgs& a) { return radix(a, "%X"); }
Variant fnOct(Interp&, BuiltinArgs& a) { return radix(a, "%o"); }

Variant fnIsNumeric(Interp&, BuiltinArgs& a) {
    const Variant& v = a.get(0);
    if (v.isEmpty()) return Variant(true);
    if (v.isString()) return Variant(vbrt::textToDouble(v.toString()).has_value());
    return Variant(v.isNumeric() && !v.isObject());
}
Variant fnIsDate(Interp&, BuiltinArgs& a) {
    const Variant& v = a.get(0);
    if (v.type() == VarType::Date) return Variant(true);
    return Variant(v.isString() && parseDate(v.toString()).has_value());
}
Variant fnIsEmpty(Interp&, BuiltinArgs& a) { return Variant(a.count() > 0 && a.v[0] && a.v[0]->isEmpty()); }
Variant fnIsNull(Interp&, BuiltinArgs& a) { return Variant(a.v[0] && a.v[0]->isNull()); }
Variant fnIsArray(Interp&, BuiltinArgs& a) { return Variant(a.v[0] && a.v[0]->isArray()); }
Variant fnIsObject(Interp&, BuiltinArgs& a) { return Variant(a.v[0] && a.v[0]->isObject()); }
Variant fnIsMissing(Interp&, BuiltinArgs& a) { return Variant(!a.v[0] || a.v[0]->isMissing()); }
Variant fnIsError(Interp&, BuiltinArgs& a) { return Variant(!a.v[0] || a.v[0]->isError()); }

// An Error value carrying a number of the macro's choosing.
Variant fnCVErr(Interp&, BuiltinArgs& a) {
    Variant v;
    v.storage() = automation::MissingTag{a.get(0).toLong()};
    return v;
}

const char* typeNameOf(VarType t) {
    switch (t) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::Integer: return "Integer";
    case VarType::Long: return "Long";
    case VarType::Single: return "Single";
    case VarType::Double: return "Double";
    case VarType::Currency: return "Currency";
    case VarType::Date: return "Date";
    case VarType::String: return "String";
    case VarType::Error: return "Error";
    case VarType::Boolean: return "Boolean";
    case VarType::Byte: return "Byte";
    default: return "Variant";
    }
}

// What a built-in that looks at a value's kind is given: a missing
// optional argument is there to be looked at.
const Variant& looked(BuiltinArgs& a) {
    if (a.count() < 1 || !a.v[0]) raise(449);
    return *a.v[0];
}

Variant fnTypeName(Interp&, BuiltinArgs& a) {
    const Variant& v = looked(a);
    if (v.isObject()) return Variant(v.isNothing() ? std::string("Nothing") : v.toObject()->className());
    if (v.isArray()) {
        const automation::VariantArray& items = v.array();
        std::string element = "Variant";
        if (v.array().elementType != VarType::Variant) {
            element = v.array().elementType == VarType::Object ? "Object" : typeNameOf(v.array().elementType);
            if (static_cast<int>(v.array().elementType) == 36) element = "Variant";
        } else if (items.size() > 0) {
            VarType first = items.get(0).type();
            bool same = true;
            for (const Variant& i : items.values()) same = same && i.type() == first;
            if (same && first != VarType::Empty) element = typeNameOf(first);
        }
        return Variant(element + "()");
    }
    return Variant(std::string(typeNameOf(v.type())));
}

Variant fnVarType(Interp&, BuiltinArgs& a) {
    const Variant& v = looked(a);
    if (v.isObject() && !v.isNothing()) {
        // An object with a default value reports the value's type; one
        // without reports its own.
        Variant d;
        automation::Args none;
        if (automation::ignoringErrors([&] { d = v.toObject()->invoke("", automation::CallKind::Get, none); }) &&
            !d.isObject())
            return Variant(static_cast<int16_t>(d.type()));
    }
    return Variant(static_cast<int16_t>(v.type()));
}

// --- Format -----------------------------------------------------------------

std::string groupThousands(std::string digits) {
    std::string out;
    int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i && (n - i) % 3 == 0) out += ',';
        out += digits[static_cast<std::size_t>(i)];
    }
    return out;
}

std::string formatFixed(double v, int decimals, bool thousands) {
    double r = vbrt::roundHalfEven(std::fabs(v), decimals);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    std::string s = buf;
    auto dot = s.find('.');
    std::string whole = s.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : s.substr(dot);
    if (thousands) whole = groupThousands(whole);
    bool negative = v < 0 && r != 0;
    return (negative ? "-" : "") + whole + frac;
}

std::string formatNumberPattern(double v, const std::string& pattern) {
    // One section; 0 and # digit places, a point, thousands commas, % and
    // literal characters around the number.
    std::size_t first = pattern.find_first_of("0#");
    if (first == std::string::npos) return pattern;
    std::size_t last = pattern.find_last_of("0#");
    std::string prefix = pattern.substr(0, first), suffix = pattern.substr(last + 1);
    std::string body = pattern.substr(first, last - first + 1);
    bool percent = pattern.find('%') != std::string::npos;
    if (percent) v *= 100;
    bool thousands = body.find(',') != std::string::npos;
    auto dot = body.find('.');
    std::string intPart = dot == std::string::npos ? body : body.substr(0, dot);
    std::string fracPart = dot == std::string::npos ? "" : body.substr(dot + 1);
    int minInt = 0;
    for (char c : intPart) minInt += c == '0';
    int maxFrac = static_cast<int>(fracPart.size()), minFrac = 0;
    for (char c : fracPart) minFrac += c == '0';
    double r = vbrt::roundHalfEven(std::fabs(v), maxFrac);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", maxFrac, r);
    std::string s = buf;
    auto d = s.find('.');
    std::string whole = s.substr(0, d), frac = d == std::string::npos ? "" : s.substr(d + 1);
    while (static_cast<int>(frac.size()) > minFrac && !frac.empty() && frac.back() == '0') frac.pop_back();
    if (whole == "0" && minInt == 0) whole.clear();
    while (static_cast<int>(whole.size()) < minInt) whole = "0" + whole;
    if (thousands) whole = groupThousands(whole);
    std::string out = whole;
    if (dot != std::string::npos && (!frac.empty() || pattern.find('.') == last + 1)) out += "." + frac;
    bool negative = v < 0 && r != 0;
    return (negative ? "-" : "") + prefix + out + suffix;
}

std::string formatDatePattern(double serial, const std::string& pattern) {
    DateParts p = dateParts(serial);
    std::string out;
    std::string lower = vbrt::LCase(pattern);
    bool ampm = lower.find("am/pm") != std::string::npos;
    std::size_t i = 0;
    bool lastWasHour = false;
    while (i < lower.size()) {
        char c = lower[i];
        std::size_t n = 1;
        while (i + n < lower.size() && lower[i + n] == c) ++n;
        char buf[32];
        if (c == 'y') {
            std::snprintf(buf, sizeof buf, n >= 4 ? "%04d" : "%02d", n >= 4 ? p.year : p.year % 100);
            out += buf;
        } else if (c == 'm' && !lastWasHour) {
            if (n >= 4) out += monthName(p.month);
            else if (n == 3) out += std::string(monthName(p.month)).substr(0, 3);
            else std::snprintf(buf, sizeof buf, n == 2 ? "%02d" : "%d", p.month), out += buf;
        } else if (c == 'd') {
            if (n >= 4) out += weekdayName(p.weekday);
            else if (n == 3) out += std::string(weekdayName(p.weekday)).substr(0, 3);
            else std::snprintf(buf, sizeof buf, n == 2 ? "%02d" : "%d", p.day), out += buf;
        } else if (c == 'h') {
            int h = ampm ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;
            std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", h);
            out += buf;
        } else if (c == 'n' || (c == 'm' && lastWasHour)) {
            std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", p.minute);
            out += buf;
        } else if (c == 's') {
            std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", p.second);
            out += buf;
        } else if (c == 'a' && lower.compare(i, 5, "am/pm") == 0) {
            out += p.hour < 12 ? "AM" : "PM";
            n = 5;
        } else {
            out += pattern.substr(i, n);
        }
        if (c == 'h') lastWasHour = true;
        else if (c != ':' && c != ' ') lastWasHour = false;
        i += n;
    }
    return out;
}

// FormatNumber, FormatCurrency and FormatPercent: the digits after the
// point (-1: two), then a leading zero, brackets round a negative and
// grouped thousands, each True, False or -2 for this system's choice (a
// zero, a minus sign, grouped; a negative Currency in brackets).
std::string formatStyled(BuiltinArgs& a, double v, const char* prefix, const char* suffix, bool bracketsByDefault) {
    int32_t digits = optLong(a, 1, -1);
    if (digits < -1 || digits > 99) raise(5);
    auto choice = [&](int i, bool fallback) {
        int32_t c = optLong(a, i, -2);
        return c == -2 ? fallback : c != 0;
    };
    bool leadingZero = choice(2, true), brackets = choice(3, bracketsByDefault), grouped = choice(4, true);
    std::string digitsText = formatFixed(v, digits < 0 ? 2 : digits, grouped);
    bool negative = !digitsText.empty() && digitsText[0] == '-';
    if (negative) digitsText.erase(0, 1);
    if (!leadingZero && digitsText.rfind("0.", 0) == 0) digitsText.erase(0, 1);
    std::string body = prefix + digitsText + suffix;
    if (!negative) return body;
    return brackets ? "(" + body + ")" : "-" + body;
}
Variant fnFormatNumber(Interp&, BuiltinArgs& a) { return Variant(formatStyled(a, doubleArg(a, 0), "", "", false)); }
Variant fnFormatCurrency(Interp&, BuiltinArgs& a) { return Variant(formatStyled(a, doubleArg(a, 0), "$", "", true)); }
Variant fnFormatPercent(Interp&, BuiltinArgs& a) {
    return Variant(formatStyled(a, doubleArg(a, 0) * 100, "", "%", false));
}

// FormatDateTime: vbGeneralDate, vbLongDate, vbShortDate, vbLongTime or vbShortTime.
Variant fnFormatDateTime(Interp&, BuiltinArgs& a) {
    Variant d = coerce(a.get(0), DeclType::Date);
    double serial = std::get<automation::DateTag>(d.storage()).serial;
    switch (optLong(a, 1, 0)) {
    case 0: return Variant(d.toString());
    case 1: return Variant(formatDatePattern(serial, "dddd, mmmm d, yyyy"));
    case 2: return Variant(formatDatePattern(serial, "m/d/yyyy"));
    case 3: return Variant(formatDatePattern(serial, "h:nn:ss AM/PM"));
    case 4: return Variant(formatDatePattern(serial, "hh:nn"));
    default: raise(5);
    }
}

Variant fnFormat(Interp&, BuiltinArgs& a) {
    const Variant& v = a.get(0);
    if (v.isNull()) return Variant(std::string());
    std::string fmt = optText(a, 1, "");
    if (fmt.empty()) return Variant(v.isEmpty() ? std::string() : v.toString());
    std::string key = vbrt::LCase(fmt);
    static const char* numericNames[] = {"general number", "fixed", "standard", "percent", "currency",
                                         "yes/no", "true/false", "on/off"};
    bool named = false;
    for (const char* n : numericNames) named = named || key == n;
    bool isDate = v.type() == VarType::Date || (v.isString() && !vbrt::textToDouble(v.toString()) && parseDate(v.toString()));
    if (isDate || key == "short date" || key == "long date" || key == "short time" || key == "long time" ||
        key == "general date" || (!named && fmt.find_first_of("yYdDhHnNsS") != std::string::npos)) {
        double serial = v.type() == VarType::Date ? std::get<automation::DateTag>(v.storage()).serial
                        : v.isString() ? parseDate(v.toString()).value_or(0) : v.toDouble();
        if (key == "short date") return Variant(formatDatePattern(serial, "m/d/yyyy"));
        if (key == "long date") return Variant(formatDatePattern(serial, "dddd, mmmm d, yyyy"));
        if (key == "short time") return Variant(formatDatePattern(serial, "hh:nn"));
        if (key == "long time") return Variant(formatDatePattern(serial, "h:nn:ss AM/PM"));
        if (key == "general date") return Variant(Variant::date(serial).toString());
        if (isDate || v.isNumeric()) return Variant(formatDatePattern(serial, fmt));
    }
    if (key == "@" || key == ">" || key == "<") {
        std::string s = v.toString();
        return Variant(key == ">" ? vbrt::UCase(s) : key == "<" ? vbrt::LCase(s) : s);
    }
    if (!v.isNumeric()) return Variant(v.toString());
    double d = v.isString() ? vbrt::Val(v.toString()) : v.toDouble();
    if (key == "general number") return Variant(automation::formatNumber(d));
    if (key == "fixed") return Variant(formatFixed(d, 2, false));
    if (key == "standard") return Variant(formatFixed(d, 2, true));
    if (key == "percent") return Variant(formatFixed(d * 100, 2, false) + "%");
    if (key == "currency") return Variant("$" + formatFixed(d, 2, true));
    if (key == "yes/no") return Variant(std::string(d != 0 ? "Yes" : "No"));
    if (key == "true/false") return Variant(std::string(d != 0 ? "True" : "False"));
    if (key == "on/off") return Variant(std::string(d != 0 ? "On" : "Off"));
    // Sections: positive;negative;zero.
    auto semi = fmt.find(';');
    if (semi != std::string::npos) {
        std::string pos = fmt.substr(0, semi), rest = fmt.substr(semi + 1);
        auto semi2 = rest.find(';');
        std::string neg = rest.substr(0, semi2);
        std::string zero = semi2 == std::string::npos ? pos : rest.substr(semi2 + 1);
        if (d == 0) return Variant(formatNumberPattern(0, zero));
        if (d < 0 && !neg.empty()) return Variant(formatNumberPattern(-d, neg));
        fmt = pos;
    }
    return Variant(formatNumberPattern(d, fmt));
}

const BuiltinInfo kTable[] = {
    {"CSTR", fnCStr, 1, 1},       {"CINT", fnCInt, 1, 1},         {"CLNG", fnCLng, 1, 1},
    {"CDBL", fnCDbl, 1, 1},       {"CDEC", fnCDec, 1, 1},       {"CSNG", fnCSng, 1, 1},         {"CBOOL", fnCBool, 1, 1},
    {"CBYTE", fnCByte, 1, 1},     {"CDATE", fnCDate, 1, 1},       {"CVDATE", fnCDate, 1, 1},
    {"CVAR", fnCVar, 1, 1},       {"CCUR", fnCCur, 1, 1},         {"VAL", fnVal, 1, 1},
    {"STR", fnStr, 1, 1},         {"HEX", fnHex, 1, 1},           {"OCT", fnOct, 1, 1},
    {"ISNUMERIC", fnIsNumeric, 1, 1}, {"ISDATE", fnIsDate, 1, 1}, {"ISEMPTY", fnIsEmpty, 1, 1},
    {"ISNULL", fnIsNull, 1, 1},   {"ISARRAY", fnIsArray, 1, 1},   {"ISOBJECT", fnIsObject, 1, 1},
    {"ISMISSING", fnIsMissing, 1, 1}, {"ISERROR", fnIsError, 1, 1}, {"CVERR", fnCVErr, 1, 1}, {"TYPENAME", fnTypeName, 1, 1},
    {"VARTYPE", fnVarType, 1, 1}, {"FORMAT", fnFormat, 1, 4},
    {"FORMATNUMBER", fnFormatNumber, 1, 5}, {"FORMATCURRENCY", fnFormatCurrency, 1, 5},
    {"FORMATPERCENT", fnFormatPercent, 1, 5}, {"FORMATDATETIME", fnFormatDateTime, 1, 2},
};

}  // namespace

KS_TABLE(conversionBuiltins, kTable)

}  // namespace basic
