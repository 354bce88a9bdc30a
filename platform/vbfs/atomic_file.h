// Every file the suite saves is written through AtomicFile. A save is a
// write of the file the user named; it is made atomic by writing the bytes
// to a temporary file in the target's folder, flushing them to disk and
// renaming that over the target, wherever the renamed copy is the same file
// as the one it replaces. A save that fails at any step leaves the old file
// as it was and no temporary file behind. A file the suite can regenerate at
// will (a cache) may skip the flush to disk: it still appears whole or not
// at all, but a power cut right after the save may lose it, and the old
// file is removed just before the rename.
//
// The copy keeps what a write in place would: a new file gets the mode the
// umask leaves of 0666 (or of the mode asked for); a replaced one keeps its
// mode, owner, group, access list and other extended attributes, and is
// replaced only when the saver may write that file itself, not merely the
// folder. Where the copy cannot be the same file, the file is written in
// place once all its bytes are in memory (truncated, written, synced): a
// file with more than one hard link, anything that is not a regular file (a
// FIFO, which needs a reader then, a device such as /dev/null), a file whose
// owner, group or attributes the saver cannot give a new file, and a file
// the saver may write in a folder the saver may not change. open() finds which, so that a save that
// cannot be made fails there and not at commit().
//
// A symbolic link is saved through: the file it leads to is written and the
// link stays. In a folder everyone may write that has the sticky bit (a
// shared temporary folder), a link is followed only when it belongs to the
// saver or to the folder's owner, on every step of the path; another user's
// link there is refused.
#pragma once

#include <sys/types.h>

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

    // The mode a file that does not exist yet is made with, less the umask
    // (0666 unless set); call before open().
    void setNewFileMode(mode_t mode) { newFileMode_ = mode; }

    // Readies the save. False (with error(), which ends in the system's
    // reason) when the file may not be written ("Permission denied"), its
    // folder is missing or may not be changed while the file is not there,
    // or a link on the way belongs to another user in a shared folder.
    bool open();
    // Appends bytes; false once any write has failed.
    bool write(std::string_view bytes);
    // Writes the file: renames the flushed and synced (unless Unsynced) copy
    // over the target, or writes the bytes in place. False leaves the target
    // untouched, but for a write in place that failed part way.
    bool commit();
    // Drops the temporary file without touching the target.
    void discard();

    const std::string& error() const { return error_; }
    // The system's error number of the failure (0 when there was none).
    int errorNumber() const { return errorNumber_; }
    const std::string& targetPath() const { return target_; }
    // Whether open() chose to write the file in place.
    bool inPlace() const { return inPlace_; }

private:
    bool fail(const std::string& what);
    bool openInPlace(const std::string& real, bool regular);
    bool commitInPlace();

    std::string target_;
    std::string realTarget_;  // the system's name of the file replaced, links followed
    std::string tempPath_;
    Durability durability_;
    mode_t newFileMode_ = 0666;
    std::FILE* file_ = nullptr;
    int placeFd_ = -1;  // the target itself, for a write in place
    bool placeRegular_ = false;
    bool inPlace_ = false;
    std::string pending_;  // the bytes of a write in place, until commit()
    bool failed_ = false;
    bool committed_ = false;
    std::string error_;
    int errorNumber_ = 0;
};

// The system's reason for an error number, in English whatever the locale
// ("No such file or directory"), for a message in the suite's own text.
std::string systemReason(int errorNumber);

// One-shot form: writes `bytes` to `path` atomically. On failure returns
// false and, when given, sets *error.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Copies the regular file `from` to `to` as a save of `to`: a new copy gets
// the mode of `from` less the umask, an existing one keeps its own mode.
bool copyFile(const std::string& from, const std::string& to, std::string* error = nullptr);

// Opens `path` to be written where it lies, made when missing (its mode
// 0666 less the umask): at its end (`append`), else to read and write from
// its start, keeping what it holds. Its links are followed as a save
// follows them, so a link another user planted in a shared folder is
// refused ("Permission denied"). Null, with *error set when given, when it
// cannot be opened.
std::FILE* openForUpdate(const std::string& path, bool append, std::string* error = nullptr);

}  // namespace vbfs
