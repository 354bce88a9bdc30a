// Where Hunspell dictionaries are found: the folders listed in $DICPATH,
// the user's $XDG_DATA_HOME/hunspell, each of $XDG_DATA_DIRS with
// "hunspell" (by default /usr/local/share and /usr/share), and the older
// myspell folders. A dictionary is a pair NAME.aff and NAME.dic.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace spell {

struct DictionaryFiles {
    std::string affix;  // NAME.aff
    std::string words;  // NAME.dic
};

std::vector<std::string> dictionaryFolders();

// A name ("en_US") is looked up in the folders, the first folder holding
// both files winning; a path (holding "/") names the files themselves, with
// or without the ".dic" or ".aff" extension. nullopt when a file is missing.
std::optional<DictionaryFiles> findDictionary(const std::string& nameOrPath);

}  // namespace spell
