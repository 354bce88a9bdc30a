#include "vbfs/program_folder.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <system_error>

namespace vbfs {

namespace {

// The file this code was loaded from: a shared library by the name the
// loader found it under, the program itself through /proc (the loader
// knows the program only by the argv[0] it was started with).
std::filesystem::path loadedFrom() {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&programFolder), &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) != 0 &&
        map && map->l_name && map->l_name[0] != '\0')
        return map->l_name;
    return "/proc/self/exe";
}

}  // namespace

std::optional<NativePath> programFolder() {
    static const std::optional<NativePath> folder = []() -> std::optional<NativePath> {
        const std::filesystem::path from = loadedFrom();
        std::error_code ec;
        const std::filesystem::path file = std::filesystem::canonical(from, ec);
        if (ec) return std::nullopt;
        // The name /proc gives a deleted program ("... (deleted)") may be
        // another file's: the file found must be the one running.
        struct stat running {
        }, found{};
        if (::stat(from.c_str(), &running) != 0 || ::stat(file.c_str(), &found) != 0 ||
            running.st_dev != found.st_dev || running.st_ino != found.st_ino)
            return std::nullopt;
        return NativePath::fromNative(file.parent_path());
    }();
    return folder;
}

std::string programFolderUnknown() {
    return "The program's own folder cannot be found: its file was removed or replaced while it ran. "
           "Start the program again.";
}

}  // namespace vbfs
