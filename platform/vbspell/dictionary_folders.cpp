#include "vbspell/dictionary_folders.h"
#include "vbfs/native_path.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace spell {

namespace {

std::string environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? vbfs::suiteTextFromNative(v) : std::string();
}

void appendList(std::vector<std::string>& folders, const std::string& list, const std::string& suffix) {
    std::stringstream parts(list);
    std::string part;
    while (std::getline(parts, part, ':'))
        if (!part.empty() && part.front() == '/') folders.push_back(part + suffix);
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(vbfs::nativePath(path).fsPath(), ec);
}

}  // namespace

std::vector<std::string> dictionaryFolders() {
    std::vector<std::string> folders;
    appendList(folders, environment("DICPATH"), "");
    std::string dataHome = environment("XDG_DATA_HOME");
    if (dataHome.empty() || dataHome.front() != '/') {
        const std::string home = environment("HOME");
        dataHome = home.empty() ? std::string() : home + "/.local/share";
    }
    if (!dataHome.empty()) folders.push_back(dataHome + "/hunspell");
    std::string dataDirs = environment("XDG_DATA_DIRS");
    if (dataDirs.empty()) dataDirs = "/usr/local/share:/usr/share";
    appendList(folders, dataDirs, "/hunspell");
    folders.push_back("/usr/share/myspell");
    folders.push_back("/usr/share/myspell/dicts");
    return folders;
}

std::optional<DictionaryFiles> findDictionary(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return std::nullopt;
    auto filesOf = [](std::string base) -> std::optional<DictionaryFiles> {
        DictionaryFiles files{base + ".aff", base + ".dic"};
        if (isFile(files.affix) && isFile(files.words)) return files;
        return std::nullopt;
    };
    if (nameOrPath.find('/') != std::string::npos) {
        std::string base = nameOrPath;
        const std::filesystem::path p(nameOrPath);
        if (p.extension() == ".dic" || p.extension() == ".aff") base.resize(base.size() - 4);
        return filesOf(base);
    }
    for (const std::string& folder : dictionaryFolders())
        if (auto files = filesOf(folder + "/" + nameOrPath)) return files;
    return std::nullopt;
}

}  // namespace spell
