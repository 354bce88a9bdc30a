// A private folder for a test's dictionaries and word lists, with a small
// Hunspell dictionary in ISO 8859-1 that knows "café".
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class SpellFolder : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/spelltest-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        write("latin.aff", "SET ISO8859-1\nTRY esianrtolcdugmphbyfvkw\n");
        write("latin.dic", "3\ncaf\xE9\ncoffee\nbean\n");
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::string folder_;
};
