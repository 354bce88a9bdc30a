// Icons inside Windows programs and libraries: the icon groups (RT_GROUP_ICON,
// one per icon as Explorer and ExtractIcon count them) and their images
// (RT_ICON, a device-independent bitmap with its transparency mask, or a PNG).
// Damaged icon data raises PeError like the rest of the reader.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "pe/pe_image.h"

namespace pe {

// One image of a group, as the group's directory describes it.
struct IconEntry {
    int width = 0;  // pixels; 0 in the file means 256
    int height = 0;
    int colorCount = 0;
    int planes = 0;
    int bitCount = 0;
    uint32_t bytes = 0;
    uint16_t iconId = 0;  // name of the RT_ICON resource
};

struct IconGroup {
    ResourceId name;
    std::vector<IconEntry> entries;
};

// The icon groups in resource order (the first language of each). Raises
// PeError when a group directory is damaged.
std::vector<IconGroup> iconGroups(const PeImage& image);

// Decodes the bytes of one RT_ICON resource. Raises PeError when they are
// neither a PNG nor a bitmap of 1, 4, 8, 24 or 32 bits per pixel whose
// palette, pixels and mask fit in the bytes.
QImage decodeIconImage(std::string_view data);

// The image of the group at `index` whose size is nearest to `preferredSize`
// pixels (the deepest colours among equally near ones), decoded. Raises
// PeError when the group or its image is missing or damaged, and
// std::out_of_range for an index past the last group.
QImage groupIcon(const PeImage& image, std::size_t index, int preferredSize = 32);

}  // namespace pe
