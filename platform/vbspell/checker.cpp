#include "vbspell/checker.h"

#include <hunspell/hunspell.hxx>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "vbspell/dictionary_folders.h"
#include "vbspell/encoding.h"
#include "vbspell/error.h"
#include "vbspell/word_list.h"
#include "vbfs/native_path.h"

namespace spell {

namespace {

std::string folderList() {
    std::string list;
    for (const std::string& folder : dictionaryFolders()) list += (list.empty() ? "" : ", ") + folder;
    return list;
}

bool readable(const std::string& path) { return ::access(vbfs::nativePath(path).c_str(), R_OK) == 0; }

}  // namespace

Checker::Checker() = default;
Checker::~Checker() = default;

void Checker::attachStandard(const std::string& nameOrPath) {
    for (const StandardDictionary& d : standard_)
        if (d.name == nameOrPath) return;
    const std::optional<DictionaryFiles> files = findDictionary(nameOrPath);
    if (!files) {
        if (nameOrPath.find('/') != std::string::npos)
            throw Error("The dictionary \"" + nameOrPath + "\" was not found (it needs both its .aff and .dic files)");
        throw Error("The dictionary \"" + nameOrPath + "\" was not found in " + folderList());
    }
    if (!readable(files->affix) || !readable(files->words))
        throw Error("The dictionary \"" + nameOrPath + "\" cannot be read");
    if (!hunspell_) {
        standard_.push_back({nameOrPath, files->affix, files->words});
        rebuild();
    } else if (hunspell_->add_dic(vbfs::nativePath(files->words).c_str()) != 0) {
        throw Error("The dictionary \"" + nameOrPath + "\" cannot be added");
    } else {
        standard_.push_back({nameOrPath, files->affix, files->words});
    }
}

// Hunspell can take words out only by forbidding them, which would also
// forbid a word the standard dictionaries know; so a change that takes words
// away builds the dictionary again from its files.
void Checker::rebuild() {
    hunspell_.reset();
    if (standard_.empty()) return;
    const StandardDictionary& main = standard_.front();
    auto built =
        std::make_unique<Hunspell>(vbfs::nativePath(main.affixFile).c_str(), vbfs::nativePath(main.wordFile).c_str());
    encoding_ = built->get_dict_encoding();
    if (encoding_.empty()) encoding_ = "ISO8859-1";
    for (std::size_t i = 1; i < standard_.size(); ++i) built->add_dic(vbfs::nativePath(standard_[i].wordFile).c_str());
    for (const CustomDictionary& c : custom_)
        for (const std::string& word : c.words) built->add(word);
    hunspell_ = std::move(built);
}

void Checker::attachCustom(const std::string& path) {
    for (const CustomDictionary& c : custom_)
        if (c.path == path) return;
    CustomDictionary dictionary{path, readWordList(path)};
    if (hunspell_)
        for (const std::string& word : dictionary.words) hunspell_->add(word);
    custom_.push_back(std::move(dictionary));
}

void Checker::detachCustom(std::size_t index) {
    if (index >= custom_.size()) return;
    custom_.erase(custom_.begin() + static_cast<std::ptrdiff_t>(index));
    rebuild();
}

bool Checker::canAddTo(std::size_t index) const {
    if (index >= custom_.size()) return false;
    const vbfs::NativePath path = vbfs::nativePath(custom_[index].path);
    std::error_code ec;
    if (std::filesystem::exists(path.fsPath(), ec)) return ::access(path.fsPath().c_str(), W_OK) == 0;
    const vbfs::NativePath folder = path.parent().empty() ? vbfs::nativePath(".") : path.parent();
    return ::access(folder.fsPath().c_str(), W_OK) == 0;
}

std::optional<std::string> Checker::inDictionaryEncoding(const std::string& word) const {
    return spell::fromCp1252(word, encoding_);
}

bool Checker::isKnown(const std::string& word) const {
    if (isIgnored(word)) return true;
    const std::optional<std::string> encoded = inDictionaryEncoding(word);
    if (!encoded) return false;
    if (hunspell_) return hunspell_->spell(*encoded);
    for (const CustomDictionary& c : custom_)
        if (std::find(c.words.begin(), c.words.end(), *encoded) != c.words.end()) return true;
    return false;
}

std::vector<std::string> Checker::suggest(const std::string& word) const {
    std::vector<std::string> suggestions;
    const std::optional<std::string> encoded = inDictionaryEncoding(word);
    if (!hunspell_ || !encoded) return suggestions;
    for (const std::string& s : hunspell_->suggest(*encoded))
        if (std::optional<std::string> text = spell::toCp1252(s, encoding_)) suggestions.push_back(*text);
    return suggestions;
}

void Checker::addWord(std::size_t index, const std::string& word) {
    if (index >= custom_.size()) throw Error("There is no custom dictionary " + std::to_string(index + 1));
    const std::optional<std::string> encoded = inDictionaryEncoding(word);
    if (!encoded) throw Error("The word \"" + word + "\" cannot be written in the dictionary's encoding " + encoding_);
    CustomDictionary& dictionary = custom_[index];
    if (std::find(dictionary.words.begin(), dictionary.words.end(), *encoded) == dictionary.words.end()) {
        std::vector<std::string> words = dictionary.words;
        words.push_back(*encoded);
        writeWordList(dictionary.path, words);
        dictionary.words = std::move(words);
    }
    if (hunspell_) hunspell_->add(*encoded);
}

const Checker::Replacement* Checker::replacementFor(const std::string& word) const {
    auto it = replacements_.find(word);
    return it == replacements_.end() ? nullptr : &it->second;
}

}  // namespace spell
