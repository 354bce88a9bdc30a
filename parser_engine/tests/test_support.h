// Helpers shared by the engine's tests: a private temporary folder, small
// files written into it, and a stand-in for the grammar that records what
// the driver asked of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "parser_engine/module_parser.h"
#include "testsupport/temp_dir.h"

namespace ksvb5p::testing {

using testsupport::TempDir;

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
