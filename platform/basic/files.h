// Basic's file numbers: Open, Close, Print #, Write #, Input #, Line Input #,
// Get, Put, EOF, LOF, FreeFile. A file opened for Output is written through
// vbfs::AtomicFile and appears whole at Close (or at the end of the run);
// errors are Basic's (52 bad file number, 53 file not found, 54 bad file
// mode, 55 file already open, 57 device I/O error, 59 bad record length,
// 61 disk full, 62 input past end of file, 63 bad record number, 75
// path/file access error): every seek, read and write is checked.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "vbfs/atomic_file.h"

namespace basic {

// A path as a macro writes it for this system (suite text, named in UTF-8 by vbfs/native_path.h).
// Under confineFiles, a path outside the folder is error 75.
std::string hostPath(const std::string& written);
// Holds every path a macro names (files, folders, ChDir) to `folder` (the
// system's own name) and what lies below it; "" lifts the hold. For the
// whole process.
void confineFiles(const std::string& folder);

class FileTable {
public:
    enum class Mode { Input, Output, Append, Binary, Random };
    // A Random file opened without Len has records of this length.
    static constexpr int kDefaultRecordLength = 128;

    ~FileTable();
    // recordLength 0: none given.
    void open(int number, const std::string& path, Mode mode, int recordLength);
    void close(int number);
    // Closes every file; the first that could not be written is raised after
    // all are closed.
    void closeAll();
    int freeFile() const;

    void write(int number, std::string_view text);  // Print #, Write #
    int column(int number) const;                   // 0-based column of Print #
    // Lock # and Unlock #: records (bytes in Binary mode) first..last, 1-based,
    // or the whole file when first is 0; files opened for Input, Output or
    // Append lock whole. The locks belong to the file number, so another
    // file number or process that locks an overlapping part gets error 70.
    void lock(int number, long long first, long long last, bool unlock);
    // Width #: lines written from now on break after `width` characters (0: never).
    void setWidth(int number, int width);
    std::string readLine(int number);                  // Line Input #
    std::string readChars(int number, std::size_t n);  // Input(n, #f): 62 when fewer are left
    // Input #: a field up to a comma or the line's end; a number that is
    // not quoted (`numeric`) ends at a blank too.
    std::string readField(int number, bool& quoted, bool numeric = false);
    bool eof(int number);
    long long length(int number);
    long long position(int number);             // Seek: 1-based; the record number in Random mode
    void seek(int number, long long position);  // Seek #n, position
    // Binary: bytes at a 1-based position (0: where the last ended).
    std::string readBytes(int number, long long position, std::size_t count);
    void writeBytes(int number, long long position, std::string_view bytes);
    // Random: the record at a 1-based record number (0: the one after the
    // last read or written), read whole (zeros past the end of the file)
    // or written with at most the record's length (59 for more); the next
    // record follows.
    std::string readRecord(int number, long long record);
    void writeRecord(int number, long long record, std::string_view bytes);
    Mode mode(int number) const;

private:
    struct OpenFile {
        Mode mode;
        std::string path;
        std::FILE* file = nullptr;  // Input, Append, Binary, Random
        std::unique_ptr<vbfs::AtomicFile> output;
        int column = 0;
        int width = 0;  // Width #: the longest line written, 0 for no limit
        int recordLength = 0;
        long long written = 0;  // bytes written to an Output file
    };
    static long long byteOffset(const OpenFile& f, long long position);
    // Binary and Random: the stream placed at `position` (0: left where it
    // is, but ready to change between reading and writing).
    static void place(OpenFile& f, long long position);
    OpenFile& get(int number);
    const OpenFile& get(int number) const;
    std::map<int, OpenFile> files_;
};

}  // namespace basic
