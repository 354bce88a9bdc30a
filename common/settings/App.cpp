#include "common/settings/App.h"

#include <unistd.h>

#include <climits>

#include "fs/winpath.h"
#include "fs/native_path.h"

namespace App {
namespace {

std::optional<std::string>& overriddenPath() {
    static std::optional<std::string> path;
    return path;
}

}  // namespace

std::string Path() {
    if (overriddenPath()) return *overriddenPath();
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return ".";
    return vbfs::directoryOf(vbfs::suiteTextFromNative(std::string_view(buffer, static_cast<std::size_t>(n))));
}

void setPath(std::optional<std::string> folder) { overriddenPath() = std::move(folder); }

}  // namespace App
