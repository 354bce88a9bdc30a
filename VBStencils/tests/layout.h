// Bytes of the record files built field by field from their layout.
#pragma once

#include <cstdint>
#include <string>

namespace layout {

inline std::string i16(int v) {
    auto u = static_cast<uint16_t>(v);
    return {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}
inline std::string i32(int64_t v) {
    auto u = static_cast<uint32_t>(v);
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    return s;
}
inline std::string str(const std::string& s) { return i16(static_cast<int>(s.size())) + s; }
inline std::string boolean(bool b) { return i16(b ? -1 : 0); }

}  // namespace layout
