#include "vbfs/native_path.h"

#include <algorithm>
#include <vector>

#include "vbfs/utf8_sequence.h"
#include "vbrt/cp1252_chars.h"
#include "vbrt/textcase.h"

namespace vbfs {
namespace {

unsigned char byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

constexpr unsigned char kCarriedLead = 0xED;

// The carried form of a byte that is no UTF-8: U+DC00 plus the byte.
void appendCarriedByte(std::string& out, unsigned char b) {
    out.push_back(static_cast<char>(kCarriedLead));
    out.push_back(static_cast<char>(0xB2 + ((b >> 6) & 1)));
    out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
}

// How many bytes of suite text at `i` one character of a name takes, and
// what they are on the system: a carried byte (3), a carried UTF-8 sequence
// (2 to 4), or one Windows-1252 character (1).
std::size_t nameCharAt(std::string_view s, std::size_t i, std::string* native) {
    const unsigned char b = byteAt(s, i);
    if (b < 0x80) {
        if (native) native->push_back(static_cast<char>(b));
        return 1;
    }
    if (b == kCarriedLead && i + 2 < s.size()) {
        const unsigned char second = byteAt(s, i + 1), third = byteAt(s, i + 2);
        if ((second == 0xB2 || second == 0xB3) && (third & 0xC0) == 0x80) {
            if (native) native->push_back(static_cast<char>(0x80 | ((second - 0xB2) << 6) | (third & 0x3F)));
            return 3;
        }
    }
    const auto [cp, len] = utf8::decodeAt(s, i);
    if (len > 0 && !vbrt::cp1252ByteOf(cp)) {
        if (native) native->append(s.substr(i, len));
        return len;
    }
    if (native) utf8::append(*native, vbrt::codePointOfCp1252(b));
    return 1;
}

}  // namespace

NativePath nativePath(std::string_view suiteText) {
    std::string out;
    out.reserve(suiteText.size() + suiteText.size() / 2);
    for (std::size_t i = 0; i < suiteText.size();) i += nameCharAt(suiteText, i, &out);
    return NativePath::fromNative(std::move(out));
}

std::string suiteTextFromNative(std::string_view bytes) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(bytes);
    // The characters of the name, first to last: where each starts and how
    // many bytes it has (0: a byte that is no UTF-8).
    struct Unit {
        std::size_t start, length;
        char32_t cp;
    };
    std::vector<Unit> units;
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char b = byteAt(bytes, i);
        const auto [cp, len] = b < 0x80 ? std::pair<char32_t, std::size_t>{b, 1} : utf8::decodeAt(bytes, i);
        units.push_back({i, len, cp});
        i += len == 0 ? 1 : len;
    }
    // Made from the last character back, so that each one-byte character
    // can be checked against what follows it: where the reading back would
    // take it with the next bytes as one carried sequence, its bytes are
    // carried one by one instead.
    std::string reversed;
    reversed.reserve(bytes.size() + bytes.size() / 2);
    std::string piece;
    for (auto u = units.rbegin(); u != units.rend(); ++u) {
        piece.clear();
        const std::string_view own = bytes.substr(u->start, u->length == 0 ? 1 : u->length);
        if (u->length == 0) {
            appendCarriedByte(piece, byteAt(own, 0));
        } else if (const auto b = vbrt::cp1252ByteOf(u->cp)) {
            piece.push_back(static_cast<char>(*b));
            if (*b >= 0x80) {
                std::string probe = piece;
                for (std::size_t k = 1; k <= 3 && k <= reversed.size(); ++k)
                    probe.push_back(reversed[reversed.size() - k]);
                if (nameCharAt(probe, 0, nullptr) != 1) {
                    piece.clear();
                    for (char c : own) appendCarriedByte(piece, static_cast<unsigned char>(c));
                }
            }
        } else {
            piece.assign(own);
        }
        reversed.append(piece.rbegin(), piece.rend());
    }
    return std::string(reversed.rbegin(), reversed.rend());
}

bool sameNameWithoutCase(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t n = nameCharAt(a, i, nullptr), m = nameCharAt(b, j, nullptr);
        if (n != m) return false;
        if (n == 1 ? vbrt::upperCp1252(a[i]) != vbrt::upperCp1252(b[j]) : a.substr(i, n) != b.substr(j, m))
            return false;
        i += n;
        j += m;
    }
    return i == a.size() && j == b.size();
}

std::string suiteTextOfArguments(int argc, const char* const* argv, int first) {
    std::string line;
    for (int i = first; i < argc; ++i) {
        if (i > first) line += ' ';
        line += suiteTextFromNative(argv[i]);
    }
    return line;
}

std::string suiteText(const NativePath& path) { return suiteTextFromNative(path.native()); }
std::string suiteText(const std::filesystem::path& path) { return suiteTextFromNative(path.native()); }

NativePath NativePath::operator/(std::string_view suiteName) const {
    std::string out = bytes_;
    if (!out.empty() && out.back() != '/') out.push_back('/');
    out += nativePath(suiteName).native();
    return NativePath(std::move(out));
}

NativePath NativePath::parent() const {
    const auto slash = bytes_.rfind('/');
    if (slash == std::string::npos) return {};
    return NativePath(slash == 0 ? std::string("/") : bytes_.substr(0, slash));
}

}  // namespace vbfs
