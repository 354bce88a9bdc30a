// The parser object library ksVBParse: create a ksParser (by the class
// registry as "ksVBParse.ksParser", or directly), parse a project or a piece
// of code with it, and walk the ksProject tree it loads; names written in
// code are resolved with ksProject::CollectNameComponents.
#pragma once

#include "class_util.h"
#include "object_model.h"
#include "parser.h"
