// The PE reader over any bytes: headers, the resource tree, the version
// resource and every icon group and image, as the version report and the
// icon pickers read them. A damaged file raises PeError; nothing may fail
// in any other way. The version and the icons read from a file a piece at a
// time must be what the bytes in memory give.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pe/pe_icons.h"
#include "pe/pe_image.h"

namespace {

// What a reading of the version gave: the fields, or the error's text.
template <typename Read>
std::string outcome(Read read) {
    try {
        const std::optional<pe::FixedFileInfo> info = read();
        if (!info) return "none";
        return std::to_string(info->fileVersionMS) + "." + std::to_string(info->fileVersionLS) + "." +
               std::to_string(info->fileFlags) + "." + std::to_string(info->fileFlagsMask);
    } catch (const pe::PeError& e) {
        return e.what();
    }
}

// What the icon pickers read: the count of icon groups and each group's
// image size, or the error's text.
std::string icons(const pe::PeImage& image) {
    std::string out;
    try {
        const auto groups = pe::iconGroups(image);
        out = std::to_string(groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            try {
                const QImage picture = pe::groupIcon(image, i, 32);
                out += " " + std::to_string(picture.width()) + "x" + std::to_string(picture.height());
            } catch (const pe::PeError& e) {
                out += std::string(" ") + e.what();
            }
        }
    } catch (const pe::PeError& e) {
        out = e.what();
    }
    return out;
}

void compareWithTheFile(std::string_view bytes) {
    static const int fd = ::memfd_create("pe_fuzz", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0) return;
    if (!bytes.empty() && ::pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return;
    const std::string fromBuffer = outcome([&] { return pe::PeImage::parse(bytes).fixedFileInfo(); });
    const std::string fromFile = outcome([&] { return pe::PeImage::readFixedFileInfo(fd); });
    if (fromBuffer != fromFile) std::abort();
    // The icons read from the file a piece at a time are those in memory
    // (the input is far below the most a file is read for).
    std::string iconsInMemory, iconsInFile;
    try {
        iconsInMemory = icons(pe::PeImage::parse(bytes));
    } catch (const pe::PeError& e) {
        iconsInMemory = e.what();
    }
    try {
        iconsInFile = icons(pe::PeImage::open(fd));
    } catch (const pe::PeError& e) {
        iconsInFile = e.what();
    }
    if (iconsInMemory != iconsInFile) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    compareWithTheFile(bytes);
    try {
        const pe::PeImage image = pe::PeImage::parse(bytes);
        for (const pe::Resource& r : image.resources()) {
            try {
                if (r.type == pe::ResourceId(uint16_t{pe::RT_ICON})) pe::decodeIconImage(r.data);
                if (r.type == pe::ResourceId(uint16_t{pe::RT_VERSION})) pe::parseVersionResource(r.data);
            } catch (const pe::PeError&) {
            }
        }
        try {
            image.fixedFileInfo();
        } catch (const pe::PeError&) {
        }
        const auto groups = pe::iconGroups(image);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            try {
                pe::groupIcon(image, i, 16);
                pe::groupIcon(image, i, 48);
            } catch (const pe::PeError&) {
            }
        }
    } catch (const pe::PeError&) {
    }
    return 0;
}
