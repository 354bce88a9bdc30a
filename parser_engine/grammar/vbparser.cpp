/*
 * Parses Visual Basic source by running the generated grammar function over a Scanner and passing
 * each rule to the owned GrammarActions, which builds the current module. parse() and parseFile()
 * fill the reused buffer, and parseBuffer() then scans, counts errors, sets the module's line
 * count and reports cancellation.
 */
#include "parser_engine/grammar/vbparser.h"

#include <new>

#include "parser_engine/grammar/grammar_actions.h"
#include "parser_engine/grammar/scanner.h"
#include "parser_engine/grammar/syntax_errors.h"
#include "vb_grammar.hpp"

namespace ksvb5p {

CVBParser::CVBParser(udtProject& /*project*/, ConstantsTable& constants)
    : actions_(std::make_unique<GrammarActions>(constants)), errorStream_(nullptr) {
    actions_->clearDefTypeFlags();
}

CVBParser::~CVBParser() = default;

void CVBParser::setPump(std::function<bool()> pump) { actions_->setPump(std::move(pump)); }

void CVBParser::setErrorStream(std::ostream* os) { errorStream_ = os; }

void CVBParser::clearDefTypeFlags() { actions_->clearDefTypeFlags(); }

void CVBParser::beginModule(udtModule& module, udtProcedure& declarations) {
    actions_->beginModule(module, declarations);
}

bool CVBParser::parse(std::string_view source, const std::string& displayName) {
    // Scanner::kSlack reserves spare room in the buffer beyond the source text for the scanner.
    sourceBuffer_.assign(source, Scanner::kSlack);
    return parseBuffer(displayName);
}

bool CVBParser::parseFile(const std::string& path) {
    if (!sourceBuffer_.read(path, Scanner::kSlack)) throw std::runtime_error("cannot read " + path);
    return parseBuffer(path);
}

bool CVBParser::parseBuffer(const std::string& displayName) {
    udtModule* module = actions_->currentModule();
    if (!module) throw ParseFailure("no module to parse into");
    // A parser already canceled returns false at once and reads nothing.
    if (actions_->cancelFlag() != 0) return false;
    try {
        Scanner scanner(sourceBuffer_);
        SyntaxErrorSink errors(errorStream_, displayName);
        int result = ksvb5p_vbparse(scanner, *actions_, errors);
        syntaxErrors_ += errors.count();
        // The line count is set before the cancel check, so a canceled module still gets the line
        // reached.
        module->LineCount = scanner.lastTokenLine();
        if (actions_->cancelFlag() != 0) return false;
        // A nonzero result is a parse that could not recover; skipped bad lines alone do not cause
        // it.
        if (result != 0) throw ParseFailure("the parse of " + displayName + " could not go on");
    } catch (const std::bad_alloc&) {
        throw ParseFailure("out of memory while parsing " + displayName);
    }
    return true;
}

int CVBParser::cancelFlag() const { return actions_->cancelFlag(); }

void CVBParser::setCancelFlag(int v) { actions_->setCancelFlag(v); }

}  // namespace ksvb5p
