// Helpers shared by the engine's tests: a private temporary folder, small
// files written into it, and a stand-in for the grammar that records what
// the driver asked of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "module_parser.h"

namespace ksvb5p::testing {

class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes `text` to `name` (folders created as needed); returns the path.
    std::string write(const std::string& name, const std::string& text) const;

private:
    std::string path_;
};

bool exists(const std::string& path);
std::string readAll(const std::string& path);

// Parses nothing of Basic: each line "use NAME" records a read of NAME in
// the declarations, "set NAME" an assignment; "cancel" makes the pump ask
// for a cancel; "fail" throws as a broken parse would.
class FakeParser : public ModuleParser {
public:
    // `parsed` receives the display name of each file parsed, in order.
    explicit FakeParser(std::vector<std::string>* parsed = nullptr) : parsed_(parsed) {}
    void setPump(std::function<bool()> pump) override { pump_ = std::move(pump); }
    void beginModule(udtModule& module, udtProcedure& declarations) override;
    bool parse(std::string_view source, const std::string& displayName) override;
    int syntaxErrorCount() const override { return 0; }

private:
    std::vector<std::string>* parsed_;
    std::function<bool()> pump_;
    udtProcedure* declarations_ = nullptr;
};

}  // namespace ksvb5p::testing
