// One line of the format engine's output, before it becomes a ksCodeLine.
#pragma once

#include <cstdint>
#include <string>

namespace ksformatter {

struct FormattedLine {
    std::string text;
    int indent = 0;
    std::string lineType;
    bool hasRightSideComment = false;
    int32_t lineNumber = 0;
    std::string lineNumberText;  // the line number as written; empty for none
    bool asWritten = false;      // a statement kept as written: no number column goes before it
};

}  // namespace ksformatter
