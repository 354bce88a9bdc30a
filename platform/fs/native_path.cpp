#include "fs/native_path.h"

#include "vbrt/cp1252_chars.h"

namespace vbfs {
namespace {

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// One UTF-8 sequence at `i`: its code point and length, or length 0 when
// the bytes there are no well-formed sequence.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (b >= 0xF5 || len == 0 || i + len > s.size()) return {0, 0};
    char32_t cp = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return {0, 0};
        cp = (cp << 6) | (c & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
    return {cp, len};
}

}  // namespace

NativePath nativePath(std::string_view suiteText) {
    std::string out;
    out.reserve(suiteText.size());
    for (char c : suiteText) appendUtf8(out, vbrt::codePointOfCp1252(static_cast<unsigned char>(c)));
    return NativePath::fromNative(std::move(out));
}

std::string suiteTextFromNative(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(bytes[i++]);
            continue;
        }
        const auto [cp, len] = decodeUtf8(bytes, i);
        if (len == 0) {
            out.push_back(bytes[i++]);
            continue;
        }
        out.push_back(static_cast<char>(vbrt::cp1252ByteOf(cp).value_or('?')));
        i += len;
    }
    return out;
}

std::string suiteText(const NativePath& path) { return suiteTextFromNative(path.native()); }
std::string suiteText(const std::filesystem::path& path) { return suiteTextFromNative(path.native()); }

}  // namespace vbfs
