// Routines the template classes share: the library folder, the description
// test, the parts of a file name, a counted replacement, and the files the
// library has open (the numbers ReadData and WriteData take).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "automation/object.h"
#include "vbrt/records.h"

namespace stencils {

// The folder that holds the library's file, without a trailing separator.
std::string libraryFolder();

// A description is valid when it can be one file-name component on Windows:
// not empty, at most 255 bytes, none of \ / : * ? " < > | or a control
// character, no trailing period or blank, not "." or "..", and no device
// name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, also with an extension).
// Judged from the text alone: nothing is created on disk.
bool CanCreateTempFile(std::string_view description);

// True when the file is a regular file that can be opened for reading.
bool FileExists(const std::string& fileName);
// The text before its last period; "" without a period.
std::string StripExtension(std::string_view text);
// The description a template takes from the file it was loaded from: the
// file name without folder and extension when it passes the description
// test, and "" when the name gives none (no period, no folder).
void DescribeFromFileName(std::string& description, const std::string& fileName);
// Replaces at most `count` occurrences of `find`, from the left.
std::string Replace(std::string_view source, std::string_view find, std::string_view with, int32_t count);

// The folder with a separator at its end ("/" unless it already ends in
// "/" or "\").
std::string withSeparator(const std::string& folder);
// A file name as a macro writes it: backslashes and a drive letter are
// taken as the Windows form of a path.
std::string localPath(const std::string& fileName);

// Strings of the record files: a 16-bit length read unsigned, so a text of
// up to 65,535 bytes; a longer one cannot be written.
inline constexpr std::size_t kMaxFileString = 65535;
std::string readFileString(vbrt::RecordReader& r);
bool writeFileString(vbrt::RecordWriter& w, std::string_view s);

// The files LoadTemplate and SaveTemplate have open, by number. A file read
// is all in memory; a file written collects its bytes until it is saved.
class OpenFiles {
public:
    static OpenFiles& instance();
    int16_t openForReading(std::string bytes);
    int16_t openForWriting();
    // nullptr for a number that is not such an open file.
    vbrt::RecordReader* reader(int16_t number);
    vbrt::RecordWriter* writer(int16_t number);
    void close(int16_t number);

private:
    struct File {
        std::string bytes;
        std::unique_ptr<vbrt::RecordReader> reader;
        std::unique_ptr<vbrt::RecordWriter> writer;
    };
    std::map<int16_t, File> files_;
};

// Closes a number when it goes.
class FileNumber {
public:
    explicit FileNumber(int16_t n) : n_(n) {}
    ~FileNumber() { OpenFiles::instance().close(n_); }
    FileNumber(const FileNumber&) = delete;
    FileNumber& operator=(const FileNumber&) = delete;
    int16_t number() const { return n_; }

private:
    int16_t n_;
};

// ReadData and WriteData of a part of a template file (its `read` and
// `write`) on the library's open file of that number: false for any other
// number, and for a file that is damaged where the part begins.
template <class Part>
bool readPart(Part& part, int16_t number) {
    vbrt::RecordReader* r = OpenFiles::instance().reader(number);
    if (!r) return false;
    try {
        return part.read(*r);
    } catch (const vbrt::RecordError&) {
        return false;
    }
}
template <class Part>
bool writePart(Part& part, int16_t number) {
    vbrt::RecordWriter* w = OpenFiles::instance().writer(number);
    return w && part.write(*w);
}

// Writes bytes over a file through the atomic save; false leaves the old
// file as it was.
bool saveFile(const std::string& path, std::string_view bytes);

}  // namespace stencils

namespace Utility {
// The text after its last "\", "/" or ":"; "" when it has none of them.
std::string FileNamePart(std::string_view text);
}  // namespace Utility
