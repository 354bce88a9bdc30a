#include "pe/pe_image.h"

#include <QString>

#include <algorithm>
#include <cstdio>

#include "vbrt/cp1252.h"

namespace pe {
namespace {

// Little-endian fields read at absolute offsets, each checked against the
// buffer; `what` names the field in the error text.
class Bytes {
public:
    explicit Bytes(std::string_view data) : data_(data) {}

    void need(std::size_t offset, std::size_t size, const char* what) const {
        if (offset > data_.size() || size > data_.size() - offset)
            throw PeError(std::string(what) + " lies outside the file (" + std::to_string(size) + " bytes needed, " +
                              std::to_string(offset > data_.size() ? 0 : data_.size() - offset) + " left)",
                          offset);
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
};

constexpr uint16_t kMagicPe32 = 0x10B;
constexpr uint16_t kMagicPe32Plus = 0x20B;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr uint32_t kResourceDirectoryIndex = 2;
// Enough for any real program; a tree whose entries point at one another
// could otherwise name billions of leaves.
constexpr std::size_t kMaxResourceLeaves = 65536;
constexpr std::size_t kMaxResourceEntries = 4 * kMaxResourceLeaves;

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
// directory's own bytes; leaf data is addressed by RVA.
class ResourceWalker {
public:
    ResourceWalker(const PeImage& image, std::string_view tree, std::size_t treeFileOffset)
        : image_(image), tree_(tree), base_(treeFileOffset) {}

    std::vector<Resource> walk() {
        std::vector<Resource> out;
        for (const Entry& type : entries(0))
            for (const Entry& name : entries(subdirectory(type)))
                for (const Entry& lang : entries(subdirectory(name))) {
                    if (lang.isDirectory)
                        throw error("a resource language entry points to a further directory", lang.at);
                    if (out.size() >= kMaxResourceLeaves)
                        throw error("the resource tree names too many resources", lang.at);
                    out.push_back(leaf(type, name, lang));
                }
        return out;
    }

private:
    struct Entry {
        ResourceId id;
        bool isDirectory = false;
        uint32_t offset = 0;  // of the subdirectory or the data entry, in the tree
        std::size_t at = 0;   // of the entry itself, in the tree
    };

    PeError error(const std::string& what, std::size_t treeOffset) const { return PeError(what, base_ + treeOffset); }

    uint32_t subdirectory(const Entry& e) const {
        if (!e.isDirectory) throw error("a resource type or name entry points to data instead of a directory", e.at);
        return e.offset;
    }

    std::vector<Entry> entries(uint32_t dirOffset) {
        Bytes t(tree_);
        if (t.size() < 16 || dirOffset > t.size() - 16)
            throw error("a resource directory lies outside the resource section", dirOffset);
        uint32_t named = t.u16(dirOffset + 12, "resource directory");
        uint32_t numbered = t.u16(dirOffset + 14, "resource directory");
        std::size_t count = std::size_t{named} + numbered;
        std::size_t first = dirOffset + 16;
        if (count * 8 > t.size() - first)
            throw error(
                "a resource directory claims " + std::to_string(count) + " entries, more than its section holds",
                dirOffset);
        // The depth is fixed, so entries cannot loop, but entries that share
        // directories could still multiply into billions of visits.
        visited_ += count;
        if (visited_ > kMaxResourceEntries) throw error("the resource tree has too many entries", dirOffset);
        std::vector<Entry> out;
        out.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t at = first + i * 8;
            uint32_t nameField = t.u32(at, "resource entry");
            uint32_t target = t.u32(at + 4, "resource entry");
            Entry e;
            e.at = at;
            e.isDirectory = (target & 0x80000000u) != 0;
            e.offset = target & 0x7FFFFFFFu;
            if (nameField & 0x80000000u) {
                uint32_t nameOffset = nameField & 0x7FFFFFFFu;
                uint16_t chars = t.u16(nameOffset, "resource name");
                e.id = utf16ToSuiteText(t.view(nameOffset + 2, std::size_t{chars} * 2, "resource name"));
            } else {
                e.id = static_cast<uint16_t>(nameField & 0xFFFF);
            }
            out.push_back(std::move(e));
        }
        return out;
    }

    Resource leaf(const Entry& type, const Entry& name, const Entry& lang) {
        Bytes t(tree_);
        if (lang.offset > t.size() || t.size() - lang.offset < 16)
            throw error("a resource data entry lies outside the resource section", lang.at);
        uint32_t rva = t.u32(lang.offset, "resource data entry");
        uint32_t size = t.u32(lang.offset + 4, "resource data entry");
        Resource r;
        r.type = type.id;
        r.name = name.id;
        r.language = std::holds_alternative<uint16_t>(lang.id) ? std::get<uint16_t>(lang.id) : 0;
        r.codePage = t.u32(lang.offset + 8, "resource data entry");
        r.data = image_.bytesAt(rva, size);
        return r;
    }

    const PeImage& image_;
    std::string_view tree_;
    std::size_t base_;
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
    Bytes b(data);
    if (data.size() < 64 || data[0] != 'M' || data[1] != 'Z')
        throw PeError("not a Windows program or library (no MZ header)", 0);
    uint32_t peOffset = b.u32(0x3C, "PE header offset");
    b.need(peOffset, 24, "PE header");
    if (b.view(peOffset, 4, "PE signature") != std::string_view("PE\0\0", 4))
        throw PeError("not a Windows program or library (no PE signature)", peOffset);

    PeImage image;
    image.bytes_ = data;
    std::size_t coff = std::size_t{peOffset} + 4;
    image.machine_ = b.u16(coff, "COFF header");
    uint16_t sectionCount = b.u16(coff + 2, "COFF header");
    image.timeDateStamp_ = b.u32(coff + 4, "COFF header");
    uint16_t optionalSize = b.u16(coff + 16, "COFF header");
    image.characteristics_ = b.u16(coff + 18, "COFF header");

    std::size_t opt = coff + 20;
    b.need(opt, optionalSize, "optional header");
    if (optionalSize < 2) throw PeError("the optional header is missing", opt);
    uint16_t magic = b.u16(opt, "optional header");
    if (magic != kMagicPe32 && magic != kMagicPe32Plus)
        throw PeError("unknown optional header kind 0x" + hexText(magic), opt);
    image.pe32Plus_ = magic == kMagicPe32Plus;
    std::size_t countField = image.pe32Plus_ ? 108 : 92;
    if (optionalSize >= countField + 4) {
        uint32_t dirCount = b.u32(opt + countField, "optional header");
        std::size_t dirs = opt + countField + 4;
        if (dirCount > kResourceDirectoryIndex &&
            (kResourceDirectoryIndex + 1) * 8 <= optionalSize - (countField + 4)) {
            image.resourceRva_ = b.u32(dirs + kResourceDirectoryIndex * 8, "resource directory entry");
            image.resourceSize_ = b.u32(dirs + kResourceDirectoryIndex * 8 + 4, "resource directory entry");
        }
    }

    std::size_t table = opt + optionalSize;
    b.need(table, std::size_t{sectionCount} * kSectionHeaderSize, "section table");
    for (std::size_t i = 0; i < sectionCount; ++i) {
        std::size_t at = table + i * kSectionHeaderSize;
        Section s;
        std::string_view rawName = b.view(at, 8, "section name");
        s.name = std::string(rawName.substr(0, std::min(rawName.find('\0'), rawName.size())));
        s.virtualSize = b.u32(at + 8, "section header");
        s.virtualAddress = b.u32(at + 12, "section header");
        s.rawSize = b.u32(at + 16, "section header");
        s.rawOffset = b.u32(at + 20, "section header");
        image.sections_.push_back(std::move(s));
    }
    return image;
}

std::string_view PeImage::bytesAt(uint32_t rva, uint32_t size) const {
    for (const Section& s : sections_) {
        uint64_t extent = std::max(s.virtualSize, s.rawSize);
        if (rva < s.virtualAddress || uint64_t{rva} - s.virtualAddress >= extent) continue;
        uint64_t inSection = uint64_t{rva} - s.virtualAddress;
        // Bytes beyond the raw data are zero-filled in memory, but a resource
        // there has nothing to read in the file.
        if (inSection + size > s.rawSize)
            throw PeError("data at RVA 0x" + hexText(rva) + " runs past the end of section " + s.name, s.rawOffset);
        uint64_t offset = uint64_t{s.rawOffset} + inSection;
        if (offset > bytes_.size() || size > bytes_.size() - offset)
            throw PeError("data at RVA 0x" + hexText(rva) + " lies outside the file",
                          static_cast<std::size_t>(std::min<uint64_t>(offset, bytes_.size())));
        return bytes_.substr(static_cast<std::size_t>(offset), size);
    }
    throw PeError("RVA 0x" + hexText(rva) + " lies in no section", 0);
}

std::vector<Resource> PeImage::resources() const {
    if (resourceRva_ == 0 || resourceSize_ == 0) return {};
    std::string_view tree = bytesAt(resourceRva_, resourceSize_);
    return ResourceWalker(*this, tree, static_cast<std::size_t>(tree.data() - bytes_.data())).walk();
}

std::vector<Resource> PeImage::resourcesOfType(uint16_t type) const {
    std::vector<Resource> all = resources();
    std::erase_if(all, [&](const Resource& r) {
        return !std::holds_alternative<uint16_t>(r.type) || std::get<uint16_t>(r.type) != type;
    });
    return all;
}

std::optional<FixedFileInfo> PeImage::fixedFileInfo() const {
    std::vector<Resource> versions = resourcesOfType(RT_VERSION);
    if (versions.empty()) return std::nullopt;
    try {
        return parseVersionResource(versions.front().data);
    } catch (const PeError& e) {
        throw PeError("damaged version resource: " + e.reason(),
                      static_cast<std::size_t>(versions.front().data.data() - bytes_.data()) + e.offset());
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
