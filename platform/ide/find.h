// Text search in code lines as the code module's Find does it: a range of
// lines and columns, whole words, letter case, and Like patterns (* ? # [..])
// that match a part of one line.
#pragma once

#include <string_view>
#include <vector>

#include "ide/source_text.h"

namespace ide {

struct FindRange {
    int startLine = 1;
    int startColumn = 1;  // below 1 means 1
    int endLine = 1;      // below 1 or past the last line means the last line
    int endColumn = 0;    // below 1 means the end of endLine; else the match ends before it
};

struct FindOptions {
    bool wholeWord = false;
    bool matchCase = false;
    bool patternSearch = false;
};

// On a match, range becomes the match (endColumn the first column after it)
// and the result is true; otherwise range is unchanged. A pattern matches
// the shortest text at the first place where it matches at all.
bool findInLines(const std::vector<CodeLine>& lines, std::string_view target, FindRange& range,
                 const FindOptions& options);

}  // namespace ide
