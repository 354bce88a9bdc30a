// Module text to a Module: declarations, record types and procedures whose
// bodies are flat instruction lists. Raises SyntaxError with the line.
#pragma once

#include <memory>
#include <string_view>

#include "basic/ast.h"
#include "basic/lexer.h"

namespace basic {

std::unique_ptr<Module> parseModule(std::string_view source, const std::string& fileName);

// A type name written after As ("Long", "String", "Collection", ...).
DeclType declTypeOf(std::string_view typeName);
DeclType declTypeOfChar(char typeChar);

}  // namespace basic
