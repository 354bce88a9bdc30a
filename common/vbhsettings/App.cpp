#include "common/vbhsettings/App.h"

#include "vbfs/program_folder.h"

namespace App {
namespace {

std::optional<std::string>& overriddenPath() {
    static std::optional<std::string> path;
    return path;
}

}  // namespace

std::string Path() {
    if (overriddenPath()) return *overriddenPath();
    const std::optional<vbfs::NativePath> folder = vbfs::programFolder();
    return folder ? vbfs::suiteText(*folder) : std::string();
}

void setPath(std::optional<std::string> folder) { overriddenPath() = std::move(folder); }

}  // namespace App
