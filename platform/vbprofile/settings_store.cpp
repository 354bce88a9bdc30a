/*
 * Implements the settings calls over one IniDocument per application, in Settings style. Each call
 * loads that application's whole file from the settings folder (readFolderFile with false), reads
 * or edits it, and a changing call writes the full text back with writeFolderFile. Nothing is
 * cached between calls. A failed load makes a call return its default or false without writing, so
 * an unreadable file is never overwritten.
 */
#include "vbprofile/settings_store.h"

#include "vbfs/winpath.h"
#include "vbprofile/folders.h"
#include "vbprofile/ini_document.h"
#include "vbfs/native_path.h"

namespace profile {
namespace {

// An application name becomes a file name: only the characters a file name
// cannot hold are replaced.
std::string fileNameFor(std::string_view application) {
    std::string name(application);
    // Only slash, backslash and NUL become '_', while case and blanks are kept. For example,
    // "../escape/app" becomes ".._escape_app.ini" and stays directly in the folder.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    return name + ".ini";
}

std::optional<IniDocument> load(std::string_view application) {
    auto text = readFolderFile(false, fileNameFor(application));
    // An unreadable file gives no document, so callers fall back to their default or to false
    // instead of replacing it.
    if (!text) return std::nullopt;
    // "\n" is the line end for a new file; the tests expect "[S]\nk=v\n".
    return IniDocument(IniDocument::Style::Settings, *text, "\n");
}

bool store(std::string_view application, const IniDocument& doc) {
    return writeFolderFile(false, fileNameFor(application), doc.text());
}

}  // namespace

std::optional<std::string> settingsFileOf(std::string_view application) {
    const std::optional<std::string> folder = settingsFolder();
    if (!folder) return std::nullopt;
    return fileInFolder(*folder, fileNameFor(application));
}

std::string GetSetting(std::string_view application, std::string_view section, std::string_view key,
                       std::string_view defaultValue) {
    // An empty application name has no file, so the default comes back without touching the disk.
    if (application.empty()) return std::string(defaultValue);
    auto doc = load(application);
    auto v = doc ? doc->value(section, key) : std::nullopt;
    return v ? *v : std::string(defaultValue);
}

bool SaveSetting(std::string_view application, std::string_view section, std::string_view key, std::string_view value) {
    if (application.empty() || section.empty() || key.empty()) return false;
    auto doc = load(application);
    if (!doc) return false;
    doc->setValue(section, key, value);
    return store(application, *doc);
}

SettingPairs GetAllSettings(std::string_view application, std::string_view section) {
    if (application.empty()) return {};
    auto doc = load(application);
    // A missing section, like an unloadable file, gives an empty list.
    return doc ? doc->entries(section) : SettingPairs();
}

bool DeleteSetting(std::string_view application, std::string_view section, std::optional<std::string_view> key) {
    if (application.empty() || section.empty()) return false;
    auto doc = load(application);
    if (!doc) return false;
    // removeKey and removeSection report whether anything was found. The && skips the store when
    // nothing was removed, so the call returns false and leaves the file untouched.
    bool removed = key ? doc->removeKey(section, *key) : doc->removeSection(section);
    return removed && store(application, *doc);
}

}  // namespace profile
