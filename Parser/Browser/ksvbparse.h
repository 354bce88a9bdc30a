// The parser object library ksVBParse: create a ksParser (by the class
// registry as "ksVBParse.ksParser", or directly), parse a project or a piece
// of code with it, and walk the ksProject tree it loads; names written in
// code are resolved with ksProject::CollectNameComponents.
#pragma once

#include "Parser/Browser/class_util.h"
#include "Parser/Browser/object_model.h"
#include "Parser/Browser/parser.h"
