// Builds Windows programs and libraries in memory from the PE layout, so
// that tests here and in the programs that read executables have fixtures
// without binaries copied from anywhere: DOS stub header, PE header, one
// ".rsrc" section with a resource tree, version resources and icons.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "pe/pe_icons.h"
#include "pe/pe_image.h"

namespace pe::test {

struct FixtureResource {
    ResourceId type;
    ResourceId name;
    uint16_t language = 1033;
    std::string data;
};

struct FixtureSpec {
    bool pe32Plus = false;
    bool dll = false;
    std::vector<FixtureResource> resources;
};

struct BuiltPe {
    std::string bytes;
    std::size_t peHeaderOffset = 0;  // "PE\0\0"
    std::size_t optionalHeaderOffset = 0;
    std::size_t sectionTableOffset = 0;
    std::size_t resourceOffset = 0;  // file offset of the resource tree
    uint32_t resourceRva = 0;
};

BuiltPe buildPe(const FixtureSpec& spec);

// The bytes of a VS_VERSIONINFO resource holding `info`, with an empty
// StringFileInfo-less body as small tools write it.
std::string versionResource(const FixedFileInfo& info);

// An RT_ICON resource: the image as a bottom-up bitmap of `bitCount` bits
// (32, or 4 with a 16-colour palette taken from the image's first colours)
// with its AND mask from the alpha channel.
std::string iconImageResource(const QImage& image, int bitCount = 32);
// An RT_GROUP_ICON directory naming icon resources by id.
std::string groupIconResource(const std::vector<IconEntry>& entries);

// A program with a version resource and, for each image, a group of one
// icon (ids from 1).
std::string programWithVersion(const FixedFileInfo& info, const std::vector<QImage>& icons = {}, bool pe32Plus = false);

// Writes a program with `info` as its version to `path`, its resource
// section `sectionOffset` bytes into the file behind a hole, which takes no
// room where the file system keeps files sparse. False when it cannot.
bool writeProgramWithHole(const std::string& path, const FixedFileInfo& info, uint32_t sectionOffset);

// A square image of one colour with a transparent corner pixel.
QImage solidIcon(int side, QRgb colour);

// Fixed file information with the given file version ("1.2.3.4" as parts)
// and flags.
FixedFileInfo fileInfo(uint16_t a, uint16_t b, uint16_t c, uint16_t d, uint32_t flags = 0);

}  // namespace pe::test
