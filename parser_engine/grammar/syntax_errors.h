// Where the lines that the grammar had to skip are reported, one line each:
// "file:line: syntax error". Standard error is written through stdio: the
// engine never sets up the C++ streams, which would cost every run a
// fraction of a millisecond.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

namespace ksvb5p {

class SyntaxErrorSink {
public:
    // `stream` null: standard error.
    SyntaxErrorSink(std::ostream* stream, const std::string& fileName) : stream_(stream), fileName_(fileName) {}
    void report(int32_t line) {
        ++count_;
        if (stream_)
            *stream_ << fileName_ << ':' << line << ": syntax error\n";
        else
            std::fprintf(stderr, "%s:%d: syntax error\n", fileName_.c_str(), static_cast<int>(line));
    }
    int count() const { return count_; }

private:
    std::ostream* stream_;
    const std::string& fileName_;
    int count_ = 0;
};

}  // namespace ksvb5p
