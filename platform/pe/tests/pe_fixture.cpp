#include "pe/tests/pe_fixture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace pe::test {
namespace {

void put16(std::string& s, std::size_t at, uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::size_t at, uint32_t v) {
    put16(s, at, v & 0xFFFF);
    put16(s, at + 2, v >> 16);
}
void append16(std::string& s, uint32_t v) {
    s.append(2, '\0');
    put16(s, s.size() - 2, v);
}
void append32(std::string& s, uint32_t v) {
    s.append(4, '\0');
    put32(s, s.size() - 4, v);
}
void align(std::string& s, std::size_t to) {
    while (s.size() % to) s.push_back('\0');
}

constexpr uint32_t kSectionRva = 0x1000;
constexpr uint32_t kFileAlignment = 0x200;

// Resource tree: named entries first (in the order given), then numbered
// ones in ascending order, as linkers write them.
bool entryBefore(const ResourceId& a, const ResourceId& b) {
    if (a.index() != b.index()) return a.index() == 1;  // names first
    if (a.index() == 0) return std::get<uint16_t>(a) < std::get<uint16_t>(b);
    return false;
}

struct Dir {
    bool holdsLeaves = false;                                  // a name's directory of languages
    std::vector<std::pair<ResourceId, std::size_t>> children;  // id, index into dirs or leaves
};

std::string buildTree(const std::vector<FixtureResource>& resources) {
    // Group the resources into type -> name -> language.
    std::vector<ResourceId> types;
    for (const auto& r : resources)
        if (std::find(types.begin(), types.end(), r.type) == types.end()) types.push_back(r.type);
    std::stable_sort(types.begin(), types.end(), entryBefore);

    std::vector<Dir> dirs(1);
    std::vector<const FixtureResource*> leaves;
    for (const ResourceId& type : types) {
        std::vector<ResourceId> names;
        for (const auto& r : resources)
            if (r.type == type && std::find(names.begin(), names.end(), r.name) == names.end()) names.push_back(r.name);
        std::stable_sort(names.begin(), names.end(), entryBefore);
        std::size_t typeDir = dirs.size();
        dirs.emplace_back();
        dirs[0].children.push_back({type, typeDir});
        for (const ResourceId& name : names) {
            std::size_t nameDir = dirs.size();
            dirs.push_back(Dir{true, {}});
            dirs[typeDir].children.push_back({name, nameDir});
            for (const auto& r : resources)
                if (r.type == type && r.name == name) {
                    dirs[nameDir].children.emplace_back(r.language, leaves.size());
                    leaves.push_back(&r);
                }
        }
    }
    std::vector<std::size_t> dirOffset(dirs.size());
    std::size_t at = 0;
    for (std::size_t d = 0; d < dirs.size(); ++d) {
        dirOffset[d] = at;
        at += 16 + 8 * dirs[d].children.size();
    }
    std::size_t dataEntries = at;
    at += 16 * leaves.size();
    // Names of named entries.
    std::map<std::string, std::size_t> nameOffset;
    std::string names;
    for (const Dir& d : dirs)
        for (const auto& c : d.children)
            if (c.first.index() == 1 && !nameOffset.count(std::get<std::string>(c.first))) {
                const std::string& n = std::get<std::string>(c.first);
                nameOffset[n] = at + names.size();
                append16(names, static_cast<uint32_t>(n.size()));
                for (char ch : n) append16(names, static_cast<uint8_t>(ch));
            }
    at += names.size();
    at = (at + 3) & ~std::size_t{3};
    std::vector<std::size_t> dataOffset;
    for (const FixtureResource* r : leaves) {
        dataOffset.push_back(at);
        at += (r->data.size() + 3) & ~std::size_t{3};
    }

    std::string tree(at, '\0');
    for (std::size_t d = 0; d < dirs.size(); ++d) {
        std::size_t o = dirOffset[d];
        std::size_t named = std::count_if(dirs[d].children.begin(), dirs[d].children.end(),
                                          [](const auto& c) { return c.first.index() == 1; });
        put16(tree, o + 12, static_cast<uint32_t>(named));
        put16(tree, o + 14, static_cast<uint32_t>(dirs[d].children.size() - named));
        for (std::size_t i = 0; i < dirs[d].children.size(); ++i) {
            const auto& [id, target] = dirs[d].children[i];
            std::size_t e = o + 16 + 8 * i;
            put32(tree, e,
                  id.index() == 1 ? (0x80000000u | static_cast<uint32_t>(nameOffset[std::get<std::string>(id)]))
                                  : std::get<uint16_t>(id));
            put32(tree, e + 4,
                  dirs[d].holdsLeaves ? static_cast<uint32_t>(dataEntries + 16 * target)
                                      : (0x80000000u | static_cast<uint32_t>(dirOffset[target])));
        }
    }
    for (std::size_t i = 0; i < leaves.size(); ++i) {
        std::size_t e = dataEntries + 16 * i;
        put32(tree, e, static_cast<uint32_t>(kSectionRva + dataOffset[i]));
        put32(tree, e + 4, static_cast<uint32_t>(leaves[i]->data.size()));
        put32(tree, e + 8, 1252);
        std::copy(leaves[i]->data.begin(), leaves[i]->data.end(),
                  tree.begin() + static_cast<std::ptrdiff_t>(dataOffset[i]));
    }
    std::copy(names.begin(), names.end(), tree.begin() + static_cast<std::ptrdiff_t>(dataEntries + 16 * leaves.size()));
    return tree;
}

}  // namespace

BuiltPe buildPe(const FixtureSpec& spec) {
    BuiltPe out;
    std::string& f = out.bytes;
    f.assign(64, '\0');
    f[0] = 'M';
    f[1] = 'Z';
    put32(f, 0x3C, 64);
    out.peHeaderOffset = f.size();
    f.append("PE\0\0", 4);
    std::size_t coff = f.size();
    f.append(20, '\0');
    put16(f, coff, spec.pe32Plus ? 0x8664 : 0x14C);
    put16(f, coff + 2, 1);
    put32(f, coff + 4, 0x3A000000);
    uint32_t optionalSize = spec.pe32Plus ? 240 : 224;
    put16(f, coff + 16, optionalSize);
    put16(f, coff + 18, 0x0102 | (spec.dll ? 0x2000 : 0) | (spec.pe32Plus ? 0x20 : 0));
    out.optionalHeaderOffset = f.size();
    std::size_t opt = f.size();
    f.append(optionalSize, '\0');
    put16(f, opt, spec.pe32Plus ? 0x20B : 0x10B);
    std::size_t countField = spec.pe32Plus ? 108 : 92;
    put32(f, opt + 32, 0x1000);          // section alignment
    put32(f, opt + 36, kFileAlignment);  // file alignment
    put32(f, opt + countField, 16);
    std::string tree = buildTree(spec.resources);
    std::size_t dirs = opt + countField + 4;
    if (!spec.resources.empty()) {
        put32(f, dirs + 2 * 8, kSectionRva);
        put32(f, dirs + 2 * 8 + 4, static_cast<uint32_t>(tree.size()));
    }
    out.sectionTableOffset = f.size();
    std::size_t sec = f.size();
    f.append(40, '\0');
    std::copy_n(".rsrc", 5, f.begin() + static_cast<std::ptrdiff_t>(sec));
    uint32_t rawSize = static_cast<uint32_t>((tree.size() + kFileAlignment - 1) / kFileAlignment * kFileAlignment);
    put32(f, sec + 8, static_cast<uint32_t>(tree.size()));
    put32(f, sec + 12, kSectionRva);
    put32(f, sec + 16, rawSize);
    put32(f, sec + 20, kFileAlignment);
    put32(f, sec + 36, 0x40000040);
    f.resize(kFileAlignment, '\0');
    out.resourceOffset = f.size();
    out.resourceRva = kSectionRva;
    f += tree;
    f.resize(kFileAlignment + rawSize, '\0');
    return out;
}

std::string versionResource(const FixedFileInfo& info) {
    std::string r;
    append16(r, 0);  // length, patched below
    append16(r, FixedFileInfo::kSize);
    append16(r, 0);  // binary value
    for (char c : std::string("VS_VERSION_INFO")) append16(r, static_cast<uint8_t>(c));
    append16(r, 0);
    align(r, 4);
    for (uint32_t v : {info.signature, info.structVersion, info.fileVersionMS, info.fileVersionLS,
                       info.productVersionMS, info.productVersionLS, info.fileFlagsMask, info.fileFlags, info.fileOS,
                       info.fileType, info.fileSubtype, info.fileDateMS, info.fileDateLS})
        append32(r, v);
    put16(r, 0, static_cast<uint32_t>(r.size()));
    return r;
}

std::string iconImageResource(const QImage& source, int bitCount) {
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    std::string r;
    append32(r, 40);
    append32(r, static_cast<uint32_t>(w));
    append32(r, static_cast<uint32_t>(2 * h));
    append16(r, 1);
    append16(r, static_cast<uint32_t>(bitCount));
    append32(r, 0);
    append32(r, 0);
    append32(r, 0);
    append32(r, 0);
    append32(r, 0);
    append32(r, 0);
    std::vector<QRgb> palette;
    if (bitCount == 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                QRgb c = image.pixel(x, y) | 0xFF000000u;
                if (std::find(palette.begin(), palette.end(), c) == palette.end() && palette.size() < 16)
                    palette.push_back(c);
            }
        palette.resize(16, 0xFF000000u);
        for (QRgb c : palette) {
            r.push_back(static_cast<char>(qBlue(c)));
            r.push_back(static_cast<char>(qGreen(c)));
            r.push_back(static_cast<char>(qRed(c)));
            r.push_back('\0');
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        if (bitCount == 32) {
            for (int x = 0; x < w; ++x) {
                QRgb c = image.pixel(x, y);
                row += {static_cast<char>(qBlue(c)), static_cast<char>(qGreen(c)), static_cast<char>(qRed(c)),
                        static_cast<char>(qAlpha(c))};
            }
        } else {
            for (int x = 0; x < w; x += 2) {
                auto index = [&](int px) {
                    if (px >= w) return 0;
                    auto it = std::find(palette.begin(), palette.end(), image.pixel(px, y) | 0xFF000000u);
                    return it == palette.end() ? 0 : static_cast<int>(it - palette.begin());
                };
                row.push_back(static_cast<char>((index(x) << 4) | index(x + 1)));
            }
        }
        align(row, 4);
        r += row;
    }
    for (int y = h - 1; y >= 0; --y) {
        std::string row((w + 7) / 8, '\0');
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) == 0) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        align(row, 4);
        r += row;
    }
    return r;
}

std::string groupIconResource(const std::vector<IconEntry>& entries) {
    std::string r;
    append16(r, 0);
    append16(r, 1);
    append16(r, static_cast<uint32_t>(entries.size()));
    for (const IconEntry& e : entries) {
        r.push_back(static_cast<char>(e.width >= 256 ? 0 : e.width));
        r.push_back(static_cast<char>(e.height >= 256 ? 0 : e.height));
        r.push_back(static_cast<char>(e.colorCount));
        r.push_back('\0');
        append16(r, static_cast<uint32_t>(e.planes));
        append16(r, static_cast<uint32_t>(e.bitCount));
        append32(r, e.bytes);
        append16(r, e.iconId);
    }
    return r;
}

std::string programWithVersion(const FixedFileInfo& info, const std::vector<QImage>& icons, bool pe32Plus) {
    FixtureSpec spec;
    spec.pe32Plus = pe32Plus;
    spec.resources.push_back({uint16_t{RT_VERSION}, uint16_t{1}, 1033, versionResource(info)});
    for (std::size_t i = 0; i < icons.size(); ++i) {
        auto id = static_cast<uint16_t>(i + 1);
        std::string bits = iconImageResource(icons[i]);
        spec.resources.push_back({uint16_t{RT_ICON}, id, 1033, bits});
        IconEntry e{icons[i].width(), icons[i].height(), 0, 1, 32, static_cast<uint32_t>(bits.size()), id};
        spec.resources.push_back({uint16_t{RT_GROUP_ICON}, id, 1033, groupIconResource({e})});
    }
    return buildPe(spec).bytes;
}

bool writeProgramWithHole(const std::string& path, const FixedFileInfo& info, uint32_t sectionOffset) {
    FixtureSpec spec;
    spec.resources.push_back({uint16_t{RT_VERSION}, uint16_t{1}, 1033, versionResource(info)});
    const BuiltPe built = buildPe(spec);
    std::string headers = built.bytes.substr(0, built.resourceOffset);
    const std::string section = built.bytes.substr(built.resourceOffset);
    put32(headers, built.sectionTableOffset + 20, sectionOffset);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written =
        ::write(fd, headers.data(), headers.size()) == static_cast<ssize_t>(headers.size()) &&
        ::pwrite(fd, section.data(), section.size(), sectionOffset) == static_cast<ssize_t>(section.size());
    return ::close(fd) == 0 && written;
}

QImage solidIcon(int side, QRgb colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    return image;
}

FixedFileInfo fileInfo(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint32_t flags) {
    FixedFileInfo info;
    info.fileVersionMS = info.productVersionMS = (uint32_t{a} << 16) | b;
    info.fileVersionLS = info.productVersionLS = (uint32_t{c} << 16) | d;
    info.fileFlags = flags;
    return info;
}

}  // namespace pe::test
