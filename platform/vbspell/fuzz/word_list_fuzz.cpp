// The custom word-list reader over any bytes; a list written from what was
// read must read back to the same words.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vbspell/word_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto words = spell::parseWordList(std::string_view(reinterpret_cast<const char*>(data), size));
    if (spell::parseWordList(spell::formatWordList(words)) != words) std::abort();
    return 0;
}
