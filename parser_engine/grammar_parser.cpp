/*
 * Adapts CVBParser to the ModuleParser interface the driver uses. MakeGrammarParser builds one
 * wrapper over a project and a constants table, and each call forwards unchanged to the single
 * CVBParser held inside. The driver makes a module current with beginModule before parsing text or
 * a file into it.
 */
#include "parser_engine/grammar_parser.h"

#include "parser_engine/grammar/vbparser.h"

namespace ksvb5p {
namespace {

class GrammarParser : public ModuleParser {
public:
    GrammarParser(udtProject& project, ConstantsTable& constants) : parser_(project, constants) {
        // Runs once, when the parser is built, not again for each module.
        parser_.clearDefTypeFlags();
    }
    void setPump(std::function<bool()> pump) override { parser_.setPump(std::move(pump)); }
    void beginModule(udtModule& module, udtProcedure& declarations) override {
        parser_.beginModule(module, declarations);
    }
    bool parse(std::string_view source, const std::string& displayName) override {
        return parser_.parse(source, displayName);
    }
    // Uses CVBParser's own file reading instead of the base class's readFile-then-parse default.
    bool parseFile(const std::string& path) override { return parser_.parseFile(path); }
    int syntaxErrorCount() const override { return parser_.syntaxErrorCount(); }

private:
    CVBParser parser_;
};

}  // namespace

std::unique_ptr<ModuleParser> MakeGrammarParser(udtProject& project, ConstantsTable& constants) {
    return std::make_unique<GrammarParser>(project, constants);
}

}  // namespace ksvb5p
