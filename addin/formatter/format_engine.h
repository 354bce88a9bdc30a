// The format engine: physical lines in, formatted statements out. It joins
// or keeps continuations, splits at colons, classifies each statement,
// inserts and drops blank lines, indents, places comments, lays out
// declarations, breaks long lines and writes the line-number column.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "addin/formatter/format_settings.h"
#include "addin/formatter/formatted_line.h"

namespace ksformatter {

// Called with the running count of input lines before each is processed.
using LineProgress = std::function<void(int32_t lineCounter)>;

// `numberColumnWidth` is the digit count of the widest leading line number
// known to the caller; the engine widens it for numbers it finds itself.
std::vector<FormattedLine> formatLines(const std::vector<std::string>& input, const FormatSettings& settings,
                                       int numberColumnWidth, const LineProgress& progress = {});

}  // namespace ksformatter
