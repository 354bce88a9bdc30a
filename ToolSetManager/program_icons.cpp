#include "ToolSetManager/program_icons.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "pe/pe_icons.h"
#include "pe/pe_image.h"

namespace {

constexpr int kMostIcons = 1000;

// The program open for reading while `read` looks at its image: only its
// headers and the resources asked for are read, whatever its size. The
// error's text when it cannot be opened or read.
template <class Read>
std::string withImage(const std::string& path, Read read) {
    // Not blocking: a named pipe chosen as a program must not stop the
    // dialog.
    const int fd = ::open(vbfs::nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return "Cannot read " + path + ": " + std::strerror(errno);
    std::string error;
    try {
        read(pe::PeImage::open(fd));
    } catch (const pe::PeError& e) {
        error = e.what();
    } catch (const std::system_error& e) {
        error = "Cannot read " + path + ": " + std::strerror(e.code().value());
    }
    ::close(fd);
    return error;
}

}  // namespace

ProgramIcons::ProgramIcons(const std::string& path) : path_(vbfs::resolveOrJoin(path, ".")) {
    error_ = withImage(path_, [this](const pe::PeImage& image) {
        count_ = static_cast<int>(std::min<std::size_t>(pe::iconGroups(image).size(), kMostIcons));
    });
    if (!error_.empty()) count_ = 0;
}

QImage ProgramIcons::icon(int index) {
    if (index < 0 || index >= count_) return {};
    QImage picture;
    std::string error;
    try {
        error = withImage(path_, [&](const pe::PeImage& image) {
            picture = pe::groupIcon(image, static_cast<std::size_t>(index), 32);
        });
    } catch (const std::exception& e) {
        error = e.what();  // the file changed: fewer icons than counted
    }
    if (!error.empty()) {
        error_ = error;
        return {};
    }
    return picture.size() == QSize(32, 32) ? picture
                                           : picture.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
