// Basic's operators on Variants: the result types of arithmetic (Integer
// widens to Long and Long to Double when a Variant result would overflow),
// text taken as a number where a number is asked for, Null propagating,
// comparisons binary or without case (Option Compare), and the conversion of
// a value to a variable's declared type.
#pragma once

#include <optional>

#include "basic/ast.h"

namespace basic {

Variant binaryOp(BinOp op, const Variant& a, const Variant& b, CompareMode mode);
Variant negate(const Variant& a);
Variant logicalNot(const Variant& a);

// -1, 0, 1; nullopt when either side is Null.
std::optional<int> compareValues(const Variant& a, const Variant& b, CompareMode mode);

// The value converted for a variable declared with `type` (errors 13, 6).
Variant coerce(const Variant& v, DeclType type);
// The value a variable of `type` starts with.
Variant defaultValue(DeclType type);

}  // namespace basic
