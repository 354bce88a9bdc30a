// Text of values as Print and Write # put them in a file or the Debug
// window: numbers with a sign place before and a blank after in Print,
// strings quoted and Booleans as #TRUE# in Write #.
#pragma once

#include <string>

#include "basic/ast.h"

namespace basic {

std::string printText(const Variant& v);
std::string writeText(const Variant& v);

}  // namespace basic
