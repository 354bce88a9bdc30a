#include "fs/program_folder.h"

#include <dlfcn.h>
#include <link.h>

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

NativePath programFolder() {
    static const NativePath folder = [] {
        std::error_code ec;
        const std::filesystem::path file = std::filesystem::canonical(loadedFrom(), ec);
        return ec ? NativePath::fromNative(std::string(".")) : NativePath::fromNative(file.parent_path());
    }();
    return folder;
}

}  // namespace vbfs
