// Bytes of the record files built field by field from their layout, and a
// private folder for a test's files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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

struct Folder {
    Folder() {
        char tmpl[] = "/tmp/stencils_test_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
        return file(name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
    std::string path;
};

}  // namespace layout
