/*
 * Reads and writes private profile files. A name with no slash or backslash goes to the
 * Windows-folder helpers (readFolderFile and writeFolderFile with true); any other name goes
 * through vbfs::resolveOrJoin with "." and is read or written at that path. Reading parses the
 * whole text with IniDocument in PrivateProfile style. Writing first refuses anything that would
 * not stay on one line, then reads the file, edits it with setValue and writes the whole text
 * back, so a refusal or failed read never touches the file.
 */
#include "vbprofile/private_profile.h"

#include "vbfs/atomic_file.h"
#include "vbfs/winpath.h"
#include "vbprofile/folders.h"
#include "vbprofile/ini_document.h"
#include "vbfs/native_path.h"

namespace profile {
namespace {

// A name or value from outside (a tool set names the add-in) must not be able
// to write lines of its own into the file.
bool fitsOnOneLine(std::string_view text, std::string_view alsoRefused) {
    // True only when the text has no CR or LF and none of the characters in alsoRefused; an empty
    // alsoRefused adds no further check. For example, fitsOnOneLine("a=b", "=") is false.
    return text.find_first_of("\r\n") == std::string_view::npos &&
           (alsoRefused.empty() || text.find_first_of(alsoRefused) == std::string_view::npos);
}

}  // namespace

namespace {

// Only slash and backslash count as a folder part. So "dir/x.ini" and "C:\\x.ini" take the path
// branch, while "vbaddin.ini" is looked up in the Windows folder.
bool bare(std::string_view fileName) { return fileName.find_first_of("/\\") == std::string_view::npos; }

}  // namespace

std::optional<std::string> profileFilePath(std::string_view fileName) {
    // A name with a folder does not depend on the Windows folder, so it gets a path even when that
    // folder is unavailable.
    if (!bare(fileName)) return vbfs::resolveOrJoin(fileName, ".");
    const std::optional<std::string> folder = windowsFolder();
    if (!folder) return std::nullopt;
    // fileInFolder finds the file whatever its letter case, so the test gets ".../VBADDIN.INI"
    // back for "vbaddin.ini".
    return fileInFolder(*folder, std::string(fileName));
}

std::optional<std::string> readPrivateProfileText(std::string_view fileName) {
    // The true flag selects the Windows folder; settings_store passes false for its own folder.
    if (bare(fileName)) return readFolderFile(true, fileName);
    return readProfileText(vbfs::resolveOrJoin(fileName, "."));
}

bool privateProfileExists(std::string_view fileName) {
    if (bare(fileName)) return folderFileExists(true, fileName);
    return vbfs::fileExists(vbfs::resolveOrJoin(fileName, "."));
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    std::string_view fileName) {
    auto text = readPrivateProfileText(fileName);
    // Any read failure gives the default, never an error.
    if (!text) return std::string(defaultValue);
    // The third argument is the line end used when the text has none of its own; a lookup only
    // parses, so it matters for writes.
    auto v = IniDocument(IniDocument::Style::PrivateProfile, *text, "\r\n").value(section, key);
    return v ? *v : std::string(defaultValue);
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               std::string_view fileName) {
    // Empty names are refused before any file access, so nothing is created or changed.
    if (section.empty() || key.empty() || fileName.empty()) return false;
    // A ']' would close the section header early and an '=' would split the key, so either would
    // change what is read back. The value may contain both, because a reader splits at the first
    // '='.
    if (!fitsOnOneLine(section, "]") || !fitsOnOneLine(key, "=") || !fitsOnOneLine(value, "")) return false;
    // A key starting with '[' would read back as a section header, and one starting with ';' as a
    // comment; either way the entry would be lost.
    if (key.front() == '[' || key.front() == ';') return false;
    auto text = readPrivateProfileText(fileName);
    // A missing file reads as "" and is created by the write, so only an unreadable file stops
    // here.
    if (!text) return false;
    IniDocument doc(IniDocument::Style::PrivateProfile, *text, "\r\n");
    doc.setValue(section, key, value);
    // A bare name is written through the same folder helper it was read with, so the read and the
    // write reach one file.
    if (bare(fileName)) return writeFolderFile(true, fileName, doc.text());
    // A missing folder on an explicit path is not created; the write then fails, as the
    // no/such/folder test expects.
    return vbfs::writeFileAtomically(vbfs::resolveOrJoin(fileName, "."), doc.text());
}

}  // namespace profile
