// The run-time library's table: each built-in function by name, with its
// argument counts; and the named constants (vbCrLf, vbYesNo, ...). The
// functions live in one file per area (strings, conversions, maths, dates,
// arrays and type tests, files, interaction).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "basic/ast.h"

namespace basic {

struct BuiltinInfo {
    const char* name;
    BuiltinFn fn;
    int minArgs;
    int maxArgs;  // -1: any number
};

// `upperName` without a type character.
const BuiltinInfo* findBuiltin(std::string_view upperName);
// The names of a built-in's arguments in order, as calls with name:=
// arguments give them; null when it takes none by name.
const std::vector<std::string>* builtinParams(std::string_view upperName);
std::optional<Variant> findConstant(std::string_view upperName);

// Each area's table; builtins.cpp gathers them.
struct BuiltinTable {
    const BuiltinInfo* begin;
    std::size_t count;
};
BuiltinTable stringBuiltins();
BuiltinTable conversionBuiltins();
BuiltinTable mathBuiltins();
BuiltinTable dateBuiltins();
BuiltinTable arrayBuiltins();
BuiltinTable fileBuiltins();
BuiltinTable interactionBuiltins();

// LBound and UBound, which the interpreter answers itself for an array
// variable of one dimension.
Variant fnLBound(Interp& in, BuiltinArgs& a);
Variant fnUBound(Interp& in, BuiltinArgs& a);
// Abs of a typed Integer or Long, which the resolver calls instead of Abs:
// the lowest of the type overflows (6) as the type does, where a Variant's
// widens.
Variant fnAbsOfTyped(Interp& in, BuiltinArgs& a);
// Len and LenB of a variable of a numeric type, Boolean or Date, which the
// resolver puts in their place: the bytes the variable takes (Byte 1,
// Integer and Boolean 2, Long and Single 4, Double, Currency and Date 8),
// whatever its value.
Variant fnLenOfNumber(Interp& in, BuiltinArgs& a);
// Len and LenB of a member, `object.Name` with no arguments, which the
// resolver calls with the object and the name: a record's field of one of
// those types gives its type's bytes too.
Variant fnLenOfMember(Interp& in, BuiltinArgs& a);
Variant fnLenBOfMember(Interp& in, BuiltinArgs& a);
// Date$ and Time$, which the resolver calls instead of Date and Time: the
// date as "mm-dd-yyyy" and the time as "hh:mm:ss", in 24 hours.
Variant fnDateText(Interp& in, BuiltinArgs& a);
Variant fnTimeText(Interp& in, BuiltinArgs& a);

}  // namespace basic
