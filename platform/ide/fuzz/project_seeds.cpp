// Seeds of the project target: the sample project and projects of the
// corpus, each as its project file followed by the component files it
// names (and their binary companions) in the target's input layout.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vbfs/winpath.h"

namespace {

namespace fs = std::filesystem;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The relative file names a project names, as written.
std::vector<std::string> componentNames(const std::string& project) {
    static const char* const keys[] = {"form",         "module",   "class",      "usercontrol", "userdocument",
                                       "propertypage", "designer", "relateddoc", "resfile32"};
    std::vector<std::string> out;
    std::istringstream lines(project);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = lower(line.substr(0, eq));
        if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys)) continue;
        std::string value = line.substr(eq + 1);
        if (std::size_t semi = value.find("; "); semi != std::string::npos) value = value.substr(semi + 2);
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        if (value.empty() || value.find("..") != std::string::npos || value.find(':') != std::string::npos ||
            value.front() == '\\' || value.front() == '/')
            continue;
        out.push_back(value);
    }
    return out;
}

std::string seedOf(const fs::path& projectFile) {
    const std::string project = readAll(projectFile);
    std::string seed = project;
    const std::string folder = projectFile.parent_path().string();
    for (const std::string& name : componentNames(project)) {
        std::optional<std::string> found = vbfs::resolveCaseInsensitive(vbfs::toPosixSeparators(name), folder);
        if (!found) continue;
        seed += '\x1e' + name + '\n' + readAll(*found);
        // The binary companion beside a form or designer file.
        fs::path companion = *found;
        std::string ext = lower(companion.extension().string());
        if (ext.size() == 4) {
            companion.replace_extension(ext.substr(0, 3) + "x");
            std::optional<std::string> other =
                vbfs::resolveCaseInsensitive(companion.filename().string(), companion.parent_path().string());
            if (other && fs::is_regular_file(*other)) {
                std::string written = name.substr(0, name.size() - 1) + "x";
                seed += '\x1e' + written + '\n' + readAll(*other);
            }
        }
    }
    return seed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string out = argv[1];
    int n = 0;
    for (const char* root : {KS_SAMPLES_DIR, KS_CORPUS_DIR "/projects"}) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        std::vector<fs::path> projects;
        for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (lower(it->path().extension().string()) == ".vbp") projects.push_back(it->path());
        std::sort(projects.begin(), projects.end());
        for (const fs::path& p : projects) {
            const std::string seed = seedOf(p);
            if (seed.size() > 400000) continue;  // the fuzzer's inputs stay small
            std::ofstream(out + "/project" + std::to_string(++n), std::ios::binary) << seed;
        }
    }
    return n > 0 ? 0 : 1;
}
