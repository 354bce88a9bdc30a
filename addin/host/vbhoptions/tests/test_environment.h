// A private settings store, Windows folder and program folder for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/vbhsettings/App.h"
#include "common/vbhsettings/Settings.h"
#include "testsupport/temp_dir.h"

namespace options::test {

// Each test gets its own temporary root. SetUp points the config and Windows-folder variables into
// it, creates the folders, and loads settings with program as the App path.
class PrivateFolders : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
        ::setenv("HALVORNEX_WINDOWS_DIR", (root_ + "/windows").c_str(), 1);
        std::filesystem::create_directories(root_ + "/windows");
        std::filesystem::create_directories(root_ + "/program");
        App::setPath(root_ + "/program");
        Settings::LoadSettings();
    }
    // Clears the App path, so no later test sees this test's program folder.
    void TearDown() override { App::setPath(std::nullopt); }

    const testsupport::TempDir dir_;
    // dir_ is declared before root_, so it exists before root_ refers to its path.
    const std::string& root_ = dir_.path();
};

}  // namespace options::test
