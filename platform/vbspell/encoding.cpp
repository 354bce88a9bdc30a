#include "vbspell/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace spell {

namespace {

constexpr const char* kCp1252 = "WINDOWS-1252";

std::optional<std::string> convert(std::string_view text, const char* from, const char* to) {
    if (text.empty()) return std::string();
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    std::vector<char> buffer(text.size() * 4 + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    bool ok = true;
    while (inLeft > 0) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t rc = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer.data(), buffer.size() - outLeft);
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    ::iconv_close(cd);
    if (!ok) return std::nullopt;
    return out;
}

// Hunspell writes ISO 8859 encodings as "ISO8859-1"; iconv knows them with
// a hyphen too, and both spellings are accepted by glibc.
std::string iconvName(const std::string& encoding) { return encoding.empty() ? "ISO-8859-1" : encoding; }

}  // namespace

std::optional<std::string> fromCp1252(std::string_view text, const std::string& encoding) {
    return convert(text, kCp1252, iconvName(encoding).c_str());
}

std::optional<std::string> toCp1252(std::string_view text, const std::string& encoding) {
    return convert(text, iconvName(encoding).c_str(), kCp1252);
}

}  // namespace spell
