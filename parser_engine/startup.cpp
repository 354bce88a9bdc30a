#include "parser_engine/startup.h"

#include <cctype>

#include "fs/winpath.h"
#include "parser_engine/names.h"

namespace ksvb5p {
namespace {

std::string_view dropLineEnds(std::string_view s) {
    while (!s.empty() && (s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// The non-empty pieces of `line` between "=" signs.
std::vector<std::string_view> equalsTokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t end = line.find('=', pos);
        if (end == std::string_view::npos) end = line.size();
        if (end > pos) tokens.push_back(line.substr(pos, end - pos));
        pos = end + 1;
    }
    return tokens;
}

bool startsWithVersionNumber(std::string_view line) {
    line = Trim(line);
    constexpr std::string_view kVersion = "VERSION ";
    if (line.size() <= kVersion.size() || !EqualsNoCase(line.substr(0, kVersion.size()), kVersion)) return false;
    line.remove_prefix(kVersion.size());
    std::size_t i = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == 0 || i >= line.size() || line[i] != '.') return false;
    return i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1]));
}

// The first line of every project file names the kind of program it makes;
// no source line can read "Type = Exe" (Type is a reserved word).
bool isProjectTypeLine(std::string_view key, std::string_view value) {
    if (!EqualsNoCase(key, "Type")) return false;
    value = Trim(value);
    for (std::string_view kind : {"Exe", "OleDll", "OleExe", "Control"})
        if (EqualsNoCase(value, kind)) return true;
    return false;
}

bool isFileEntryKey(std::string_view key) {
    for (std::string_view k : {"Form", "Class", "UserDocument", "UserControl", "PropertyPage", "Module"})
        if (EqualsNoCase(key, k)) return true;
    return false;
}

void readCondComp(std::string_view rest, ConstantsTable& constants) {
    while (!rest.empty()) {
        std::size_t eq = rest.find('=');
        if (eq == std::string_view::npos) return;
        std::string_view name = Trim(rest.substr(0, eq));
        if (!name.empty() && name.front() == '"') name.remove_prefix(1);
        rest.remove_prefix(eq + 1);
        // A name with nothing after its "=" ends the list undefined.
        if (rest.find_first_not_of(':') == std::string_view::npos) return;
        std::size_t colon = rest.find(':');
        std::string_view value = Trim(rest.substr(0, colon));
        if (!value.empty() && value.back() == '"') value.remove_suffix(1);
        constants.AddConstant(name, value);
        if (colon == std::string_view::npos) return;
        rest.remove_prefix(colon + 1);
    }
}

bool isExistingFile(std::string_view name, const std::string& folder) {
    std::optional<std::string> path = vbfs::resolveCaseInsensitive(name, folder);
    return path && !vbfs::dirExists(*path);
}

}  // namespace

std::optional<CommandLine> SplitCommandLine(std::string_view commandLine) {
    commandLine = dropLineEnds(commandLine);
    CommandLine result;
    std::size_t bar = commandLine.rfind('|');
    if (bar == std::string_view::npos) {
        result.inputPath = std::string(commandLine);
    } else {
        result.inputPath = std::string(dropLineEnds(commandLine.substr(0, bar)));
        result.constantsPath = std::string(dropLineEnds(commandLine.substr(bar + 1)));
    }
    if (result.inputPath.empty()) return std::nullopt;
    return result;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        pos = next;
    }
    return lines;
}

void ReadConstants(std::string_view text, ConstantsTable& constants) {
    for (std::string_view line : SplitLines(text)) {
        std::vector<std::string_view> tokens = equalsTokens(line);
        if (tokens.empty() || Trim(tokens[0]).empty()) continue;
        constants.AddConstant(tokens[0], tokens.size() > 1 ? tokens[1] : tokens[0]);
    }
}

bool IsProjectFile(std::string_view text) {
    std::vector<std::string_view> lines = SplitLines(text);
    if (!lines.empty() && startsWithVersionNumber(lines.front())) return false;
    for (std::string_view line : lines) {
        std::string_view key = Trim(line.substr(0, line.find('=')));
        if (key.empty()) continue;
        for (std::string_view k : {"Attribute VB_Name", "VERSION 1.0 CLASS", "VERSION 4.0", "VERSION 4.00"})
            if (EqualsNoCase(key, k)) return false;
        for (std::string_view k : {"ProjWinSize", "Name", "ProjWinShow", "AutoIncrementVer", "ServerSupportFiles"})
            if (EqualsNoCase(key, k)) return true;
        std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && isProjectTypeLine(key, line.substr(eq + 1))) return true;
    }
    return false;
}

void ReadProjectFile(std::string_view text, const std::string& projectFolder, udtProject& project,
                     ConstantsTable& constants) {
    for (std::string_view line : SplitLines(text)) {
        std::size_t eq = line.find('=');
        std::string_view key = Trim(line.substr(0, eq));
        std::string_view rest = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
        if (key.empty()) continue;
        if (isFileEntryKey(key)) {
            std::size_t semi = line.find(';');
            std::string_view entry = semi != std::string_view::npos ? line.substr(semi + 1) : rest;
            project.FileNames.emplace_back(Trim(entry));
            ++project.FileCount;
        } else if (EqualsNoCase(key, "condcomp")) {
            readCondComp(rest, constants);
        } else if (rest.find_first_not_of("= \t") == std::string_view::npos && isExistingFile(key, projectFolder)) {
            project.FileNames.emplace_back(key);
            ++project.FileCount;
        }
    }
}

}  // namespace ksvb5p
