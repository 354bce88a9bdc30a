// The language's tables of cases (tests/data/cases/*.cases): each case is a
// "=== name" line, the macro's lines, then "--- output" and what Debug.Print
// prints, and "--- error" and the uncaught error ("number line: text") when
// the run ends in one. A case without a Sub Main is the body of one.
// Read by the language's tests and by the fuzz targets' seed makers.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace basictest {

struct Case {
    std::string file, name, code, output, error;
    bool expectError = false;
};

// How a failing case is named.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.file << ": " << c.name; }

// Every case of every table in `folder`, the tables in name order.
inline std::vector<Case> loadCases(const std::filesystem::path& folder) {
    std::vector<Case> cases;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".cases") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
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

// Whether the case's lines are the body of a Sub Main the test wraps them in.
inline bool wrapped(const Case& c) { return c.code.find("Sub Main") == std::string::npos; }

// The case as the module it runs as. Option lines stay at module level.
inline std::string macroText(const Case& c) { return wrapped(c) ? "Sub Main()\n" + c.code + "End Sub\n" : c.code; }

}  // namespace basictest
