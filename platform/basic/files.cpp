#include "basic/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>

#include "automation/error.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"

namespace basic {

using automation::raise;

namespace {

// The folder every path must lie in; empty for none.
std::string& confinement() {
    static std::string folder;
    return folder;
}

// A read, write or seek the system refused: Basic's "Disk full" when it
// was, else "Device I/O error".
[[noreturn]] void ioFailure(int error = errno) { raise(error == ENOSPC ? 61 : 57); }

// Where a read met EOF: the end of the file, or a failed read, which is an
// error and never taken for the end.
void atEnd(std::FILE* file) {
    if (std::ferror(file)) ioFailure();
}

// The next byte, or EOF at the end of the file.
int nextByte(std::FILE* file) {
    int c = std::fgetc(file);
    if (c == EOF) atEnd(file);
    return c;
}

// Where the stream stands.
long long tell(std::FILE* file) {
    const off_t here = ftello(file);
    if (here < 0) ioFailure();
    return here;
}

void seekTo(std::FILE* file, long long byte) {
    if (fseeko(file, static_cast<off_t>(byte), SEEK_SET) != 0) ioFailure();
}

}  // namespace

void confineFiles(const std::string& folder) {
    std::error_code ec;
    confinement() =
        folder.empty() ? "" : std::filesystem::weakly_canonical(vbfs::nativePath(folder).fsPath(), ec).string();
    if (ec) confinement() = vbfs::nativePath(folder).native();
}

std::string hostPath(const std::string& written) {
    char buf[4096];
    std::string cwd = getcwd(buf, sizeof buf) ? vbfs::suiteTextFromNative(buf) : ".";
    std::string path = vbfs::resolveOrJoin(written, cwd);
    if (const std::string& root = confinement(); !root.empty()) {
        std::error_code ec;
        const std::string real = std::filesystem::weakly_canonical(vbfs::nativePath(path).fsPath(), ec).string();
        if (ec || (real != root && real.rfind(root + "/", 0) != 0)) raise(75);
    }
    return path;
}

// Whoever needed to hear of a failed write has been told by the run's end.
FileTable::~FileTable() {
    automation::ignoringErrors([&] { closeAll(); });
}

// Where a 1-based position starts: a byte, or in Random mode a record.
long long FileTable::byteOffset(const OpenFile& f, long long position) {
    if (f.mode == Mode::Random && f.recordLength > 0) return (position - 1) * f.recordLength;
    return position - 1;
}

void FileTable::place(OpenFile& f, long long position) {
    if (position == 0) {
        // A read after a write (or a write after a read) needs the stream repositioned.
        if (std::fseek(f.file, 0, SEEK_CUR) != 0) ioFailure();
        return;
    }
    // A position past what a Long numbers (a Basic file's bytes are counted
    // in one), or one the stream cannot reach, is a bad record number: the
    // bytes never go to where the stream happens to stand.
    if (position < 0) raise(63);
    const long long byte = byteOffset(f, position);
    if (byte >= std::numeric_limits<int32_t>::max() || fseeko(f.file, static_cast<off_t>(byte), SEEK_SET) != 0)
        raise(63);
}

FileTable::OpenFile& FileTable::get(int number) {
    auto it = files_.find(number);
    if (it == files_.end()) raise(52);
    return it->second;
}

const FileTable::OpenFile& FileTable::get(int number) const {
    auto it = files_.find(number);
    if (it == files_.end()) raise(52);
    return it->second;
}

void FileTable::open(int number, const std::string& written, Mode mode, int recordLength) {
    if (number < 1 || number > 511) raise(52);
    if (files_.count(number)) raise(55);
    std::string path = hostPath(written);
    for (const auto& [n, f] : files_)
        if (f.path == path && (mode != Mode::Input || f.mode != Mode::Input)) raise(55);
    OpenFile f;
    f.mode = mode;
    f.path = path;
    f.recordLength = mode == Mode::Random && recordLength <= 0 ? kDefaultRecordLength : recordLength;
    switch (mode) {
    case Mode::Input:
        f.file = std::fopen(vbfs::nativePath(path).c_str(), "rb");
        if (!f.file) raise(vbfs::dirExists(path) ? 75 : 53);
        break;
    case Mode::Output:
        // Whether the file can be written is found here, never at Close.
        f.output = std::make_unique<vbfs::AtomicFile>(path);
        if (vbfs::dirExists(path)) raise(75);
        if (!f.output->open()) raise(75, "", "Path/File access error: " + f.output->error());
        break;
    case Mode::Append:
    case Mode::Binary:
    case Mode::Random: {
        // Written where it lies, its links followed as a save follows them.
        std::string error;
        f.file = vbfs::openForUpdate(path, mode == Mode::Append, &error);
        if (!f.file) raise(75, "", "Path/File access error: " + error);
        break;
    }
    }
    files_.emplace(number, std::move(f));
}

void FileTable::close(int number) {
    auto it = files_.find(number);
    if (it == files_.end()) return;  // Close of a file not open does nothing
    OpenFile f = std::move(it->second);
    files_.erase(it);
    // Closing writes what the stream still holds.
    const int closeError = f.file && std::fclose(f.file) != 0 ? errno : 0;
    if (f.output && !f.output->commit()) raise(75, "", "Path/File access error: " + f.output->error());
    if (closeError) ioFailure(closeError);
}

void FileTable::closeAll() {
    std::optional<automation::Error> first;
    while (!files_.empty()) {
        try {
            close(files_.begin()->first);
        } catch (const automation::Error& e) {
            if (!first) first = e;
        }
    }
    if (first) throw *first;
}

int FileTable::freeFile() const {
    for (int n = 1; n <= 511; ++n)
        if (!files_.count(n)) return n;
    raise(67);
}

FileTable::Mode FileTable::mode(int number) const { return get(number).mode; }

void FileTable::lock(int number, long long first, long long last, bool unlock) {
    OpenFile& f = get(number);
    if (!f.file) return;  // Output: the file being written is nobody else's until Close
    struct flock range {};
    range.l_whence = SEEK_SET;
    if (first > 0 && (f.mode == Mode::Binary || f.mode == Mode::Random)) {
        if (last < first) raise(5);
        long long size = f.mode == Mode::Random && f.recordLength > 0 ? f.recordLength : 1;
        range.l_start = static_cast<off_t>(byteOffset(f, first));
        range.l_len = static_cast<off_t>((last - first + 1) * size);
    }
    range.l_type = unlock ? F_UNLCK : f.mode == Mode::Input ? F_RDLCK : F_WRLCK;
    if (std::fflush(f.file) != 0) ioFailure();
    if (fcntl(fileno(f.file), F_OFD_SETLK, &range) != 0) raise(70);
}

void FileTable::setWidth(int number, int width) { get(number).width = width; }

void FileTable::write(int number, std::string_view text) {
    OpenFile& f = get(number);
    std::string wrapped;
    if (f.width > 0) {
        // A line that reaches the width goes on on the next.
        int column = f.column;
        for (char c : text) {
            if (c == '\r' || c == '\n')
                column = 0;
            else if (column++ == f.width) {
                wrapped += "\r\n";
                column = 1;
            }
            wrapped += c;
        }
        text = wrapped;
    }
    bool ok;
    if (f.output) {
        ok = f.output->write(text);
        f.written += static_cast<long long>(text.size());
    } else if (f.mode == Mode::Append)
        ok = std::fwrite(text.data(), 1, text.size(), f.file) == text.size();
    else
        raise(54);
    if (!ok) raise(57);
    auto nl = text.find_last_of('\n');
    f.column = nl == std::string_view::npos ? f.column + static_cast<int>(text.size())
                                            : static_cast<int>(text.size() - nl - 1);
}

int FileTable::column(int number) const { return get(number).column; }

std::string FileTable::readLine(int number) {
    OpenFile& f = get(number);
    if (f.mode != Mode::Input) raise(54);
    int c = nextByte(f.file);
    if (c == EOF) raise(62);
    std::string line;
    while (c != EOF && c != '\n' && c != '\r') {
        line += static_cast<char>(c);
        c = std::fgetc(f.file);
    }
    if (c == EOF) atEnd(f.file);
    if (c == '\r') {
        int d = nextByte(f.file);
        if (d != '\n' && d != EOF) std::ungetc(d, f.file);
    }
    return line;
}

std::string FileTable::readChars(int number, std::size_t n) {
    OpenFile& f = get(number);
    if (f.mode != Mode::Input && f.mode != Mode::Binary) raise(54);
    if (f.mode == Mode::Binary) place(f, 0);
    // Read in pieces as the file gives them: a count past what the file has
    // left fails at its end, having asked for no more memory than that.
    constexpr std::size_t kPiece = 1 << 16;
    std::string text;
    while (text.size() < n) {
        const std::size_t had = text.size(), want = std::min(kPiece, n - had);
        text.resize(had + want);
        const std::size_t got = std::fread(text.data() + had, 1, want, f.file);
        if (got < want) {
            if (std::ferror(f.file)) ioFailure();
            raise(62);
        }
    }
    return text;
}

std::string FileTable::readField(int number, bool& quoted, bool numeric) {
    OpenFile& f = get(number);
    if (f.mode != Mode::Input) raise(54);
    int c;
    do c = nextByte(f.file);
    while (c == ' ' || c == '\t');
    if (c == EOF) raise(62);
    std::string field;
    quoted = c == '"';
    if (quoted) {
        while ((c = nextByte(f.file)) != EOF && c != '"') field += static_cast<char>(c);
        do c = nextByte(f.file);
        while (c == ' ' || c == '\t');
    } else {
        // #TRUE#, #2000-01-15 10:30:00#, #ERROR 7# hold their blanks.
        const bool endsAtBlank = numeric && c != '#';
        while (c != EOF && c != ',' && c != '\n' && c != '\r' && !(endsAtBlank && (c == ' ' || c == '\t'))) {
            field += static_cast<char>(c);
            c = nextByte(f.file);
        }
        while (c == ' ' || c == '\t') c = nextByte(f.file);
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
    }
    if (c == '\r') {
        int d = nextByte(f.file);
        if (d != '\n' && d != EOF) std::ungetc(d, f.file);
    } else if (c != ',' && c != '\n' && c != EOF) {
        std::ungetc(c, f.file);
    }
    return field;
}

bool FileTable::eof(int number) {
    OpenFile& f = get(number);
    if (!f.file) return true;
    int c = nextByte(f.file);
    if (c == EOF) return true;
    std::ungetc(c, f.file);
    return false;
}

long long FileTable::length(int number) {
    OpenFile& f = get(number);
    if (!f.file) return 0;
    const long long here = tell(f.file);
    if (fseeko(f.file, 0, SEEK_END) != 0) ioFailure();
    const long long size = tell(f.file);
    seekTo(f.file, here);
    return size;
}

long long FileTable::position(int number) {
    OpenFile& f = get(number);
    if (f.output) return f.written + 1;
    if (!f.file) return 1;
    const long long here = tell(f.file);
    if (f.mode == Mode::Random && f.recordLength > 0) return here / f.recordLength + 1;
    return here + 1;
}

void FileTable::seek(int number, long long position) {
    OpenFile& f = get(number);
    if (position < 1) raise(63);
    if (!f.file) raise(54);  // a file being written whole
    place(f, position);
}

std::string FileTable::readBytes(int number, long long pos, std::size_t count) {
    OpenFile& f = get(number);
    if (f.mode != Mode::Binary) raise(54);
    place(f, pos);
    std::string bytes(count, '\0');
    const std::size_t got = std::fread(bytes.data(), 1, count, f.file);
    if (got < count && std::ferror(f.file)) ioFailure();
    bytes.resize(got);
    return bytes;
}

void FileTable::writeBytes(int number, long long pos, std::string_view bytes) {
    OpenFile& f = get(number);
    if (f.mode != Mode::Binary) raise(54);
    place(f, pos);
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.file) != bytes.size()) ioFailure();
}

std::string FileTable::readRecord(int number, long long record) {
    OpenFile& f = get(number);
    if (f.mode != Mode::Random) raise(54);
    place(f, record);
    const long long start = tell(f.file);
    const auto length = static_cast<std::size_t>(f.recordLength);
    std::string bytes(length, '\0');
    const std::size_t got = std::fread(bytes.data(), 1, length, f.file);
    if (got < length) {
        if (std::ferror(f.file)) ioFailure();
        seekTo(f.file, start + f.recordLength);  // past the end: the next record is there still
    }
    return bytes;
}

void FileTable::writeRecord(int number, long long record, std::string_view bytes) {
    OpenFile& f = get(number);
    if (f.mode != Mode::Random) raise(54);
    const auto length = static_cast<std::size_t>(f.recordLength);
    if (bytes.size() > length) raise(59);
    place(f, record);
    // The record is written whole, its rest zeros, so that the next one
    // starts on its own boundary.
    std::string whole(bytes);
    whole.resize(length, '\0');
    if (std::fwrite(whole.data(), 1, length, f.file) != length) ioFailure();
}

}  // namespace basic
