// A rough Basic tokenizer for property tests: what the code says, without
// its layout. Blanks, tabs, line continuations and the split of statements
// over lines vanish (a colon and a line end are the same separator); string
// literals and bracketed names are single tokens; comments are kept apart
// as their words.
#pragma once

#include <string>
#include <vector>

namespace ksformatter::testing {

struct CodeTokens {
    std::vector<std::string> code;
    std::vector<std::string> commentWords;
};

CodeTokens tokenize(const std::string& text);

}  // namespace ksformatter::testing
