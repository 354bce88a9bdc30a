// Text of values as Print and Write # put them in a file or the Debug
// window: numbers with a sign place before and a blank after in Print,
// strings quoted and Booleans as #TRUE# in Write #.
#pragma once

#include <string>

#include "basic/ast.h"

namespace basic {

std::string printText(const Variant& v);
// A number's text as Str, Print and Write # give it: "0.5" as ".5", "-0.25" as "-.25".
void dropLeadingZero(std::string& number);
// An Error value as CStr and Print give it: "Error 2000".
std::string errorValueText(const Variant& v);
std::string writeText(const Variant& v);

}  // namespace basic
