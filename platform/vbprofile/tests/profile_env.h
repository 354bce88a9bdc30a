// Points the settings store and the Windows folder at a private temporary
// folder for one test.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

#include "testsupport/temp_dir.h"

class ProfileEnvironment {
public:
    ProfileEnvironment() {
        ::setenv("XDG_CONFIG_HOME", root().c_str(), 1);
        ::unsetenv("HALVORNEX_WINDOWS_DIR");
    }
    ~ProfileEnvironment() { ::unsetenv("XDG_CONFIG_HOME"); }

    std::string root() const { return dir_.path(); }
    std::string settingsFolder() const { return root() + "/halvornex"; }
    std::string windowsFolder() const { return root() + "/halvornex/windows"; }

    static void writeFile(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

private:
    testsupport::TempDir dir_;
};
