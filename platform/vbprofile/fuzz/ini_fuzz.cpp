// The INI reader over any bytes, in both styles: an unchanged document gives
// its text back byte for byte, and in the settings style any value set is
// read back as it was given.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vbprofile/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using profile::IniDocument;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first bytes name a section and a key, the rest is a value.
    const std::string_view section = text.substr(0, std::min<std::size_t>(size, 6));
    const std::string_view key = text.substr(section.size(), std::min<std::size_t>(size - section.size(), 6));
    const std::string_view value = text.substr(section.size() + key.size());
    for (IniDocument::Style style : {IniDocument::Style::PrivateProfile, IniDocument::Style::Settings}) {
        IniDocument document(style, text, "\r\n");
        if (document.text() != text) std::abort();
        for (const auto& [k, v] : document.entries(section)) document.value(section, k);
        document.setValue(section, key, value);
        if (style == IniDocument::Style::Settings && !section.empty() && !key.empty()) {
            if (document.value(section, key) != value) std::abort();
            IniDocument reread(style, document.text(), "\r\n");
            if (reread.value(section, key) != value) std::abort();
        }
        document.removeKey(section, key);
        document.removeSection(section);
    }
    return 0;
}
