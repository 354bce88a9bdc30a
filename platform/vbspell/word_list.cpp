#include "vbspell/word_list.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "vbfs/atomic_file.h"
#include "vbspell/error.h"
#include "vbrt/text.h"
#include "vbfs/native_path.h"

namespace spell {

std::vector<std::string> parseWordList(std::string_view bytes) {
    std::vector<std::string> words;
    std::set<std::string> seen;
    for (std::string_view line : vbrt::splitLines(bytes)) {
        line = vbrt::trimBlanks(line);
        if (!line.empty() && seen.emplace(line).second) words.emplace_back(line);
    }
    return words;
}

std::string formatWordList(const std::vector<std::string>& words) {
    std::string bytes;
    for (const std::string& word : words) bytes += word + "\r\n";
    return bytes;
}

std::vector<std::string> readWordList(const std::string& path) {
    std::error_code ec;
    const vbfs::NativePath file = vbfs::nativePath(path);
    if (!std::filesystem::exists(file.fsPath(), ec)) return {};
    std::ifstream in(file.fsPath(), std::ios::binary);
    if (!in || !std::filesystem::is_regular_file(file.fsPath(), ec))
        throw Error("Cannot read the custom dictionary \"" + path + "\"");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Error("Cannot read the custom dictionary \"" + path + "\"");
    return parseWordList(bytes);
}

void writeWordList(const std::string& path, const std::vector<std::string>& words) {
    std::string error;
    if (!vbfs::writeFileAtomically(path, formatWordList(words), &error))
        throw Error("Cannot save the custom dictionary \"" + path + "\": " + error);
}

}  // namespace spell
