// A private folder for a fuzz target that reads its input from files or
// saves it, made on first use and removed when the program ends. It is made
// in memory (/dev/shm) where the machine has it: every save is flushed to
// disk, which on a real disk would hold a target to a few hundred runs a
// second.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzzing {

class FuzzFolder {
public:
    explicit FuzzFolder(const char* name) {
        std::error_code ec;
        const char* base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm/" : "/tmp/";
        std::string pattern = std::string(base) + name + "_XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~FuzzFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    FuzzFolder(const FuzzFolder&) = delete;
    FuzzFolder& operator=(const FuzzFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace fuzzing
