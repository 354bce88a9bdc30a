/*
 * Reads an executable file into memory, counts its icon groups up to kMostIcons, and keeps the
 * bytes. Each icon is drawn on request at 32 x 32 pixels. Read and parse failures leave their text
 * in error_; a failed parse also leaves no icons.
 */
#include "ToolSetManager/ProgramIcons.h"

#include <algorithm>

#include "fs/winpath.h"
#include "pe/pe_icons.h"
#include "pe/pe_image.h"

namespace {
constexpr int kMostIcons = 1000;
}

ProgramIcons::ProgramIcons(const std::string& path) {
    std::optional<std::string> bytes = vbfs::readFile(vbfs::resolveOrJoin(path, "."));
    if (!bytes) {
        error_ = "Cannot read " + path;
        return;
    }
    bytes_ = std::move(*bytes);
    try {
        pe::PeImage image = pe::PeImage::parse(bytes_);
        // Only the first 1000 groups can be asked for, even if the file holds more.
        count_ = static_cast<int>(std::min<std::size_t>(pe::iconGroups(image).size(), kMostIcons));
    } catch (const pe::PeError& e) {
        error_ = e.what();
        count_ = 0;
    }
}

QImage ProgramIcons::icon(int index) {
    if (index < 0 || index >= count_) return {};
    try {
        // The image is parsed again from the kept bytes on every call.
        pe::PeImage image = pe::PeImage::parse(bytes_);
        QImage picture = pe::groupIcon(image, static_cast<std::size_t>(index), 32);
        // Icons that are not 32 x 32 are stretched to exactly that size, ignoring their aspect
        // ratio.
        return picture.size() == QSize(32, 32)
                   ? picture
                   : picture.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } catch (const std::exception& e) {
        error_ = e.what();
        return {};
    }
}
