// Every file the suite saves is written through AtomicFile: the bytes go to a
// temporary file in the target's folder, are flushed to disk, and replace the
// target with one rename. A save that fails at any step leaves the old file as
// it was and no temporary file behind. A file the suite can regenerate at
// will (a cache) may skip the flush to disk: it still appears whole or not at
// all, but a power cut right after the save may lose it, and the old file is
// removed just before the rename.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vbfs {

class AtomicFile {
public:
    enum class Durability { Synced, Unsynced };

    explicit AtomicFile(std::string targetPath, Durability durability = Durability::Synced);
    ~AtomicFile();  // discards the temporary file unless commit() succeeded
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file. False (with error()) when the folder is not
    // writable.
    bool open();
    // Appends bytes; false once any write has failed.
    bool write(std::string_view bytes);
    // Flushes, syncs (unless Unsynced) and renames over the target. False
    // leaves the target untouched.
    bool commit();
    // Drops the temporary file without touching the target.
    void discard();

    const std::string& error() const { return error_; }
    const std::string& targetPath() const { return target_; }

private:
    std::string target_;
    std::string tempPath_;
    Durability durability_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    bool committed_ = false;
    std::string error_;
};

// One-shot form: writes `bytes` to `path` atomically. On failure returns
// false and, when given, sets *error.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

}  // namespace vbfs
