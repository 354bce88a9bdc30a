// The project file (".vbp") reader over any bytes, opened from a folder of
// its own as the IDE opens it: an unchanged project must give back its
// bytes, and a file that is no project fails with a Basic error.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "automation/error.h"
#include "ide/environment.h"
#include "ide/model.h"

namespace {
std::string folderPath, projectPath;
void removeFolder() {
    std::error_code ec;
    std::filesystem::remove_all(folderPath, ec);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/project_fuzz_XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    folderPath = folder;
    projectPath = folderPath + "/Project1.vbp";
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!(std::ofstream(projectPath, std::ios::binary | std::ios::trunc) << bytes)) std::abort();
    auto vbe = ide::VBE::create();
    try {
        auto project = vbe->VBProjects()->AddFromFile(projectPath);
        if (project->fileBytes() != bytes) std::abort();
    } catch (const automation::Error&) {
    }
    return 0;
}
