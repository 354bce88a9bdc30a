#include "pe/pe_image.h"

#include <QString>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <limits>
#include <memory>
#include <system_error>

#include "vbrt/cp1252.h"

namespace pe {

namespace detail {

// Where the reader takes its bytes from: the buffer it was given, or an open
// file read a piece at a time. A view lives as long as its source.
class Source {
public:
    explicit Source(uint64_t size) : size_(size) {}
    virtual ~Source() = default;
    uint64_t size() const { return size_; }
    // `size` bytes at `offset`; PeError naming `what` when the file does not
    // hold them all.
    std::string_view view(uint64_t offset, std::size_t size, const char* what) {
        if (offset > size_ || size > size_ - offset)
            throw PeError(std::string(what) + " lies outside the file (" + std::to_string(size) + " bytes needed, " +
                              std::to_string(offset > size_ ? 0 : size_ - offset) + " left)",
                          static_cast<std::size_t>(offset));
        return fetch(offset, size);
    }

protected:
    virtual std::string_view fetch(uint64_t offset, std::size_t size) = 0;

private:
    uint64_t size_;
};

}  // namespace detail

namespace {

// The most a program open as a file is read for its headers and the
// resources asked for, whatever its size.
constexpr std::size_t kMostFileBytes = 32 << 20;

class BufferSource final : public detail::Source {
public:
    explicit BufferSource(std::string_view bytes) : Source(bytes.size()), bytes_(bytes) {}

protected:
    std::string_view fetch(uint64_t offset, std::size_t size) override {
        return bytes_.substr(static_cast<std::size_t>(offset), size);
    }

private:
    std::string_view bytes_;
};

// The pieces asked for, each read when asked and kept while the source
// lives; only they are ever in memory, whatever the file's size, and no
// more than kMostFileBytes of them in all.
class FileSource final : public detail::Source {
public:
    FileSource(int fd, uint64_t size) : Source(size), fd_(fd) {}

protected:
    std::string_view fetch(uint64_t offset, std::size_t size) override {
        if (size > kMostFileBytes - read_)
            throw PeError(
                "the program's headers and resources need more than " + std::to_string(kMostFileBytes >> 20) + " MB",
                static_cast<std::size_t>(offset));
        read_ += size;
        std::string& piece = pieces_.emplace_back(size, '\0');
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::pread(fd_, piece.data() + done, size - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw std::system_error(errno, std::generic_category());
            if (n == 0) throw PeError("the file ended while it was read", static_cast<std::size_t>(offset + done));
            done += static_cast<std::size_t>(n);
        }
        return piece;
    }

private:
    int fd_;
    std::deque<std::string> pieces_;
    std::size_t read_ = 0;
};

// The file open as `fd`, when it is a regular file: else PeError.
std::shared_ptr<FileSource> fileSource(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw std::system_error(errno, std::generic_category());
    if (!S_ISREG(st.st_mode)) throw PeError("not a Windows program or library (no regular file)", 0);
    return std::make_shared<FileSource>(fd, static_cast<uint64_t>(st.st_size));
}

// Little-endian fields of one structure, read at offsets from its start and
// each checked against its bytes; `what` names the field in the error text,
// whose offset counts from the start of the file (`base`).
class Bytes {
public:
    explicit Bytes(std::string_view data, std::size_t base = 0) : data_(data), base_(base) {}

    void need(std::size_t offset, std::size_t size, const char* what) const {
        if (offset > data_.size() || size > data_.size() - offset)
            throw PeError(std::string(what) + " lies outside the file (" + std::to_string(size) + " bytes needed, " +
                              std::to_string(offset > data_.size() ? 0 : data_.size() - offset) + " left)",
                          base_ + offset);
    }
    uint16_t u16(std::size_t offset, const char* what) const {
        need(offset, 2, what);
        return static_cast<uint16_t>(byte(offset) | (byte(offset + 1) << 8));
    }
    uint32_t u32(std::size_t offset, const char* what) const {
        need(offset, 4, what);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(byte(offset + i)) << (8 * i);
        return v;
    }
    std::string_view view(std::size_t offset, std::size_t size, const char* what) const {
        need(offset, size, what);
        return data_.substr(offset, size);
    }
    std::size_t size() const { return data_.size(); }

private:
    uint32_t byte(std::size_t i) const { return static_cast<uint8_t>(data_[i]); }
    std::string_view data_;
    std::size_t base_;
};

constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kMagicPe32Plus = 0x20B;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr uint32_t kResourceDirectoryIndex = 2;
// Enough for any real program; a tree whose entries point at one another
// could otherwise name billions of leaves.
constexpr std::size_t kMaxResourceLeaves = 65536;
constexpr std::size_t kMaxResourceEntries = 4 * kMaxResourceLeaves;
// A version resource counts its bytes in 16 bits: no more is ever needed.
constexpr std::size_t kMaxVersionBytes = 0xFFFF;

std::string hexText(uint64_t n) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%llx", static_cast<unsigned long long>(n));
    return buffer;
}

// Resource names are UTF-16; the suite's names are Windows-1252.
std::string utf16ToSuiteText(std::string_view bytes) {
    QString text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.append(
            QChar(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8))));
    return vbrt::toCp1252(text);
}

// Walks the three-level resource tree (type, name, language). Offsets inside
// the tree are relative to its start and checked against the resource
// directory's own size; leaf data is addressed by RVA. Only the directories
// and names on the way to the leaves asked for are read.
class ResourceWalker {
public:
    ResourceWalker(const PeImage& image, detail::Source& source, uint32_t treeRva, uint32_t treeSize)
        : image_(image), source_(source), at_(image.fileOffsetOf(treeRva, treeSize)), size_(treeSize) {}

    // Every leaf, or those of one type (and one name); with `firstOnly` the
    // first one alone. Each leaf's data is at most `dataLimit` bytes from its
    // start.
    std::vector<Resource> walk(std::optional<uint16_t> onlyType, bool firstOnly, std::size_t dataLimit,
                               const std::optional<ResourceId>& onlyName = std::nullopt) {
        std::vector<Resource> out;
        for (const Entry& type : entries(0)) {
            if (onlyType && (type.named || (type.nameField & 0xFFFF) != *onlyType)) continue;
            const ResourceId typeId = idOf(type);
            for (const Entry& name : entries(subdirectory(type))) {
                const ResourceId nameId = idOf(name);
                if (onlyName && nameId != *onlyName) continue;
                for (const Entry& lang : entries(subdirectory(name))) {
                    if (lang.isDirectory)
                        throw error("a resource language entry points to a further directory", lang.at);
                    if (out.size() >= kMaxResourceLeaves)
                        throw error("the resource tree names too many resources", lang.at);
                    out.push_back(leaf(typeId, nameId, lang, dataLimit));
                    if (firstOnly) return out;
                }
            }
        }
        return out;
    }

private:
    struct Entry {
        bool named = false;
        uint32_t nameField = 0;  // a number, or with `named` where the name is in the tree
        bool isDirectory = false;
        uint32_t offset = 0;  // of the subdirectory or the data entry, in the tree
        std::size_t at = 0;   // of the entry itself, in the tree
    };

    PeError error(const std::string& what, uint64_t treeOffset) const {
        return PeError(what, static_cast<std::size_t>(at_ + treeOffset));
    }

    // Bytes of the tree, checked against its size.
    std::string_view treeView(uint64_t offset, std::size_t size, const char* what) {
        if (offset > size_ || size > size_ - offset)
            throw error(std::string(what) + " lies outside the resource section", std::min<uint64_t>(offset, size_));
        return source_.view(at_ + offset, size, what);
    }
    Bytes tree(uint64_t offset, std::size_t size, const char* what) {
        return Bytes(treeView(offset, size, what), static_cast<std::size_t>(at_ + offset));
    }

    uint32_t subdirectory(const Entry& e) const {
        if (!e.isDirectory) throw error("a resource type or name entry points to data instead of a directory", e.at);
        return e.offset;
    }

    std::vector<Entry> entries(uint32_t dirOffset) {
        if (size_ < 16 || dirOffset > size_ - 16)
            throw error("a resource directory lies outside the resource section", dirOffset);
        const Bytes head = tree(dirOffset, 16, "resource directory");
        uint32_t named = head.u16(12, "resource directory");
        uint32_t numbered = head.u16(14, "resource directory");
        std::size_t count = std::size_t{named} + numbered;
        std::size_t first = dirOffset + 16;
        if (count * 8 > size_ - first)
            throw error(
                "a resource directory claims " + std::to_string(count) + " entries, more than its section holds",
                dirOffset);
        // The depth is fixed, so entries cannot loop, but entries that share
        // directories could still multiply into billions of visits.
        visited_ += count;
        if (visited_ > kMaxResourceEntries) throw error("the resource tree has too many entries", dirOffset);
        const Bytes list = tree(first, count * 8, "resource entry");
        std::vector<Entry> out;
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            uint32_t nameField = list.u32(i * 8, "resource entry");
            uint32_t target = list.u32(i * 8 + 4, "resource entry");
            Entry e;
            e.at = first + i * 8;
            e.named = (nameField & 0x80000000u) != 0;
            e.nameField = nameField & 0x7FFFFFFFu;
            e.isDirectory = (target & 0x80000000u) != 0;
            e.offset = target & 0x7FFFFFFFu;
            out.push_back(e);
        }
        return out;
    }

    ResourceId idOf(const Entry& e) {
        if (!e.named) return static_cast<uint16_t>(e.nameField & 0xFFFF);
        uint16_t chars = tree(e.nameField, 2, "resource name").u16(0, "resource name");
        return utf16ToSuiteText(treeView(uint64_t{e.nameField} + 2, std::size_t{chars} * 2, "resource name"));
    }

    Resource leaf(const ResourceId& type, const ResourceId& name, const Entry& lang, std::size_t dataLimit) {
        if (lang.offset > size_ || size_ - lang.offset < 16)
            throw error("a resource data entry lies outside the resource section", lang.at);
        const Bytes entry = tree(lang.offset, 16, "resource data entry");
        uint32_t rva = entry.u32(0, "resource data entry");
        uint32_t size = entry.u32(4, "resource data entry");
        Resource r;
        r.type = type;
        r.name = name;
        r.language = lang.named ? 0 : static_cast<uint16_t>(lang.nameField & 0xFFFF);
        r.codePage = entry.u32(8, "resource data entry");
        r.fileOffset = static_cast<std::size_t>(image_.fileOffsetOf(rva, size));
        r.data = source_.view(r.fileOffset, std::min<std::size_t>(size, dataLimit), "resource data");
        return r;
    }

    const PeImage& image_;
    detail::Source& source_;
    uint64_t at_;    // where the tree starts in the file
    uint64_t size_;  // the bytes the resource directory claims
    std::size_t visited_ = 0;
};

}  // namespace

PeError::PeError(const std::string& reason, std::size_t offset)
    : std::runtime_error(reason + " (at byte " + std::to_string(offset) + ")"), reason_(reason), offset_(offset) {}

VersionNumber VersionNumber::fromWords(uint32_t ms, uint32_t ls) {
    return VersionNumber{{static_cast<uint16_t>(ms >> 16), static_cast<uint16_t>(ms & 0xFFFF),
                          static_cast<uint16_t>(ls >> 16), static_cast<uint16_t>(ls & 0xFFFF)}};
}

std::string VersionNumber::text() const {
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
           std::to_string(parts[3]);
}

std::optional<uint64_t> FixedFileInfo::fileDate() const {
    if (fileDateMS == 0 && fileDateLS == 0) return std::nullopt;
    return (uint64_t{fileDateMS} << 32) | fileDateLS;
}

PeImage PeImage::parse(std::string_view data) {
    auto source = std::make_shared<BufferSource>(data);
    PeImage image = readHeaders(*source);
    image.bytes_ = data;
    image.source_ = std::move(source);
    return image;
}

PeImage PeImage::open(int fd) {
    std::shared_ptr<FileSource> source = fileSource(fd);
    PeImage image = readHeaders(*source);
    image.source_ = std::move(source);
    return image;
}

std::optional<FixedFileInfo> PeImage::readFixedFileInfo(int fd) {
    std::shared_ptr<FileSource> source = fileSource(fd);
    return readHeaders(*source).versionInfo(*source);
}

PeImage PeImage::readHeaders(detail::Source& source) {
    if (source.size() < 64) throw PeError("not a Windows program or library (no MZ header)", 0);
    const Bytes dos(source.view(0, 64, "DOS header"));
    if (dos.u16(0, "DOS header") != ('M' | ('Z' << 8)))
        throw PeError("not a Windows program or library (no MZ header)", 0);
    uint32_t peOffset = dos.u32(0x3C, "PE header offset");
    const Bytes pe(source.view(peOffset, 24, "PE header"), peOffset);
    if (pe.view(0, 4, "PE signature") != std::string_view("PE\0\0", 4))
        throw PeError("not a Windows program or library (no PE signature)", peOffset);

    PeImage image;
    image.fileSize_ = source.size();
    image.machine_ = pe.u16(4, "COFF header");
    uint16_t sectionCount = pe.u16(6, "COFF header");
    image.timeDateStamp_ = pe.u32(8, "COFF header");
    uint16_t optionalSize = pe.u16(20, "COFF header");
    image.characteristics_ = pe.u16(22, "COFF header");

    std::size_t opt = std::size_t{peOffset} + 24;
    const Bytes optional(source.view(opt, optionalSize, "optional header"), opt);
    if (optionalSize < 2) throw PeError("the optional header is missing", opt);
    uint16_t magic = optional.u16(0, "optional header");
    if (magic != kMagicPe32 && magic != kMagicPe32Plus)
        throw PeError("unknown optional header kind 0x" + hexText(magic), opt);
    image.pe32Plus_ = magic == kMagicPe32Plus;
    std::size_t countField = image.pe32Plus_ ? 108 : 92;
    if (optionalSize >= countField + 4) {
        uint32_t dirCount = optional.u32(countField, "optional header");
        std::size_t dirs = countField + 4;
        if (dirCount > kResourceDirectoryIndex &&
            (kResourceDirectoryIndex + 1) * 8 <= optionalSize - (countField + 4)) {
            image.resourceRva_ = optional.u32(dirs + kResourceDirectoryIndex * 8, "resource directory entry");
            image.resourceSize_ = optional.u32(dirs + kResourceDirectoryIndex * 8 + 4, "resource directory entry");
        }
    }

    std::size_t table = opt + optionalSize;
    const Bytes sections(source.view(table, std::size_t{sectionCount} * kSectionHeaderSize, "section table"), table);
    for (std::size_t i = 0; i < sectionCount; ++i) {
        std::size_t at = i * kSectionHeaderSize;
        Section s;
        std::string_view rawName = sections.view(at, 8, "section name");
        s.name = std::string(rawName.substr(0, std::min(rawName.find('\0'), rawName.size())));
        s.virtualSize = sections.u32(at + 8, "section header");
        s.virtualAddress = sections.u32(at + 12, "section header");
        s.rawSize = sections.u32(at + 16, "section header");
        s.rawOffset = sections.u32(at + 20, "section header");
        image.sections_.push_back(std::move(s));
    }
    return image;
}

uint64_t PeImage::fileOffsetOf(uint32_t rva, uint32_t size) const {
    for (const Section& s : sections_) {
        uint64_t extent = std::max(s.virtualSize, s.rawSize);
        if (rva < s.virtualAddress || uint64_t{rva} - s.virtualAddress >= extent) continue;
        uint64_t inSection = uint64_t{rva} - s.virtualAddress;
        // Bytes beyond the raw data are zero-filled in memory, but a resource
        // there has nothing to read in the file.
        if (inSection + size > s.rawSize)
            throw PeError("data at RVA 0x" + hexText(rva) + " runs past the end of section " + s.name, s.rawOffset);
        uint64_t offset = uint64_t{s.rawOffset} + inSection;
        if (offset > fileSize_ || size > fileSize_ - offset)
            throw PeError("data at RVA 0x" + hexText(rva) + " lies outside the file",
                          static_cast<std::size_t>(std::min(offset, fileSize_)));
        return offset;
    }
    throw PeError("RVA 0x" + hexText(rva) + " lies in no section", 0);
}

std::string_view PeImage::bytesAt(uint32_t rva, uint32_t size) const {
    return source_->view(fileOffsetOf(rva, size), size, "data");
}

std::vector<Resource> PeImage::resources() const {
    if (resourceRva_ == 0 || resourceSize_ == 0) return {};
    return ResourceWalker(*this, *source_, resourceRva_, resourceSize_)
        .walk(std::nullopt, false, std::numeric_limits<std::size_t>::max());
}

std::vector<Resource> PeImage::resourcesOfType(uint16_t type) const {
    if (resourceRva_ == 0 || resourceSize_ == 0) return {};
    return ResourceWalker(*this, *source_, resourceRva_, resourceSize_)
        .walk(type, false, std::numeric_limits<std::size_t>::max());
}

std::optional<Resource> PeImage::resource(uint16_t type, const ResourceId& name) const {
    if (resourceRva_ == 0 || resourceSize_ == 0) return std::nullopt;
    std::vector<Resource> found = ResourceWalker(*this, *source_, resourceRva_, resourceSize_)
                                      .walk(type, true, std::numeric_limits<std::size_t>::max(), name);
    if (found.empty()) return std::nullopt;
    return std::move(found.front());
}

std::optional<FixedFileInfo> PeImage::fixedFileInfo() const { return versionInfo(*source_); }

std::optional<FixedFileInfo> PeImage::versionInfo(detail::Source& source) const {
    if (resourceRva_ == 0 || resourceSize_ == 0) return std::nullopt;
    std::vector<Resource> first =
        ResourceWalker(*this, source, resourceRva_, resourceSize_).walk(RT_VERSION, true, kMaxVersionBytes);
    if (first.empty()) return std::nullopt;
    try {
        return parseVersionResource(first.front().data);
    } catch (const PeError& e) {
        throw PeError("damaged version resource: " + e.reason(), first.front().fileOffset + e.offset());
    }
}

std::optional<FixedFileInfo> parseVersionResource(std::string_view resource) {
    // VS_VERSIONINFO: wLength, wValueLength, wType, the key
    // "VS_VERSION_INFO" in UTF-16 with its terminator, padding to a 32-bit
    // boundary, then the value.
    Bytes b(resource);
    uint16_t length = b.u16(0, "version resource length");
    uint16_t valueLength = b.u16(2, "version resource value length");
    if (length > resource.size()) throw PeError("the version resource claims more bytes than it has", 0);
    static const std::u16string_view key = u"VS_VERSION_INFO";
    std::size_t keyStart = 6;
    std::size_t keyBytes = (key.size() + 1) * 2;
    b.need(keyStart, keyBytes, "version resource key");
    for (std::size_t i = 0; i <= key.size(); ++i) {
        char16_t want = i < key.size() ? key[i] : u'\0';
        if (b.u16(keyStart + 2 * i, "version resource key") != want) return std::nullopt;
    }
    std::size_t value = (keyStart + keyBytes + 3) & ~std::size_t{3};
    if (valueLength < FixedFileInfo::kSize) return std::nullopt;
    if (value + FixedFileInfo::kSize > length)
        throw PeError("the fixed file information runs past the version resource", value);
    uint32_t f[13];
    for (int i = 0; i < 13; ++i) f[i] = b.u32(value + 4 * i, "fixed file information");
    if (f[0] != FixedFileInfo::kSignature) return std::nullopt;
    FixedFileInfo info;
    info.signature = f[0];
    info.structVersion = f[1];
    info.fileVersionMS = f[2];
    info.fileVersionLS = f[3];
    info.productVersionMS = f[4];
    info.productVersionLS = f[5];
    info.fileFlagsMask = f[6];
    info.fileFlags = f[7];
    info.fileOS = f[8];
    info.fileType = f[9];
    info.fileSubtype = f[10];
    info.fileDateMS = f[11];
    info.fileDateLS = f[12];
    return info;
}

}  // namespace pe
