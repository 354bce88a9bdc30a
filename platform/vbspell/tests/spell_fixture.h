// A private folder for a test's dictionaries and word lists, with a small
// Hunspell dictionary in ISO 8859-1 that knows "café".
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testsupport/temp_dir.h"

class SpellFolder : public ::testing::Test {
protected:
    void SetUp() override {
        write("latin.aff", "SET ISO8859-1\nTRY esianrtolcdugmphbyfvkw\n");
        write("latin.dic", "3\ncaf\xE9\ncoffee\nbean\n");
    }

    std::string path(const std::string& name) const { return dir_.file(name); }
    void write(const std::string& name, const std::string& bytes) const { dir_.write(name, bytes); }
    std::string read(const std::string& name) const { return dir_.read(name); }

    testsupport::TempDir dir_;
};
