/*
 * Shared helpers for the template classes: finding the program's folder, checking that a text can
 * be one Windows file-name component, splitting and rewriting file names, reading and writing
 * length-prefixed strings in record files, and a process-wide table of numbered in-memory files.
 * OpenFiles hands out the lowest free number. A reading entry keeps its bytes together with a
 * reader over them, and a writing entry keeps a writer that collects bytes. readPart and writePart
 * look these entries up by number, FileNumber closes a number when it goes out of scope, and
 * saveFile commits bytes through an atomic file.
 */
#include "VBStencils/mTemplates.h"

#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <array>

#include "vbfs/atomic_file.h"
#include "vbfs/native_path.h"
#include "vbfs/program_folder.h"
#include "vbfs/winpath.h"
#include "vbrt/text.h"
#include "vbrt/textcase.h"

namespace stencils {

// Empty when programFolder finds no folder.
std::string libraryFolder() {
    const std::optional<vbfs::NativePath> folder = vbfs::programFolder();
    return folder ? vbfs::suiteText(*folder) : std::string();
}

bool CanCreateTempFile(std::string_view d) {
    // The 255 limit counts bytes, so a UTF-8 name with multi-byte characters reaches it with fewer
    // than 255 characters.
    if (d.empty() || d.size() > 255 || d == "." || d == "..") return false;
    // The byte is unsigned, so bytes of 128 and above (UTF-8) pass; only bytes below 32 and the
    // nine reserved punctuation marks fail.
    for (unsigned char c : d)
        if (c < 32 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    if (d.back() == '.' || d.back() == ' ') return false;
    // Windows takes a device name for the device, with any extension.
    const std::string stem(vbrt::trimRightSpaces(vbrt::UCase(d.substr(0, d.find('.')))));
    static const std::array<const char*, 4> devices{"CON", "PRN", "AUX", "NUL"};
    for (const char* dev : devices)
        if (stem == dev) return false;
    // The test takes exactly four characters ending in 1-9, so "COM0" and "COM10" pass while
    // "lpt3.x" is refused.
    const bool numberedPort =
        stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
    return !numberedPort;
}

bool FileExists(const std::string& fileName) {
    // Both tests must hold: the vbfs existence test on the given name and POSIX read permission on
    // its native form.
    return vbfs::fileExists(fileName) && ::access(vbfs::nativePath(fileName).c_str(), R_OK) == 0;
}

void DescribeFromFileName(std::string& description, const std::string& fileName) {
    // For example, "C:\Stencils\Header.cdt" gives "Header.cdt" and then "Header". A name without a
    // period gives "" and clears the description. A derived name that fails the test leaves the
    // description as it was.
    const std::string derived = StripExtension(Utility::FileNamePart(fileName));
    if (derived.empty() || CanCreateTempFile(derived)) description = derived;
}

std::string StripExtension(std::string_view text) {
    // rfind takes only the last extension: "a.b.cdt" gives "a.b".
    auto dot = text.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(text.substr(0, dot));
}

std::string Replace(std::string_view source, std::string_view find, std::string_view with, int32_t count) {
    // An empty find would match at every position, so it returns the source unchanged, as a count
    // of zero or less does.
    if (find.empty() || count <= 0) return std::string(source);
    std::string out;
    std::size_t at = 0;
    // Each search resumes after the text just replaced, so inserted text is never matched again:
    // Replace("aaa", "a", "aa", 2) gives "aaaaa".
    for (int32_t done = 0; done < count; ++done) {
        auto hit = source.find(find, at);
        if (hit == std::string_view::npos) break;
        out.append(source.substr(at, hit - at)).append(with);
        at = hit + find.size();
    }
    return out.append(source.substr(at));
}

std::string withSeparator(const std::string& folder) {
    // Either separator counts, so a folder in Windows form does not get a second one; an empty
    // folder becomes "/".
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) return folder;
    return folder + "/";
}

std::string localPath(const std::string& fileName) {
    // A backslash anywhere, or a letter and a colon as the first two characters ("C:..."), marks
    // the Windows form. Anything else is returned unchanged.
    bool windows = fileName.find('\\') != std::string::npos || (fileName.size() >= 2 && fileName[1] == ':' &&
                                                                std::isalpha(static_cast<unsigned char>(fileName[0])));
    return windows ? vbfs::toPosixSeparators(fileName) : fileName;
}

std::string readFileString(vbrt::RecordReader& r) {
    // The signed length is read as unsigned, so -1 on disk means 65,535 bytes.
    auto n = static_cast<uint16_t>(r.readInt16());
    return r.readBytes(n);
}

bool writeFileString(vbrt::RecordWriter& w, std::string_view s) {
    // A string that is too long returns false before anything is written, so no length goes out
    // without its bytes.
    if (s.size() > kMaxFileString) return false;
    w.writeInt16(static_cast<int16_t>(static_cast<uint16_t>(s.size())));
    w.writeBytes(s);
    return true;
}

// A function-local static gives one table for the process, built on first use.
OpenFiles& OpenFiles::instance() {
    static OpenFiles files;
    return files;
}

int16_t OpenFiles::openForReading(std::string bytes) {
    // The lowest free number from 1: with 1 and 3 open, the next is 2.
    int16_t n = 1;
    while (files_.count(n)) ++n;
    File& f = files_[n];
    f.bytes = std::move(bytes);
    // The reader is built on the bytes stored in the entry, because the argument has already been
    // moved from.
    f.reader = std::make_unique<vbrt::RecordReader>(f.bytes);
    return n;
}

int16_t OpenFiles::openForWriting() {
    int16_t n = 1;
    while (files_.count(n)) ++n;
    // A writing entry has no reader, so reader() returns nullptr for its number; in the same way,
    // writer() returns nullptr for a reading entry.
    files_[n].writer = std::make_unique<vbrt::RecordWriter>();
    return n;
}

vbrt::RecordReader* OpenFiles::reader(int16_t number) {
    auto it = files_.find(number);
    return it == files_.end() ? nullptr : it->second.reader.get();
}

vbrt::RecordWriter* OpenFiles::writer(int16_t number) {
    auto it = files_.find(number);
    return it == files_.end() ? nullptr : it->second.writer.get();
}

// An unknown number erases nothing.
void OpenFiles::close(int16_t number) { files_.erase(number); }

bool saveFile(const std::string& path, std::string_view bytes) {
    vbfs::AtomicFile file(path);
    // The calls short-circuit: a failed open or write stops before commit.
    return file.open() && file.write(bytes) && file.commit();
}

}  // namespace stencils

namespace Utility {
std::string FileNamePart(std::string_view text) {
    // A colon counts as a separator, so "C:name.cdt" gives "name.cdt". A trailing separator gives
    // "".
    auto at = text.find_last_of("\\/:");
    return at == std::string_view::npos ? std::string() : std::string(text.substr(at + 1));
}
}  // namespace Utility
