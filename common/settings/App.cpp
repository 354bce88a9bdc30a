#include "common/settings/App.h"

#include "fs/program_folder.h"

namespace App {
namespace {

std::optional<std::string>& overriddenPath() {
    static std::optional<std::string> path;
    return path;
}

}  // namespace

std::string Path() {
    if (overriddenPath()) return *overriddenPath();
    return vbfs::suiteText(vbfs::programFolder());
}

void setPath(std::optional<std::string> folder) { overriddenPath() = std::move(folder); }

}  // namespace App
