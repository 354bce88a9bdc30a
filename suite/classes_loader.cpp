// Loads the suite's classes beside the program when a macro first needs
// one. No Qt here: a macro that creates none of them never loads it.
#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "automation/error.h"
#include "automation/registry.h"
#include "suite/classes_module.h"

namespace suite {

namespace {

constexpr int kCannotCreateObject = 429;

// The folder of the running program; the library is looked for there and
// nowhere else.
std::string programFolder() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return ".";
    path.resize(static_cast<std::size_t>(n));
    return path.substr(0, path.find_last_of('/'));
}

[[noreturn]] void cannotLoad(const std::string& reason) {
    automation::raise(kCannotCreateObject, "",
                      std::string("The suite's classes cannot be loaded (") + kClassesModule + "): " + reason);
}

}  // namespace

void loadClassesOnFirstNeed(const char* program, bool hasScreen) {
    automation::Registry::instance().setLoader([program = std::string(program), hasScreen] {
        const std::string path = programFolder() + "/" + kClassesModule;
        // Kept for the process's life: the classes' objects live in it.
        void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) cannotLoad(::dlerror());
        auto setUp = reinterpret_cast<SetUpClasses>(::dlsym(library, kClassesModuleEntry));
        if (!setUp) cannotLoad(::dlerror());
        setUp(program.c_str(), hasScreen);
    });
}

}  // namespace suite
