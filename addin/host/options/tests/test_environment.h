// A private settings store, Windows folder and program folder for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/settings/App.h"
#include "common/settings/Settings.h"

namespace options::test {

class PrivateFolders : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/optionstest-XXXXXX";
        root_ = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        ::setenv("HALVORNEX_WINDOWS_DIR", (root_ + "/windows").c_str(), 1);
        std::filesystem::create_directories(root_ + "/windows");
        std::filesystem::create_directories(root_ + "/program");
        App::setPath(root_ + "/program");
        Settings::LoadSettings();
    }
    void TearDown() override {
        App::setPath(std::nullopt);
        std::filesystem::remove_all(root_);
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string root_;
};

}  // namespace options::test
