#include "vbrt/textcase.h"

#include <cstdint>

namespace vbrt {

char upperCp1252(char c) {
    auto u = static_cast<uint8_t>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
    switch (u) {
    case 0x9A: return static_cast<char>(0x8A);
    case 0x9C: return static_cast<char>(0x8C);
    case 0x9E: return static_cast<char>(0x8E);
    case 0xFF: return static_cast<char>(0x9F);
    default: return c;
    }
}

char lowerCp1252(char c) {
    auto u = static_cast<uint8_t>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 32);
    switch (u) {
    case 0x8A: return static_cast<char>(0x9A);
    case 0x8C: return static_cast<char>(0x9C);
    case 0x8E: return static_cast<char>(0x9E);
    case 0x9F: return static_cast<char>(0xFF);
    default: return c;
    }
}

bool isLetterCp1252(char c) {
    const auto u = static_cast<uint8_t>(c);
    return upperCp1252(c) != c || lowerCp1252(c) != c || u == 0xDF || u == 0x83 || u == 0xAA || u == 0xB5 || u == 0xBA;
}

std::string UCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperCp1252(c);
    return out;
}

std::string LCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerCp1252(c);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerCp1252(a[i]) != lowerCp1252(b[i])) return false;
    return true;
}

}  // namespace vbrt
