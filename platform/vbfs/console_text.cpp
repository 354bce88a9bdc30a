#include "vbfs/console_text.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include "vbfs/native_path.h"

namespace vbfs {

bool consoleIsUtf8() {
    // The environment's locale, asked for on the side: the process's own
    // stays as it is (its number formats and character classes included).
    static const bool utf8 = [] {
        const locale_t environment = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
        if (!environment) return false;
        const char* codeset = ::nl_langinfo_l(CODESET, environment);
        const bool isUtf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
        ::freelocale(environment);
        return isUtf8;
    }();
    return utf8;
}

// A text in UTF-8 reads as a name does: each Windows-1252 character as its
// own, a carried character or byte as what it carries.
std::string consoleText(std::string_view suiteText) {
    return consoleIsUtf8() ? nativePath(suiteText).native() : std::string(suiteText);
}

void writeConsole(std::FILE* stream, std::string_view suiteText, bool lineEnd) {
    const std::string text = consoleText(suiteText);
    std::fwrite(text.data(), 1, text.size(), stream);
    if (lineEnd) std::fputc('\n', stream);
}

}  // namespace vbfs
