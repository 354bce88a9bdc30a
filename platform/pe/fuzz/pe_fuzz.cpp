// The PE reader over any bytes: headers, the resource tree, the version
// resource and every icon group and image, as the version report and the
// icon pickers read them. A damaged file raises PeError; nothing may fail
// in any other way.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "pe/pe_icons.h"
#include "pe/pe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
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
