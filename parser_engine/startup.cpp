/*
 * Reads the inputs a run starts from: the command line, a constants file and a project file.
 * SplitCommandLine splits the input path from an optional constants path at the last bar.
 * ReadConstants fills the constants table from name=value lines. IsProjectFile decides from a
 * text's keys whether it is a project file rather than a source module. ReadProjectFile collects
 * the project's source file names and its conditional compilation constants. Keys are compared
 * without regard to case.
 */
#include "parser_engine/startup.h"

#include <cctype>

#include "vbfs/winpath.h"
#include "parser_engine/names.h"
#include "vbrt/text.h"

namespace ksvb5p {
namespace {

// The non-empty pieces of `line` between "=" signs.
std::vector<std::string_view> equalsTokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (pos < line.size()) {
        std::size_t end = line.find('=', pos);
        if (end == std::string_view::npos) end = line.size();
        // Empty pieces are dropped: "A==1" gives "A" and "1", and "=B" gives only "B".
        if (end > pos) tokens.push_back(line.substr(pos, end - pos));
        // This steps past the sign; after the last piece pos passes the end and the loop stops.
        pos = end + 1;
    }
    return tokens;
}

bool startsWithVersionNumber(std::string_view line) {
    line = vbrt::trimWhiteSpace(line);
    constexpr std::string_view kVersion = "VERSION ";
    if (line.size() <= kVersion.size() || !EqualsNoCase(line.substr(0, kVersion.size()), kVersion)) return false;
    line.remove_prefix(kVersion.size());
    std::size_t i = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    // Digits, a dot and a digit are required: "VERSION 5.00" passes, while "VERSION 5" and
    // "VERSION .5" do not.
    if (i == 0 || i >= line.size() || line[i] != '.') return false;
    return i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1]));
}

// The first line of every project file names the kind of program it makes;
// no source line can read "Type = Exe" (Type is a reserved word).
bool isProjectTypeLine(std::string_view key, std::string_view value) {
    if (!EqualsNoCase(key, "Type")) return false;
    value = vbrt::trimWhiteSpace(value);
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
        std::string_view name = vbrt::trimWhiteSpace(rest.substr(0, eq));
        // Only a leading quote is taken off a name, and only a trailing one off a value. From
        // "DEBUG = 1 : X = 2" in quotes this adds DEBUG=1 and then X=2.
        if (!name.empty() && name.front() == '"') name.remove_prefix(1);
        rest.remove_prefix(eq + 1);
        // A name with nothing after its "=" ends the list undefined.
        if (rest.find_first_not_of(':') == std::string_view::npos) return;
        std::size_t colon = rest.find(':');
        std::string_view value = vbrt::trimWhiteSpace(rest.substr(0, colon));
        if (!value.empty() && value.back() == '"') value.remove_suffix(1);
        constants.AddConstant(name, value);
        // The last pair has no colon after it.
        if (colon == std::string_view::npos) return;
        rest.remove_prefix(colon + 1);
    }
}

bool isExistingFile(std::string_view name, const std::string& folder) {
    std::optional<std::string> path = vbfs::resolveCaseInsensitive(name, folder);
    // The name is resolved in the folder without regard to case, and a folder of that name does
    // not count as a file.
    return path && !vbfs::dirExists(*path);
}

}  // namespace

std::optional<CommandLine> SplitCommandLine(std::string_view commandLine) {
    // Line-end characters are trimmed from both ends; then the last bar splits the text, so
    // "a.vbp|c.txt" gives the input a.vbp and the constants c.txt.
    commandLine = vbrt::trim(commandLine, vbrt::kLineEnds);
    CommandLine result;
    std::size_t bar = commandLine.rfind('|');
    if (bar == std::string_view::npos) {
        result.inputPath = std::string(commandLine);
    } else {
        result.inputPath = std::string(vbrt::trim(commandLine.substr(0, bar), vbrt::kLineEnds));
        result.constantsPath = std::string(vbrt::trim(commandLine.substr(bar + 1), vbrt::kLineEnds));
    }
    // With no bar, constantsPath stays empty; an empty input path gives no command line at all.
    if (result.inputPath.empty()) return std::nullopt;
    return result;
}

void ReadConstants(std::string_view text, ConstantsTable& constants) {
    for (std::string_view line : vbrt::splitLines(text)) {
        std::vector<std::string_view> tokens = equalsTokens(line);
        // Lines with no name are skipped, and a bare name becomes its own value: "DEBUG" adds
        // DEBUG=DEBUG.
        if (tokens.empty() || vbrt::trimWhiteSpace(tokens[0]).empty()) continue;
        constants.AddConstant(tokens[0], tokens.size() > 1 ? tokens[1] : tokens[0]);
    }
}

bool IsProjectFile(std::string_view text) {
    std::vector<std::string_view> lines = vbrt::splitLines(text);
    // A first line such as "VERSION 5.00" marks a source file at once.
    if (!lines.empty() && startsWithVersionNumber(lines.front())) return false;
    for (std::string_view line : lines) {
        // The key is the trimmed text before the first '=', or the whole trimmed line when there
        // is none.
        std::string_view key = vbrt::trimWhiteSpace(line.substr(0, line.find('=')));
        if (key.empty()) continue;
        // The first line with a known key decides: a module marker means no, and a project key or
        // a Type line means yes.
        for (std::string_view k : {"Attribute VB_Name", "VERSION 1.0 CLASS", "VERSION 4.0", "VERSION 4.00"})
            if (EqualsNoCase(key, k)) return false;
        for (std::string_view k : {"ProjWinSize", "Name", "ProjWinShow", "AutoIncrementVer", "ServerSupportFiles"})
            if (EqualsNoCase(key, k)) return true;
        std::size_t eq = line.find('=');
        if (eq != std::string_view::npos && isProjectTypeLine(key, line.substr(eq + 1))) return true;
    }
    // A text with no deciding key is not a project file.
    return false;
}

void ReadProjectFile(std::string_view text, const std::string& projectFolder, udtProject& project,
                     ConstantsTable& constants) {
    for (std::string_view line : vbrt::splitLines(text)) {
        std::size_t eq = line.find('=');
        std::string_view key = vbrt::trimWhiteSpace(line.substr(0, eq));
        std::string_view rest = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
        if (key.empty()) continue;
        if (isFileEntryKey(key)) {
            std::size_t semi = line.find(';');
            // "Form=Form1.frm" gives the text after '='. When the line has a semicolon, the text
            // after it is taken instead, as in "Class=Name; Class1.cls".
            std::string_view entry = semi != std::string_view::npos ? line.substr(semi + 1) : rest;
            project.FileNames.emplace_back(vbrt::trimWhiteSpace(entry));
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
