// The engine's output file: records are gathered in memory and handed to the
// atomic writer in large pieces, so the file is written with few calls and
// appears under its name only when complete. The file is a cache the library
// regenerates on demand, so it is not flushed to disk before it is put in
// place.
#pragma once

#include <string>

#include "vbfs/atomic_file.h"
#include "vbrt/records.h"

namespace ksvb5p {

class OutputSink {
public:
    explicit OutputSink(std::string targetPath)
        : file_(std::move(targetPath), vbfs::AtomicFile::Durability::Unsynced) {}

    // Creates the temporary file; false when the folder is not writable.
    bool open();
    // Where records are put; call flushIfFull() now and then.
    vbrt::RecordWriter& records() { return records_; }
    // Passes gathered records on once enough have piled up. False once any
    // write has failed.
    bool flushIfFull();
    // Writes what is left and puts the file in place. False on any failure;
    // the target is then untouched and no temporary file stays.
    bool commit();
    // Drops everything; the target is untouched.
    void discard() { file_.discard(); }
    bool failed() const { return failed_; }
    const std::string& targetPath() const { return file_.targetPath(); }

private:
    bool flush();

    vbfs::AtomicFile file_;
    vbrt::RecordWriter records_;
    bool failed_ = false;
};

}  // namespace ksvb5p
