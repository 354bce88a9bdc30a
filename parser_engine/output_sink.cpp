#include "parser_engine/output_sink.h"

namespace ksvb5p {
namespace {
// Small enough to stay in cache and to keep the memory the run touches low;
// large enough that the file is written in few calls.
constexpr std::size_t kFlushSize = 64 << 10;
// The buffer is taken at its working size before the first record: grown from
// small, it would leave a block of every size on the way behind, each in
// memory of its own.
constexpr std::size_t kBufferSize = kFlushSize + kFlushSize / 4;
}  // namespace

bool OutputSink::open() {
    records_.reserve(kBufferSize);
    return file_.open();
}

bool OutputSink::flush() {
    if (!failed_ && records_.size() > 0 && !file_.write(records_.data())) failed_ = true;
    records_.clear();
    return !failed_;
}

bool OutputSink::flushIfFull() {
    if (records_.size() == 0) records_.reserve(kBufferSize);
    if (records_.size() < kFlushSize) return !failed_;
    return flush();
}

bool OutputSink::commit() {
    if (!flush()) {
        file_.discard();
        return false;
    }
    if (!file_.commit()) {
        failed_ = true;
        return false;
    }
    return true;
}

}  // namespace ksvb5p
