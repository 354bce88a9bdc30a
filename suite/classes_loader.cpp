// Loads the suite's classes beside the program when a macro first needs
// one. No Qt here: a macro that creates none of them never loads it.
#include <dlfcn.h>

#include <optional>
#include <string>

#include "automation/error.h"
#include "automation/registry.h"
#include "vbfs/program_folder.h"
#include "suite/classes_module.h"

namespace suite {

namespace {

constexpr int kCannotCreateObject = 429;

[[noreturn]] void cannotLoad(const std::string& reason) {
    automation::raise(kCannotCreateObject, "",
                      std::string("The suite's classes cannot be loaded (") + kClassesModule + "): " + reason);
}

}  // namespace

void keepProgramFolder() { vbfs::programFolder(); }

void loadClassesOnFirstNeed(const char* program, bool hasScreen) {
    automation::Registry::instance().setLoader([program = std::string(program), hasScreen] {
        // Looked for in the program folder and nowhere else; kept for the
        // process's life: the classes' objects live in it.
        const std::optional<vbfs::NativePath> folder = vbfs::programFolder();
        if (!folder) cannotLoad(vbfs::programFolderUnknown());
        const vbfs::NativePath path = *folder / kClassesModule;
        void* library = ::dlopen(path.fsPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) cannotLoad(::dlerror());
        auto setUp = reinterpret_cast<SetUpClasses>(::dlsym(library, kClassesModuleEntry));
        if (!setUp) cannotLoad(::dlerror());
        setUp(program.c_str(), hasScreen);
    });
}

}  // namespace suite
