#include "profile/private_profile.h"

#include <filesystem>

#include "fs/atomic_file.h"
#include "fs/winpath.h"
#include "profile/folders.h"
#include "profile/ini_document.h"
#include "fs/native_path.h"

namespace profile {
namespace {

// A name or value from outside (a tool set names the add-in) must not be able
// to write lines of its own into the file.
bool fitsOnOneLine(std::string_view text, std::string_view alsoRefused) {
    return text.find_first_of("\r\n") == std::string_view::npos &&
           (alsoRefused.empty() || text.find_first_of(alsoRefused) == std::string_view::npos);
}

}  // namespace

std::string profileFilePath(std::string_view fileName) {
    if (fileName.find_first_of("/\\") == std::string_view::npos)
        return fileInFolder(windowsFolder(), std::string(fileName));
    return vbfs::resolveOrJoin(fileName, ".");
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::string_view fileName) {
    auto text = vbfs::readFile(profileFilePath(fileName));
    if (!text) return std::string(defaultValue);
    auto v = IniDocument(IniDocument::Style::PrivateProfile, *text, "\r\n").value(section, key);
    return v ? *v : std::string(defaultValue);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view fileName) {
    if (section.empty() || key.empty() || fileName.empty()) return false;
    if (!fitsOnOneLine(section, "]") || !fitsOnOneLine(key, "=") || !fitsOnOneLine(value, "")) return false;
    if (key.front() == '[' || key.front() == ';') return false;
    std::string path = profileFilePath(fileName);
    if (fileName.find_first_of("/\\") == std::string_view::npos) {
        std::error_code ec;
        std::filesystem::create_directories(vbfs::nativePath(windowsFolder()).fsPath(), ec);
    }
    auto text = readProfileText(path);
    if (!text) return false;
    IniDocument doc(IniDocument::Style::PrivateProfile, *text, "\r\n");
    doc.setValue(section, key, value);
    return vbfs::writeFileAtomically(path, doc.text());
}

}  // namespace profile
