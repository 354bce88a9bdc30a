// spell::Checker: words checked against Hunspell dictionaries, with what a
// user builds up while checking: a session list of words to ignore, a
// session list of replacements, and custom dictionaries (word lists the user
// adds words to, kept on disk). Words go in and out as Windows-1252 bytes;
// the dictionaries' own encoding is used only inside and in the custom
// dictionaries' files.
//
// Standard dictionaries: the first one attached is the main dictionary
// (affix and word files); each further one adds its word file to it. Until
// one is attached only ignored and custom words are known.
#pragma once

#include <map>
#include <optional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Hunspell;

namespace spell {

class Checker {
public:
    struct StandardDictionary {
        std::string name;  // as attached: "en_US" or a path
        std::string affixFile;
        std::string wordFile;
    };
    struct CustomDictionary {
        std::string path;
        std::vector<std::string> words;  // in the dictionary encoding
    };

    Checker();
    ~Checker();
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // Throws spell::Error naming the folders searched when the dictionary
    // is not found, or the file when it cannot be loaded. Attaching one that
    // is attached already does nothing.
    void attachStandard(const std::string& nameOrPath);
    // The file may not exist yet: it is written with the first word added.
    // Throws spell::Error when it exists but cannot be read.
    void attachCustom(const std::string& path);
    void detachCustom(std::size_t index);

    const std::vector<StandardDictionary>& standardDictionaries() const { return standard_; }
    const std::vector<CustomDictionary>& customDictionaries() const { return custom_; }
    bool hasMainDictionary() const { return hunspell_ != nullptr; }
    // The encoding of the main dictionary ("UTF-8" before one is attached).
    const std::string& encoding() const { return encoding_; }
    // Whether words can be added to a custom dictionary: its file, or its
    // folder when there is no file yet, is writable.
    bool canAddTo(std::size_t index) const;

    // Ignored, a custom word, or known to the dictionaries.
    bool isKnown(const std::string& word) const;
    // Suggestions that Windows-1252 can hold, best first.
    std::vector<std::string> suggest(const std::string& word) const;

    // Adds the word to custom dictionary `index` and saves its file; throws
    // spell::Error (leaving the list as it was) when it cannot be saved.
    void addWord(std::size_t index, const std::string& word);

    void ignoreAll(const std::string& word) { ignored_.insert(word); }
    bool isIgnored(const std::string& word) const { return ignored_.count(word) != 0; }
    enum class ReplaceKind { All, Prompt };
    struct Replacement {
        std::string with;
        ReplaceKind kind;
    };
    void replaceAll(const std::string& word, const std::string& with, ReplaceKind kind) {
        replacements_[word] = {with, kind};
    }
    const Replacement* replacementFor(const std::string& word) const;

private:
    std::optional<std::string> inDictionaryEncoding(const std::string& word) const;
    void rebuild();

    std::unique_ptr<Hunspell> hunspell_;
    std::string encoding_ = "UTF-8";
    std::vector<StandardDictionary> standard_;
    std::vector<CustomDictionary> custom_;
    std::set<std::string> ignored_;
    std::map<std::string, Replacement> replacements_;
};

}  // namespace spell
