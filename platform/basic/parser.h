// Module text to a Module: declarations, record types and procedures whose
// bodies are flat instruction lists. Raises SyntaxError with the line.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "basic/ast.h"
#include "basic/lexer.h"

namespace basic {

// What the loader nests by recursion (blocks, parentheses, Not and unary
// minus, Types within Types, constants worked out from constants) is
// refused deeper than this, as "too complex" at load, rather than risking
// the stack of whoever loads the macro.
inline constexpr int kMaxNesting = 200;
// The tallest expression the loader accepts: chains of operators, members
// and subscripts are parsed without recursion, but binding, evaluating and
// freeing one recurse once per level.
inline constexpr int kMaxExprHeight = 1000;

// Thrown out of a load that saw a stop request.
struct LoadStopped {};

// Asked now and then during a load: whether to stop (LoadStopped).
using StopCheck = std::function<bool()>;

std::unique_ptr<Module> parseModule(std::string_view source, const std::string& fileName,
                                    const StopCheck& stopped = {});

// A type name written after As ("Long", "String", "Collection", ...).
DeclType declTypeOf(std::string_view typeName);
DeclType declTypeOfChar(char typeChar);

}  // namespace basic
