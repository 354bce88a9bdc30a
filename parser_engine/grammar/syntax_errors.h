// Where the lines that the grammar had to skip are reported, one line each:
// "file:line: syntax error".
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace ksvb5p {

class SyntaxErrorSink {
public:
    SyntaxErrorSink(std::ostream* stream, const std::string& fileName) : stream_(stream), fileName_(fileName) {}
    void report(int32_t line) {
        ++count_;
        if (stream_) *stream_ << fileName_ << ':' << line << ": syntax error\n";
    }
    int count() const { return count_; }

private:
    std::ostream* stream_;
    const std::string& fileName_;
    int count_ = 0;
};

}  // namespace ksvb5p
