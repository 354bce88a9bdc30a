/*
 * Implements the test helpers: a file-existence check and whole-file reads through the standard
 * library, and FakeParser, which turns one-word line commands into references in the declarations
 * procedure handed to beginModule. beginModule must run before parse, since parse writes through
 * that stored pointer.
 */
#include "parser_engine/tests/test_support.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "vbrt/text.h"

namespace ksvb5p::testing {

bool exists(const std::string& path) { return std::filesystem::exists(path); }

std::string readAll(const std::string& path) {
    // Binary mode keeps CR LF bytes as written. A missing file yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void FakeParser::beginModule(udtModule&, udtProcedure& declarations) { declarations_ = &declarations; }

bool FakeParser::parse(std::string_view source, const std::string& displayName) {
    if (parsed_) parsed_->push_back(displayName);
    int line = 0;
    for (std::string_view text : vbrt::splitLines(source)) {
        ++line;
        if (text.substr(0, 4) == "use ") {
            declarations_->AddReference(declarations_->References, text.substr(4), line);
        } else if (text.substr(0, 4) == "set ") {
            declarations_->AddReference(declarations_->References, text.substr(4), line);
            declarations_->MarkModified(declarations_->References, text.substr(4));
        } else if (text == "cancel") {
            // Returns false to stop the parse only when a pump is set and it answers true.
            if (pump_ && pump_()) return false;
        } else if (text == "fail") {
            throw std::runtime_error("parse cannot go on");
        }
    }
    return true;
}

}  // namespace ksvb5p::testing
