// Windows executables and libraries (PE32 and PE32+) read from a byte
// buffer: the section table, the resource tree and the fixed part of the
// version resource. Every offset, size and count is checked against the
// bytes there are; a damaged file raises PeError with a text that says what
// is wrong and where, never reads outside the buffer and never loops.
//
// The buffer is not copied: it must outlive the PeImage and every view that
// the image hands out. A file on disk is read from the file itself, a piece
// at a time (PeImage::open, PeImage::readFixedFileInfo): only the headers
// and what is asked for, a few megabytes at most whatever its size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace pe {

class PeError : public std::runtime_error {
public:
    PeError(const std::string& reason, std::size_t offset);
    std::size_t offset() const { return offset_; }
    // The text without the offset.
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
    std::size_t offset_;
};

// Resource types the suite looks at.
enum ResourceType : uint16_t { RT_ICON = 3, RT_GROUP_ICON = 14, RT_VERSION = 16 };

// A resource type or name: a number, or a text (UTF-16 in the file, kept
// here as UTF-8).
using ResourceId = std::variant<uint16_t, std::string>;

struct Resource {
    ResourceId type;
    ResourceId name;
    uint16_t language = 0;
    uint32_t codePage = 0;
    std::string_view data;       // inside the image's buffer
    std::size_t fileOffset = 0;  // where the data starts in the file
};

struct Section {
    std::string name;
    uint32_t virtualAddress = 0;
    uint32_t virtualSize = 0;
    uint32_t rawOffset = 0;
    uint32_t rawSize = 0;
};

// Four 16-bit parts, most significant first ("5.2.10.0").
struct VersionNumber {
    std::array<uint16_t, 4> parts{};
    static VersionNumber fromWords(uint32_t mostSignificant, uint32_t leastSignificant);
    uint32_t mostSignificant() const { return (uint32_t{parts[0]} << 16) | parts[1]; }
    uint32_t leastSignificant() const { return (uint32_t{parts[2]} << 16) | parts[3]; }
    std::string text() const;
    auto operator<=>(const VersionNumber&) const = default;
};

// Bits of FixedFileInfo::fileFlags.
enum FileFlag : uint32_t {
    VS_FF_DEBUG = 0x01,
    VS_FF_PRERELEASE = 0x02,
    VS_FF_PATCHED = 0x04,
    VS_FF_PRIVATEBUILD = 0x08,
    VS_FF_INFOINFERRED = 0x10,
    VS_FF_SPECIALBUILD = 0x20,
};

// The fixed part of a version resource (VS_FIXEDFILEINFO), field for field.
struct FixedFileInfo {
    static constexpr uint32_t kSignature = 0xFEEF04BD;
    static constexpr std::size_t kSize = 52;

    uint32_t signature = kSignature;
    uint32_t structVersion = 0x00010000;
    uint32_t fileVersionMS = 0, fileVersionLS = 0;
    uint32_t productVersionMS = 0, productVersionLS = 0;
    uint32_t fileFlagsMask = 0x3F;
    uint32_t fileFlags = 0;
    uint32_t fileOS = 0x00040004;  // VOS_NT_WINDOWS32
    uint32_t fileType = 1;         // VFT_APP
    uint32_t fileSubtype = 0;
    uint32_t fileDateMS = 0, fileDateLS = 0;

    VersionNumber fileVersion() const { return VersionNumber::fromWords(fileVersionMS, fileVersionLS); }
    VersionNumber productVersion() const { return VersionNumber::fromWords(productVersionMS, productVersionLS); }
    // The flags that the mask says are valid.
    uint32_t validFlags() const { return fileFlags & fileFlagsMask; }
    // The 64-bit file date (100-ns units since 1601), or nullopt when the
    // resource leaves it 0, as nearly every one does.
    std::optional<uint64_t> fileDate() const;
};

namespace detail {
class Source;
}

class PeImage {
public:
    // Reads the headers and the section table. Raises PeError when the
    // buffer is no PE file or a header is damaged.
    static PeImage parse(std::string_view bytes);
    // The image points into its buffer, so a temporary one is refused.
    static PeImage parse(std::string&&) = delete;
    // Reads the headers of the file open as `fd`; the resources asked for
    // later are read from it then, a piece at a time, so the file stays open
    // while the image (or a resource it gave) is used. No more than 32 MB of
    // it is ever read, whatever its size: a resource past that raises
    // PeError. Raises PeError when the file is no PE file (or no regular
    // file), and std::system_error when it cannot be read.
    static PeImage open(int fd);

    // The fixed file information of the first version resource of the file
    // open as `fd`, read from it a piece at a time: the headers, the resource
    // directories on the way to the resource and the resource, some
    // megabytes at most whatever the file's size, and 64 bytes of a file
    // that is no program. nullopt when the program has none; raises PeError
    // when the file is no PE file (or no regular file) or is damaged, and
    // std::system_error when it cannot be read.
    static std::optional<FixedFileInfo> readFixedFileInfo(int fd);

    bool isPe32Plus() const { return pe32Plus_; }
    uint16_t machine() const { return machine_; }
    uint16_t characteristics() const { return characteristics_; }
    bool isDll() const { return (characteristics_ & 0x2000) != 0; }
    uint32_t timeDateStamp() const { return timeDateStamp_; }
    const std::vector<Section>& sections() const { return sections_; }

    // Every resource leaf in directory order (types, then names, then
    // languages, named entries before numbered ones as stored). Raises
    // PeError when the tree is damaged; a file without resources gives an
    // empty list.
    std::vector<Resource> resources() const;
    // The resources of one type, in directory order.
    std::vector<Resource> resourcesOfType(uint16_t type) const;
    // The first resource of a type and name (any language); nullopt when
    // there is none. Only the directories on the way to it and its data
    // are read.
    std::optional<Resource> resource(uint16_t type, const ResourceId& name) const;

    // The fixed file information of the first version resource; nullopt when
    // the file has none. Raises PeError when the resource is damaged.
    std::optional<FixedFileInfo> fixedFileInfo() const;

    // The bytes at a relative virtual address, checked against the section
    // that holds it and the buffer; raises PeError otherwise.
    std::string_view bytesAt(uint32_t rva, uint32_t size) const;
    // Where in the file `size` bytes at a relative virtual address lie, with
    // the same checks.
    uint64_t fileOffsetOf(uint32_t rva, uint32_t size) const;

    // The bytes parsed; empty for an image read from a file.
    std::string_view buffer() const { return bytes_; }

private:
    static PeImage readHeaders(detail::Source& source);
    std::optional<FixedFileInfo> versionInfo(detail::Source& source) const;

    std::string_view bytes_;
    std::shared_ptr<detail::Source> source_;  // where resources are read from
    uint64_t fileSize_ = 0;
    bool pe32Plus_ = false;
    uint16_t machine_ = 0;
    uint16_t characteristics_ = 0;
    uint32_t timeDateStamp_ = 0;
    uint32_t resourceRva_ = 0;
    uint32_t resourceSize_ = 0;
    std::vector<Section> sections_;
};

// The fixed file information inside the bytes of a version resource
// (VS_VERSIONINFO); nullopt when its value is not one. Raises PeError when
// the resource's own lengths are damaged.
std::optional<FixedFileInfo> parseVersionResource(std::string_view resource);

}  // namespace pe
