#include "basic/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "automation/error.h"
#include "fs/native_path.h"
#include "fs/winpath.h"

namespace basic {

using automation::raise;

namespace {

// The folder every path must lie in; empty for none.
std::string& confinement() {
    static std::string folder;
    return folder;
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
    f.recordLength = recordLength;
    switch (mode) {
    case Mode::Input:
        f.file = std::fopen(vbfs::nativePath(path).c_str(), "rb");
        if (!f.file) raise(vbfs::dirExists(path) ? 75 : 53);
        break;
    case Mode::Output:
        f.output = std::make_unique<vbfs::AtomicFile>(path);
        if (vbfs::dirExists(path) || !f.output->open()) raise(75);
        break;
    case Mode::Append:
        f.file = std::fopen(vbfs::nativePath(path).c_str(), "ab");
        if (!f.file) raise(75);
        break;
    case Mode::Binary:
    case Mode::Random:
        f.file = std::fopen(vbfs::nativePath(path).c_str(), "r+b");
        if (!f.file) f.file = std::fopen(vbfs::nativePath(path).c_str(), "w+b");
        if (!f.file) raise(75);
        break;
    }
    files_.emplace(number, std::move(f));
}

void FileTable::close(int number) {
    auto it = files_.find(number);
    if (it == files_.end()) return;  // Close of a file not open does nothing
    OpenFile f = std::move(it->second);
    files_.erase(it);
    if (f.file) std::fclose(f.file);
    if (f.output && !f.output->commit()) raise(75, "", "Path/File access error: " + f.output->error());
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
    std::fflush(f.file);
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
    int c = std::fgetc(f.file);
    if (c == EOF) raise(62);
    std::string line;
    while (c != EOF && c != '\n' && c != '\r') {
        line += static_cast<char>(c);
        c = std::fgetc(f.file);
    }
    if (c == '\r') {
        int d = std::fgetc(f.file);
        if (d != '\n' && d != EOF) std::ungetc(d, f.file);
    }
    return line;
}

std::string FileTable::readChars(int number, std::size_t n) {
    OpenFile& f = get(number);
    if (f.mode != Mode::Input && f.mode != Mode::Binary) raise(54);
    if (f.mode == Mode::Binary) std::fseek(f.file, 0, SEEK_CUR);
    std::string text(n, '\0');
    std::size_t got = std::fread(text.data(), 1, n, f.file);
    if (got < n) raise(62);
    return text;
}

std::string FileTable::readField(int number, bool& quoted) {
    OpenFile& f = get(number);
    if (f.mode != Mode::Input) raise(54);
    int c;
    do c = std::fgetc(f.file);
    while (c == ' ' || c == '\t');
    if (c == EOF) raise(62);
    std::string field;
    quoted = c == '"';
    if (quoted) {
        while ((c = std::fgetc(f.file)) != EOF && c != '"') field += static_cast<char>(c);
        do c = std::fgetc(f.file);
        while (c == ' ' || c == '\t');
    } else {
        while (c != EOF && c != ',' && c != '\n' && c != '\r') {
            field += static_cast<char>(c);
            c = std::fgetc(f.file);
        }
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.pop_back();
    }
    if (c == '\r') {
        int d = std::fgetc(f.file);
        if (d != '\n' && d != EOF) std::ungetc(d, f.file);
    } else if (c != ',' && c != '\n' && c != EOF) {
        std::ungetc(c, f.file);
    }
    return field;
}

bool FileTable::eof(int number) {
    OpenFile& f = get(number);
    if (!f.file) return true;
    int c = std::fgetc(f.file);
    if (c == EOF) return true;
    std::ungetc(c, f.file);
    return false;
}

long long FileTable::length(int number) {
    OpenFile& f = get(number);
    if (!f.file) return 0;
    long here = std::ftell(f.file);
    std::fseek(f.file, 0, SEEK_END);
    long size = std::ftell(f.file);
    std::fseek(f.file, here, SEEK_SET);
    return size;
}

long long FileTable::position(int number) {
    OpenFile& f = get(number);
    if (f.output) return f.written + 1;
    if (!f.file) return 1;
    long here = std::ftell(f.file);
    if (f.mode == Mode::Random && f.recordLength > 0) return here / f.recordLength + 1;
    return here + 1;
}

void FileTable::seek(int number, long long position) {
    OpenFile& f = get(number);
    if (position < 1) raise(63);
    if (!f.file) raise(54);  // a file being written whole
    long long byte = byteOffset(f, position);
    std::fflush(f.file);
    if (std::fseek(f.file, static_cast<long>(byte), SEEK_SET) != 0) raise(63);
}

std::string FileTable::readBytes(int number, long long pos, std::size_t count) {
    OpenFile& f = get(number);
    if (f.mode != Mode::Binary && f.mode != Mode::Random) raise(54);
    if (pos > 0)
        std::fseek(f.file, static_cast<long>(byteOffset(f, pos)), SEEK_SET);
    else
        std::fseek(f.file, 0, SEEK_CUR);  // a read after a write needs the stream repositioned
    std::string bytes(count, '\0');
    std::size_t got = std::fread(bytes.data(), 1, count, f.file);
    bytes.resize(got);
    return bytes;
}

void FileTable::writeBytes(int number, long long pos, std::string_view bytes) {
    OpenFile& f = get(number);
    if (f.mode != Mode::Binary && f.mode != Mode::Random) raise(54);
    if (pos > 0)
        std::fseek(f.file, static_cast<long>(byteOffset(f, pos)), SEEK_SET);
    else
        std::fseek(f.file, 0, SEEK_CUR);
    if (std::fwrite(bytes.data(), 1, bytes.size(), f.file) != bytes.size()) raise(57);
}

}  // namespace basic
