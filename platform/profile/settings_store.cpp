#include "profile/settings_store.h"

#include <filesystem>

#include "fs/atomic_file.h"
#include "fs/winpath.h"
#include "profile/folders.h"
#include "profile/ini_document.h"
#include "fs/native_path.h"

namespace profile {
namespace {

// An application name becomes a file name: only the characters a file name
// cannot hold are replaced.
std::string fileNameFor(std::string_view application) {
    std::string name(application);
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    return name + ".ini";
}

std::optional<IniDocument> load(const std::string& path) {
    auto text = readProfileText(path);
    if (!text) return std::nullopt;
    return IniDocument(IniDocument::Style::Settings, *text, "\n");
}

bool store(const std::string& path, const IniDocument& doc) {
    std::error_code ec;
    std::filesystem::create_directories(vbfs::nativePath(vbfs::directoryOf(path)).fsPath(), ec);
    return vbfs::writeFileAtomically(path, doc.text());
}

}  // namespace

std::string settingsFileOf(std::string_view application) {
    return fileInFolder(settingsFolder(), fileNameFor(application));
}

std::string GetSetting(std::string_view application, std::string_view section, std::string_view key,
                       std::string_view defaultValue) {
    if (application.empty()) return std::string(defaultValue);
    auto doc = load(settingsFileOf(application));
    auto v = doc ? doc->value(section, key) : std::nullopt;
    return v ? *v : std::string(defaultValue);
}

bool SaveSetting(std::string_view application, std::string_view section, std::string_view key, std::string_view value) {
    if (application.empty() || section.empty() || key.empty()) return false;
    std::string path = settingsFileOf(application);
    auto doc = load(path);
    if (!doc) return false;
    doc->setValue(section, key, value);
    return store(path, *doc);
}

SettingPairs GetAllSettings(std::string_view application, std::string_view section) {
    if (application.empty()) return {};
    auto doc = load(settingsFileOf(application));
    return doc ? doc->entries(section) : SettingPairs();
}

bool DeleteSetting(std::string_view application, std::string_view section, std::optional<std::string_view> key) {
    if (application.empty() || section.empty()) return false;
    std::string path = settingsFileOf(application);
    auto doc = load(path);
    if (!doc) return false;
    bool removed = key ? doc->removeKey(section, *key) : doc->removeSection(section);
    return removed && store(path, *doc);
}

}  // namespace profile
