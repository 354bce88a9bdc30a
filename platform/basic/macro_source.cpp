#include "basic/macro_source.h"

#include <algorithm>

#include "vbfs/native_path.h"
#include "vbfs/utf8_sequence.h"
#include "vbfs/winpath.h"

namespace basic {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = vbfs::utf8::decodeAt(bytes, i).second;
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace

MacroSource decodeMacroSource(std::string_view bytes) {
    MacroSource source;
    if (isAscii(bytes) || !isUtf8(bytes)) {
        source.text.assign(bytes);
        return source;
    }
    source.encoding = SourceEncoding::Utf8;
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        source.byteOrderMark = true;
        bytes.remove_prefix(kByteOrderMark.size());
    }
    source.text = vbfs::suiteTextFromNative(bytes);
    return source;
}

std::string encodeMacroSource(std::string_view text, SourceEncoding encoding, bool byteOrderMark) {
    if (encoding == SourceEncoding::Windows1252) return std::string(text);
    std::string bytes = byteOrderMark ? std::string(kByteOrderMark) : std::string();
    bytes += vbfs::nativePath(text).native();
    return bytes;
}

std::optional<MacroSource> readMacroFile(const std::string& path) {
    std::optional<std::string> bytes = vbfs::readFile(path);
    if (!bytes) return std::nullopt;
    return decodeMacroSource(*bytes);
}

}  // namespace basic
