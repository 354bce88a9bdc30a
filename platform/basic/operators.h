// Basic's operators on Variants: the result types of arithmetic (Integer
// widens to Long and Long to Double when a Variant result would overflow),
// text taken as a number where a number is asked for, Null propagating,
// comparisons binary or without case (Option Compare), and the conversion of
// a value to a variable's declared type.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "automation/error.h"
#include "basic/ast.h"

namespace basic {

// `strict`: both operands have declared types (typed variables, literals),
// so a result that does not fit its type is error 6 instead of widening as
// Variant arithmetic does.
// `textVsNumber`: how a comparison takes text against a number, which
// depends on whether the sides are Variants or of declared types.
Variant binaryOp(BinOp op, const Variant& a, const Variant& b, CompareMode mode, bool strict = false,
                 TextVsNumber textVsNumber = TextVsNumber::AsNumber);
// `strict`: the operand has a declared type, so -(the lowest Integer or
// Long) is error 6 instead of widening.
Variant negate(const Variant& a, bool strict = false);
Variant logicalNot(const Variant& a);

// -1, 0, 1; nullopt when either side is Null.
std::optional<int> compareValues(const Variant& a, const Variant& b, CompareMode mode,
                                 TextVsNumber textVsNumber = TextVsNumber::AsNumber);

// Two texts compared: -1, 0, 1; without regard to case under Text compare.
int compareText(std::string_view a, std::string_view b, CompareMode mode);

// The value converted for a variable declared with `type` (errors 13, 6).
Variant coerce(const Variant& v, DeclType type);
// A Currency value's ten-thousandths; nullopt for every other value.
inline std::optional<int64_t> currencyOf(const Variant& v) {
    if (auto c = std::get_if<automation::CurrencyTag>(&v.storage())) return c->scaled;
    return std::nullopt;
}
// Any number as Currency, rounded half to even at four decimals (error 6
// out of Currency's range).
int64_t toCurrency(const Variant& v);
int64_t currencyFromDouble(double d);
// The longest text a String holds (a Long counts its characters).
constexpr std::size_t kMaxTextLength = 0x7FFFFFFF;
// `to` & `more`; 14 "Out of string space" past kMaxTextLength.
inline void appendText(std::string& to, std::string_view more) {
    if (to.size() + more.size() > kMaxTextLength) automation::raise(14);
    to.append(more);
}
// Text as a Byte array from 0, a byte a character; and a one-dimensional
// Byte array's bytes as text (nullopt for any other value).
Variant bytesOfText(std::string_view text);
std::optional<std::string> textOfBytes(const Variant& v);
// The value a variable of `type` starts with.
Variant defaultValue(DeclType type);

}  // namespace basic
