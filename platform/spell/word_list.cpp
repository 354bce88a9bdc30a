#include "spell/word_list.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "fs/atomic_file.h"
#include "spell/error.h"

namespace spell {

std::vector<std::string> parseWordList(std::string_view bytes) {
    std::vector<std::string> words;
    std::set<std::string> seen;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos) {
            line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
            if (seen.emplace(line).second) words.emplace_back(line);
        }
        pos = end + 1;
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
    if (!std::filesystem::exists(path, ec)) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in || !std::filesystem::is_regular_file(path, ec)) throw Error("Cannot read the custom dictionary \"" + path + "\"");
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
