// A private folder for one test, removed with everything in it afterwards:
// the one way the tests make a temporary folder (testsupport/temp_dir_qt.h
// gives its names as Qt text).
#pragma once

#include <string>

namespace testsupport {

class TempDir {
public:
    // The folder's name starts with `prefix` (a test may want a space in it).
    explicit TempDir(const std::string& prefix = "halvornex-test-");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The path of a file in the folder.
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::string operator/(const std::string& name) const { return file(name); }
    // Writes the bytes to the file, making its folders; returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    // The file's bytes, or "<missing>" when there is no such file.
    std::string read(const std::string& name) const;

private:
    std::string path_;
};

// The bytes of a file, or "<missing>" when it cannot be read.
std::string readFile(const std::string& path);

}  // namespace testsupport
