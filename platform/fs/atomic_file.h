// Every file the suite saves is written through AtomicFile: the bytes go to a
// temporary file in the target's folder, are flushed to disk, and replace the
// target with one rename. A save that fails at any step leaves the old file as
// it was and no temporary file behind. A file the suite can regenerate at
// will (a cache) may skip the flush to disk: it still appears whole or not at
// all, but a power cut right after the save may lose it, and the old file is
// removed just before the rename.
//
// A save keeps what a write in place would: a new file gets the mode the
// umask leaves of 0666; a replaced one keeps its mode and group (and its
// owner where the saver may give it, as root may), and is replaced only when
// the saver may write that file itself, not merely the folder. A symbolic
// link is saved through: the file it leads to is replaced and the link
// stays.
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
    // writable, the file there may not be written ("Permission denied"), or
    // its group, which may do more than everyone else, cannot be kept.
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
    std::string realTarget_;  // the system's name of the file replaced, links followed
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
