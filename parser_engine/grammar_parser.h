// The grammar as the driver sees it: one CVBParser for the whole run.
#pragma once

#include <memory>

#include "parser_engine/module_parser.h"

namespace ksvb5p {

std::unique_ptr<ModuleParser> MakeGrammarParser(udtProject& project, ConstantsTable& constants);

}  // namespace ksvb5p
