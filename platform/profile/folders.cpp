#include "profile/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "fs/winpath.h"
#include "vbrt/textcase.h"
#include "fs/native_path.h"

namespace profile {
namespace {

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? vbfs::suiteTextFromNative(v) : std::string();
}

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return vbfs::suiteTextFromNative(pw->pw_dir);
    return "/tmp";
}

}  // namespace

std::string settingsFolder() {
    std::string base = environment("XDG_CONFIG_HOME");
    // XDG rules: a relative XDG_CONFIG_HOME is ignored.
    if (base.empty() || base.front() != '/') base = homeFolder() + "/.config";
    return base + "/halvornex";
}

std::string windowsFolder() {
    std::string dir = environment("HALVORNEX_WINDOWS_DIR");
    if (!dir.empty()) return dir;
    return settingsFolder() + "/windows";
}

std::string fileInFolder(const std::string& folder, const std::string& fileName) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(vbfs::nativePath(folder).fsPath(), ec)) {
        std::string name = vbfs::suiteText(entry.path().filename());
        if (vbrt::equalsNoCase(name, fileName)) return folder + "/" + name;
    }
    return folder + "/" + fileName;
}

std::optional<std::string> readProfileText(const std::string& path) {
    if (auto text = vbfs::readFile(path)) return text;
    std::error_code ec;
    if (!std::filesystem::exists(vbfs::nativePath(path).fsPath(), ec) && !ec) return std::string();
    return std::nullopt;
}

}  // namespace profile
