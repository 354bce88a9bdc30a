// A project as the IDE opens it, over any bytes: the project file (".vbp")
// and the component files it names, written into a folder of its own and
// opened from there. The input is the project file, then each further file
// as a record separator (0x1E), its relative path, a line end and its
// bytes. A file that is no project fails with a Basic error; a project that
// opens gives back the bytes of every unchanged file it read, says what it
// could not read whole of a line the file has and logs each such file, its
// code maps are in order, and each form description reads into the designer and
// writes back the same.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "automation/error.h"
#include "vbfs/winpath.h"
#include "tools/fuzz/fuzz_folder.h"
#include "ide/designer.h"
#include "ide/environment.h"
#include "ide/form_text.h"
#include "ide/model.h"

namespace {

namespace fs = std::filesystem;
std::string folderPath;

// A relative path inside the folder, or "" for a name that would leave it.
std::string safeName(std::string_view name) {
    std::string out;
    for (char c : name) out += c == '\\' ? '/' : c;
    if (out.empty() || out.size() > 100 || out.front() == '/') return {};
    for (const auto& part : fs::path(out))
        if (part == ".." || part == "." || part.empty()) return {};
    for (unsigned char c : out)
        if (c < 0x20 || c == ':') return {};
    return out;
}

void writeFile(const std::string& name, std::string_view bytes) {
    fs::path path = fs::path(folderPath) / name;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (fs::is_directory(path, ec)) return;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void checkComponent(const ide::VBComponent& c) {
    if (!c.missingFile().empty()) return;
    const std::string file = c.FileNames(1);
    if (c.Type() == ide::vbext_ct_ResFile || c.Type() == ide::vbext_ct_RelatedDocument) return;
    if (std::optional<std::string> read = vbfs::readFile(file); read) {
        if (c.fileBytes() != *read) std::abort();
        // What is said to be damaged is said of a line the file has.
        const std::size_t lines = ide::rawLines(*read).size();
        for (const auto& d : c.loadDamage())
            if (d.line < 1 || static_cast<std::size_t>(d.line) > lines || d.reason.empty()) std::abort();
    }
    if (c.FileCount() == 2)
        if (std::optional<std::string> read = vbfs::readFile(c.FileNames(2)); read && c.binaryBytes() != *read)
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static fuzzing::FuzzFolder folder("project_fuzz");
    folderPath = folder.path();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folderPath, ec)) fs::remove_all(entry.path(), ec);
    std::size_t end = input.find('\x1e');
    const std::string projectBytes(input.substr(0, end));
    const std::string projectPath = folderPath + "/Project1.vbp";
    while (end != std::string_view::npos) {
        std::size_t start = end + 1;
        end = input.find('\x1e', start);
        std::string_view part = input.substr(start, end == std::string_view::npos ? end : end - start);
        std::size_t line = part.find('\n');
        if (line == std::string_view::npos) continue;
        std::string name = safeName(part.substr(0, line));
        if (!name.empty() && name != "Project1.vbp") writeFile(name, part.substr(line + 1));
    }
    writeFile("Project1.vbp", projectBytes);

    auto vbe = ide::VBE::create();
    std::shared_ptr<ide::VBProject> project;
    try {
        project = vbe->VBProjects()->AddFromFile(projectPath);
    } catch (const automation::Error&) {
        return 0;
    }
    if (project->fileBytes() != projectBytes) std::abort();
    if (project->loadProblems().empty() != (project->loadLog().find("\r\n\r\n") == std::string::npos)) std::abort();
    for (const auto& c : project->VBComponents()->items()) {
        checkComponent(*c);
        if (!c->missingFile().empty() || c->Type() == ide::vbext_ct_ResFile ||
            c->Type() == ide::vbext_ct_RelatedDocument)
            continue;
        try {
            const ide::CodeMap& map = c->CodeModule()->map();
            int next = map.countOfDeclarationLines + 1;
            for (const auto& proc : map.procs) {
                if (proc.startLine > proc.bodyLine || proc.startLine > next) std::abort();
                next = proc.rangeEnd + 1;
            }
            const std::string& block = c->source().formBlock();
            if (!block.empty() && c->Type() != ide::vbext_ct_ClassModule)
                if (auto designer = c->Designer()) {
                    // What the designer read it writes back as read.
                    const std::string written = ide::writeFormBlock(*designer->formControl()->node());
                    auto again = ide::parseFormBlock(written);
                    if (!again || ide::writeFormBlock(*again) != written) std::abort();
                    for (const auto& control : designer->controls()) control->ClassName();
                }
        } catch (const automation::Error&) {
        }
    }
    return 0;
}
