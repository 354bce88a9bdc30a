// The language as tables of Basic and the output it must print: each
// tests/data/cases/*.cases file holds cases grouped by feature; a case runs
// in a fresh engine with the test's extensions and host classes, in a
// private temporary folder, and its Debug.Print output and uncaught error
// are compared with what the case expects. The settings store
// ($XDG_CONFIG_HOME) is that folder as well.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "automation/collection.h"
#include "automation/error.h"
#include "automation/registry.h"
#include "basic/engine.h"
#include "basic/tests/test_objects.h"

namespace {

namespace stdfs = std::filesystem;

struct Case {
    std::string file, name, code, output, error;
    bool expectError = false;
};

std::vector<Case> loadCases() {
    std::vector<Case> cases;
    std::vector<stdfs::path> files;
    for (const auto& e : stdfs::directory_iterator(KS_TESTDATA_DIR "/cases")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path);
        std::string line;
        Case* cur = nullptr;
        std::string* into = nullptr;
        while (std::getline(in, line)) {
            if (line.rfind("=== ", 0) == 0) {
                cases.push_back({path.stem().string(), line.substr(4), "", "", "", false});
                cur = &cases.back();
                into = &cur->code;
            } else if (cur && line == "--- output") {
                into = &cur->output;
            } else if (cur && line == "--- error") {
                cur->expectError = true;
                into = &cur->error;
            } else if (into) {
                *into += line + "\n";
            }
        }
    }
    for (Case& c : cases) {
        // Blank lines between cases belong to no case.
        for (std::string* s : {&c.code, &c.output, &c.error})
            while (s->size() >= 2 && s->substr(s->size() - 2) == "\n\n") s->pop_back();
        while (!c.error.empty() && c.error.back() == '\n') c.error.pop_back();
    }
    return cases;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.file << ": " << c.name; }

class Language : public testing::TestWithParam<Case> {};

TEST_P(Language, PrintsWhatBasicPrints) {
    const Case& c = GetParam();
    bool wrapped = c.code.find("Sub Main") == std::string::npos;
    std::string text = c.code;
    if (wrapped) {
        // Option lines stay at module level.
        text = "Sub Main()\n" + c.code + "End Sub\n";
    }
    char tmpl[] = "/tmp/basic-case-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    stdfs::path old = stdfs::current_path();
    stdfs::current_path(tmpl);
    // The settings store lives in the case's folder too.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    std::optional<std::string> savedConfig = oldConfig ? std::optional<std::string>(oldConfig) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", tmpl, 1);

    basic::Engine engine;
    basictest::addTestExtensions(engine);
    std::string out;
    engine.setDebugSink([&](std::string_view s) { out += s; });
    auto err = engine.load(text, "case.ksm");
    if (!err) err = engine.run("Main");
    stdfs::current_path(old);
    stdfs::remove_all(tmpl);
    if (savedConfig) ::setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(out, c.output) << c.file << ": " << c.name;
    if (c.expectError) {
        ASSERT_TRUE(err.has_value()) << c.name;
        int line = err->line - (wrapped ? 1 : 0);
        EXPECT_EQ(std::to_string(err->number) + " " + std::to_string(line) + ": " + err->text, c.error) << c.name;
        EXPECT_EQ(err->file, "case.ksm");
    } else {
        EXPECT_FALSE(err.has_value()) << c.name << ": " << (err ? std::to_string(err->line) + " " + err->text : "");
    }
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string n = info.param.file + "_" + info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Cases, Language, testing::ValuesIn(loadCases()), caseName);

}  // namespace
