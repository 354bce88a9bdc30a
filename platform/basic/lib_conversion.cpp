// Conversions, type tests and Format of the run-time library.
#include <cmath>
#include <cstdio>

#include "automation/number_text.h"
#include "basic/builtin_args.h"
#include "basic/builtins.h"
#include "basic/dates.h"
#include "basic/format.h"
#include "basic/operators.h"
#include "basic/print.h"
#include "vbrt/convert.h"
#include "vbrt/rounding.h"
#include "vbrt/textcase.h"
#include "vbrt/val.h"

namespace basic {

using automation::VariantSlot;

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
Variant fnCDate(Interp&, BuiltinArgs& a) { return coerce(a.get(0), DeclType::Date); }
Variant fnCVar(Interp&, BuiltinArgs& a) { return a.get(0); }
Variant fnCCur(Interp&, BuiltinArgs& a) { return coerce(a.get(0), DeclType::Currency); }

Variant fnVal(Interp&, BuiltinArgs& a) { return Variant(vbrt::Val(textArg(a, 0))); }

// Str writes no 0 before the point of a fraction (" .5", "-.5") and a
// blank where a positive number has no sign.
Variant fnStr(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    std::string s = a.get(0).toString();
    if (a.get(0).isString()) s = automation::formatNumber(vbrt::Val(s));
    dropLeadingZero(s);
    return Variant(s[0] == '-' ? s : " " + s);
}

Variant radix(BuiltinArgs& a, const char* format) {
    if (anyNull(a, 0)) return Variant::null();
    const Variant& v = a.get(0);
    double d = vbrt::roundHalfEven(v.toDouble());
    if (d < -2147483648.0 || d > 2147483647.0) raise(6);
    uint32_t x;
    if (v.storage().index() == VariantSlot::Integer || v.storage().index() == VariantSlot::Boolean)
        x = static_cast<uint16_t>(v.toInteger());
    else
        x = static_cast<uint32_t>(static_cast<int64_t>(d));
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
        const VarType t = v.array().elementType;
        const char* element = t == VarType::Object ? "Object" : typeNameOf(t);
        return Variant(std::string(element) + "()");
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

// FormatNumber, FormatCurrency and FormatPercent: the digits after the
// point (-1: two), then a leading zero, brackets round a negative and
// grouped thousands, each True, False or -2 for this system's choice (a
// zero, a minus sign, grouped; a negative Currency in brackets).
std::string formatStyled(BuiltinArgs& a, const char* prefix, const char* suffix, bool bracketsByDefault, int tens = 0) {
    // A Currency shows every digit it has; any other number is taken as a Double.
    const Variant v = a.get(0).type() == automation::VarType::Currency ? a.get(0) : Variant(doubleArg(a, 0));
    int32_t digits = optLong(a, 1, -1);
    if (digits < -1 || digits > 99) raise(5);
    auto choice = [&](int i, bool fallback) {
        int32_t c = optLong(a, i, -2);
        return c == -2 ? fallback : c != 0;
    };
    bool leadingZero = choice(2, true), brackets = choice(3, bracketsByDefault), grouped = choice(4, true);
    std::string digitsText = formatFixed(v, digits < 0 ? 2 : digits, grouped, tens);
    bool negative = !digitsText.empty() && digitsText[0] == '-';
    if (negative) digitsText.erase(0, 1);
    if (!leadingZero && digitsText.rfind("0.", 0) == 0) digitsText.erase(0, 1);
    std::string body = prefix + digitsText + suffix;
    if (!negative) return body;
    return brackets ? "(" + body + ")" : "-" + body;
}
Variant fnFormatNumber(Interp&, BuiltinArgs& a) { return Variant(formatStyled(a, "", "", false)); }
Variant fnFormatCurrency(Interp&, BuiltinArgs& a) { return Variant(formatStyled(a, "$", "", true)); }
Variant fnFormatPercent(Interp&, BuiltinArgs& a) { return Variant(formatStyled(a, "", "%", false, 2)); }

// FormatDateTime: vbGeneralDate, vbLongDate, vbShortDate, vbLongTime or vbShortTime.
Variant fnFormatDateTime(Interp&, BuiltinArgs& a) {
    Variant d = coerce(a.get(0), DeclType::Date);
    double serial = std::get<automation::DateTag>(d.storage()).serial;
    switch (optLong(a, 1, 0)) {
    case 0: return Variant(d.toString());
    case 1: return Variant(formatDatePattern(serial, kLongDatePattern));
    case 2: return Variant(formatDatePattern(serial, kShortDatePattern));
    case 3: return Variant(formatDatePattern(serial, kLongTimePattern));
    case 4: return Variant(formatDatePattern(serial, kShortTimePattern));
    default: raise(5);
    }
}

// Format(value, pattern, firstdayofweek, firstweekofyear).
Variant fnFormat(Interp&, BuiltinArgs& a) {
    const Variant& v = a.get(0);
    const WeekStart weeks = weekStartArgs(a, 2);
    if (!a.has(1) && v.isNull()) return Variant(std::string());
    std::string fmt = optText(a, 1, "");
    if (fmt.empty()) return Variant(v.isEmpty() || v.isNull() ? std::string() : v.toString());
    return Variant(formatValue(v, fmt, weeks));
}

const BuiltinInfo kTable[] = {
    {"CSTR", fnCStr, 1, 1},
    {"CINT", fnCInt, 1, 1},
    {"CLNG", fnCLng, 1, 1},
    {"CDBL", fnCDbl, 1, 1},
    {"CDEC", fnCDec, 1, 1},
    {"CSNG", fnCSng, 1, 1},
    {"CBOOL", fnCBool, 1, 1},
    {"CBYTE", fnCByte, 1, 1},
    {"CDATE", fnCDate, 1, 1},
    {"CVDATE", fnCDate, 1, 1},
    {"CVAR", fnCVar, 1, 1},
    {"CCUR", fnCCur, 1, 1},
    {"VAL", fnVal, 1, 1},
    {"STR", fnStr, 1, 1},
    {"HEX", fnHex, 1, 1},
    {"OCT", fnOct, 1, 1},
    {"ISNUMERIC", fnIsNumeric, 1, 1},
    {"ISDATE", fnIsDate, 1, 1},
    {"ISEMPTY", fnIsEmpty, 1, 1},
    {"ISNULL", fnIsNull, 1, 1},
    {"ISARRAY", fnIsArray, 1, 1},
    {"ISOBJECT", fnIsObject, 1, 1},
    {"ISMISSING", fnIsMissing, 1, 1},
    {"ISERROR", fnIsError, 1, 1},
    {"CVERR", fnCVErr, 1, 1},
    {"TYPENAME", fnTypeName, 1, 1},
    {"VARTYPE", fnVarType, 1, 1},
    {"FORMAT", fnFormat, 1, 4},
    {"FORMATNUMBER", fnFormatNumber, 1, 5},
    {"FORMATCURRENCY", fnFormatCurrency, 1, 5},
    {"FORMATPERCENT", fnFormatPercent, 1, 5},
    {"FORMATDATETIME", fnFormatDateTime, 1, 2},
};

}  // namespace

KS_TABLE(conversionBuiltins, kTable)

}  // namespace basic
