#include "pe/pe_icons.h"

#include <QByteArray>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace pe {
namespace {

constexpr std::size_t kGroupHeaderSize = 6;
constexpr std::size_t kGroupEntrySize = 14;
constexpr int kMaxIconSide = 1024;

uint32_t u8(std::string_view d, std::size_t i) { return static_cast<uint8_t>(d[i]); }
uint16_t u16(std::string_view d, std::size_t i) { return static_cast<uint16_t>(u8(d, i) | (u8(d, i + 1) << 8)); }
uint32_t u32(std::string_view d, std::size_t i) { return u16(d, i) | (uint32_t{u16(d, i + 2)} << 16); }

bool isPng(std::string_view data) {
    return data.size() >= 8 && data.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

std::size_t rowBytes(std::size_t width, std::size_t bits) { return ((width * bits + 31) / 32) * 4; }

}  // namespace

std::vector<IconGroup> iconGroups(const PeImage& image) {
    std::vector<IconGroup> groups;
    std::vector<ResourceId> seen;
    for (const Resource& r : image.resourcesOfType(RT_GROUP_ICON)) {
        if (std::find(seen.begin(), seen.end(), r.name) != seen.end()) continue;  // another language of the same icon
        seen.push_back(r.name);
        std::string_view d = r.data;
        const std::size_t at = r.fileOffset;
        if (d.size() < kGroupHeaderSize) throw PeError("an icon group is shorter than its header", at);
        if (u16(d, 2) != 1) throw PeError("an icon group does not hold icons", at);
        std::size_t count = u16(d, 4);
        if (count * kGroupEntrySize > d.size() - kGroupHeaderSize)
            throw PeError("an icon group claims " + std::to_string(count) + " images, more than its bytes hold", at);
        IconGroup g;
        g.name = r.name;
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t e = kGroupHeaderSize + i * kGroupEntrySize;
            IconEntry entry;
            entry.width = u8(d, e) == 0 ? 256 : static_cast<int>(u8(d, e));
            entry.height = u8(d, e + 1) == 0 ? 256 : static_cast<int>(u8(d, e + 1));
            entry.colorCount = static_cast<int>(u8(d, e + 2));
            entry.planes = u16(d, e + 4);
            entry.bitCount = u16(d, e + 6);
            entry.bytes = u32(d, e + 8);
            entry.iconId = u16(d, e + 12);
            g.entries.push_back(entry);
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

QImage decodeIconImage(std::string_view data) {
    if (isPng(data)) {
        QImage png = QImage::fromData(QByteArray(data.data(), static_cast<qsizetype>(data.size())), "PNG");
        if (png.isNull()) throw PeError("an icon image in PNG form cannot be decoded", 0);
        return png.convertToFormat(QImage::Format_ARGB32);
    }
    if (data.size() < 40) throw PeError("an icon image is shorter than its bitmap header", 0);
    uint32_t headerSize = u32(data, 0);
    auto width = static_cast<int32_t>(u32(data, 4));
    auto doubledHeight = static_cast<int32_t>(u32(data, 8));
    uint16_t bits = u16(data, 14);
    uint32_t compression = u32(data, 16);
    uint32_t colorsUsed = u32(data, 32);
    if (headerSize < 40 || headerSize > data.size())
        throw PeError("an icon image has a bitmap header of a wrong size", 0);
    if (width <= 0 || width > kMaxIconSide || doubledHeight <= 0 || doubledHeight / 2 > kMaxIconSide ||
        doubledHeight < 2)
        throw PeError("an icon image has an impossible size", 4);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
        throw PeError("an icon image has " + std::to_string(bits) + " bits per pixel", 14);
    // Icons are plain bitmaps; 32-bit ones sometimes name their (standard)
    // masks, which changes nothing here.
    if (compression != 0 && !(compression == 3 && bits == 32)) throw PeError("an icon image is compressed", 16);

    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(doubledHeight) / 2;
    std::size_t paletteSize = 0;
    if (bits <= 8) {
        paletteSize = colorsUsed == 0 ? (std::size_t{1} << bits) : colorsUsed;
        if (paletteSize > (std::size_t{1} << bits))
            throw PeError("an icon image has more colours than its depth allows", 32);
    }
    std::size_t palette = headerSize + (compression == 3 ? 12 : 0);
    std::size_t pixels = palette + paletteSize * 4;
    std::size_t xorSize = rowBytes(w, bits) * h;
    std::size_t andSize = rowBytes(w, 1) * h;
    bool hasMask = pixels <= data.size() && data.size() - pixels >= xorSize + andSize;
    if (pixels > data.size() || data.size() - pixels < xorSize || (!hasMask && bits != 32))
        throw PeError("an icon image is shorter than its pixels and mask", 0);

    QImage image(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32);
    bool anyAlpha = false;
    for (std::size_t y = 0; y < h; ++y) {
        std::size_t row = pixels + (h - 1 - y) * rowBytes(w, bits);  // bottom-up
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::size_t x = 0; x < w; ++x) {
            QRgb c = 0;
            if (bits == 32) {
                std::size_t p = row + 4 * x;
                c = qRgba(static_cast<int>(u8(data, p + 2)), static_cast<int>(u8(data, p + 1)),
                          static_cast<int>(u8(data, p)), static_cast<int>(u8(data, p + 3)));
                anyAlpha = anyAlpha || qAlpha(c) != 0;
            } else if (bits == 24) {
                std::size_t p = row + 3 * x;
                c = qRgb(static_cast<int>(u8(data, p + 2)), static_cast<int>(u8(data, p + 1)),
                         static_cast<int>(u8(data, p)));
            } else {
                std::size_t bitPos = x * bits;
                uint32_t byte = u8(data, row + bitPos / 8);
                uint32_t index = (byte >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
                if (index >= paletteSize) throw PeError("an icon image uses a colour its palette lacks", row);
                std::size_t p = palette + 4 * index;
                c = qRgb(static_cast<int>(u8(data, p + 2)), static_cast<int>(u8(data, p + 1)),
                         static_cast<int>(u8(data, p)));
            }
            line[x] = c;
        }
    }
    // The mask makes pixels transparent; a 32-bit image with an alpha
    // channel of its own carries its transparency there instead.
    if (hasMask && !(bits == 32 && anyAlpha)) {
        std::size_t mask = pixels + xorSize;
        for (std::size_t y = 0; y < h; ++y) {
            std::size_t row = mask + (h - 1 - y) * rowBytes(w, 1);
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
            for (std::size_t x = 0; x < w; ++x) {
                bool transparent = (u8(data, row + x / 8) >> (7 - x % 8)) & 1;
                line[x] = transparent ? qRgba(0, 0, 0, 0) : (line[x] | 0xFF000000u);
            }
        }
    }
    return image;
}

QImage groupIcon(const PeImage& image, std::size_t index, int preferredSize) {
    std::vector<IconGroup> groups = iconGroups(image);
    if (index >= groups.size())
        throw std::out_of_range("icon " + std::to_string(index) + " of " + std::to_string(groups.size()));
    const IconGroup& g = groups[index];
    const IconEntry* best = nullptr;
    for (const IconEntry& e : g.entries) {
        if (!best) {
            best = &e;
            continue;
        }
        int d = std::abs(e.width - preferredSize), bestD = std::abs(best->width - preferredSize);
        if (d < bestD || (d == bestD && e.bitCount > best->bitCount)) best = &e;
    }
    if (!best) throw PeError("an icon group holds no images", 0);
    const std::optional<Resource> r = image.resource(RT_ICON, ResourceId{best->iconId});
    if (!r) throw PeError("icon image " + std::to_string(best->iconId) + " named by an icon group is missing", 0);
    try {
        return decodeIconImage(r->data);
    } catch (const PeError& e) {
        throw PeError(e.reason(), r->fileOffset + e.offset());
    }
}

}  // namespace pe
