#include "basic/parser.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "automation/error.h"
#include "basic/operators.h"
#include "vbrt/textcase.h"

namespace basic {

DeclType declTypeOf(std::string_view t) {
    using vbrt::equalsNoCase;
    if (equalsNoCase(t, "Integer")) return DeclType::Integer;
    if (equalsNoCase(t, "Long")) return DeclType::Long;
    if (equalsNoCase(t, "Single")) return DeclType::Single;
    if (equalsNoCase(t, "Double")) return DeclType::Double;
    if (equalsNoCase(t, "Currency")) return DeclType::Currency;
    if (equalsNoCase(t, "String")) return DeclType::String;
    if (equalsNoCase(t, "Boolean")) return DeclType::Boolean;
    if (equalsNoCase(t, "Byte")) return DeclType::Byte;
    if (equalsNoCase(t, "Date")) return DeclType::Date;
    if (equalsNoCase(t, "Variant") || equalsNoCase(t, "Any")) return DeclType::Variant;
    return DeclType::Object;  // a class name; the resolver tells record types apart
}

DeclType declTypeOfChar(char c) {
    switch (c) {
    case '%': return DeclType::Integer;
    case '&': return DeclType::Long;
    case '!': return DeclType::Single;
    case '#': return DeclType::Double;
    case '@': return DeclType::Currency;
    case '$': return DeclType::String;
    default: return DeclType::Variant;
    }
}

namespace {

class Parser {
public:
    Parser(std::string_view source, Module& m, const StopCheck& stopped) : lexer_(source), m_(m), stopped_(stopped) {
        while (read_ <= kAhead) readToken();
    }

    void parseModule() {
        for (;;) {
            skipNewlines();
            if (at(Tok::End)) break;
            parseModuleLine();
        }
    }

private:
    // --- tokens -----------------------------------------------------------
    // The parser sees the token it is at, kAhead after it and a few before
    // it, in a ring the lexer fills as the parser moves on: a load holds
    // these tokens, not its text's.
    static constexpr std::size_t kAhead = 2;
    static constexpr std::size_t kRing = 8;
    void readToken() {
        ring_[read_ % kRing] = lexer_.next();
        ++read_;
    }
    const Token& token(std::size_t i) const { return ring_[i % kRing]; }
    const Token& cur() const { return token(p_); }
    const Token& ahead(std::size_t n) const { return token(p_ + n); }
    bool at(Tok k) const { return cur().kind == k; }
    bool kw(const char* word) const { return cur().kind == Tok::Ident && vbrt::equalsNoCase(cur().text, word); }
    bool kwAhead(std::size_t n, const char* word) const {
        return ahead(n).kind == Tok::Ident && vbrt::equalsNoCase(ahead(n).text, word);
    }
    // Moves on and returns the token passed over, which stays readable
    // until the next move; at the End it stays.
    const Token& next() {
        if (at(Tok::End)) return cur();
        const Token& passed = cur();
        ++p_;
        if (read_ <= p_ + kAhead) readToken();
        return passed;
    }
    // Goes back to the token before, which the ring still holds.
    void back() { --p_; }
    const Token& previous() const { return token(p_ - 1); }
    bool accept(Tok k) {
        if (!at(k)) return false;
        next();
        return true;
    }
    bool acceptKw(const char* word) {
        if (!kw(word)) return false;
        next();
        return true;
    }
    [[noreturn]] void fail(const std::string& text) const { throw SyntaxError{cur().line, text}; }
    void expect(Tok k, const char* what) {
        if (!accept(k)) fail(std::string("Expected: ") + what);
    }
    void expectKw(const char* word) {
        if (!acceptKw(word)) fail(std::string("Expected: ") + word);
    }
    std::string expectName() {
        if (!at(Tok::Ident)) fail("Expected: identifier");
        return next().text;
    }
    void skipNewlines() {
        while (at(Tok::Newline) || at(Tok::Colon)) next();
    }
    bool atStatementEnd() const {
        return at(Tok::Newline) || at(Tok::Colon) || at(Tok::End) || (singleIf_ > 0 && kw("Else"));
    }
    void endStatement() {
        if (!atStatementEnd()) fail("Expected: end of statement");
    }
    void skipLine() {
        while (!at(Tok::Newline) && !at(Tok::End)) next();
    }

    // --- module level -------------------------------------------------------
    // Now and then: a load that was asked to stop ends here.
    void lookForStop() {
        if (++statements_ < 1024) return;
        statements_ = 0;
        if (stopped_ && stopped_()) throw LoadStopped{};
    }

    void parseModuleLine() {
        lookForStop();
        if (acceptKw("Attribute") || kw("VERSION") || at(Tok::Hash)) {
            skipLine();
            return;
        }
        if (acceptKw("Option")) return parseOption();
        if (at(Tok::Ident) && cur().text.size() >= 5 && vbrt::equalsNoCase(cur().text.substr(0, 3), "Def")) {
            static const std::pair<const char*, DeclType> kinds[] = {
                {"DEFINT", DeclType::Integer},  {"DEFLNG", DeclType::Long},     {"DEFSNG", DeclType::Single},
                {"DEFDBL", DeclType::Double},   {"DEFCUR", DeclType::Currency}, {"DEFSTR", DeclType::String},
                {"DEFBOOL", DeclType::Boolean}, {"DEFBYTE", DeclType::Byte},    {"DEFDATE", DeclType::Date},
                {"DEFOBJ", DeclType::Object},   {"DEFVAR", DeclType::Variant},
            };
            for (const auto& [word, type] : kinds)
                if (vbrt::equalsNoCase(cur().text, word)) {
                    next();
                    return parseLetterRanges(type);
                }
        }
        bool isPublic = false, isPrivate = false;
        if (acceptKw("Public") || acceptKw("Global"))
            isPublic = true;
        else if (acceptKw("Private"))
            isPrivate = true;
        else
            acceptKw("Friend");
        bool isStatic = acceptKw("Static");
        if (kw("Sub") || kw("Function") || kw("Property")) return parseProc(isStatic);
        if (acceptKw("Declare")) return parseDeclare();
        if (acceptKw("Type")) return parseType();
        if (acceptKw("Enum")) return parseEnum();
        if (acceptKw("Const")) return parseConst(m_.globals, isPublic);
        if (acceptKw("Dim") || isPublic || isPrivate || isStatic) {
            parseDimList(m_.globals, isPublic, false);
            return endStatement();
        }
        fail("Only comments may appear after End Sub, End Function, or End Property");
    }

    // DefInt A-C, X: the letters' names default to the type.
    void parseLetterRanges(DeclType type) {
        auto letter = [&]() {
            if (!at(Tok::Ident) || cur().text.size() != 1 || !std::isalpha(static_cast<unsigned char>(cur().text[0])))
                fail("Expected: letter");
            return std::toupper(static_cast<unsigned char>(next().text[0])) - 'A';
        };
        do {
            int from = letter(), to = from;
            if (accept(Tok::Minus)) to = letter();
            if (to < from) fail("Expected: letter range");
            for (int c = from; c <= to; ++c) m_.letterTypes[c] = type;
        } while (accept(Tok::Comma));
        endStatement();
    }

    void parseOption() {
        if (acceptKw("Explicit"))
            m_.optionExplicit = true;
        else if (acceptKw("Compare")) {
            if (acceptKw("Text"))
                m_.compare = CompareMode::Text;
            else if (acceptKw("Binary") || acceptKw("Database"))
                m_.compare = CompareMode::Binary;
            else
                fail("Expected: Binary or Text");
        } else if (acceptKw("Base")) {
            if (!at(Tok::Integer) || (cur().number != 0 && cur().number != 1)) fail("Expected: 0 or 1");
            m_.optionBase = static_cast<int>(next().number);
        } else if (acceptKw("Private")) {
            expectKw("Module");
        } else
            fail("Expected: Explicit, Compare, Base or Private Module");
        endStatement();
    }

    void parseDeclare() {
        auto proc = std::make_unique<Proc>();
        proc->kind = Proc::Declared;
        proc->line = cur().line;
        if (!acceptKw("Sub")) expectKw("Function");
        proc->name = expectName();
        if (acceptKw("Lib") && at(Tok::String)) proc->declaredLibrary = next().text;
        skipLine();
        addProc(std::move(proc));
    }

    void parseType() {
        RecordType rt;
        rt.name = expectName();
        endStatement();
        for (;;) {
            skipNewlines();
            if (at(Tok::End)) fail("Expected: End Type");
            if (kw("End") && kwAhead(1, "Type")) {
                next(), next();
                break;
            }
            VarDecl f;
            f.line = cur().line;
            f.name = expectName();
            if (accept(Tok::LParen)) {
                f.isArray = true;
                parseBounds(f.bounds);
            }
            parseAsClause(f);
            rt.fields.push_back(std::move(f));
            endStatement();
        }
        m_.records.push_back(std::move(rt));
    }

    void parseEnum() {
        m_.enums.push_back(expectName());
        endStatement();
        std::string previous;
        for (;;) {
            skipNewlines();
            if (at(Tok::End) && !kw("End")) fail("Expected: End Enum");
            if (kw("End") && kwAhead(1, "Enum")) {
                next(), next();
                break;
            }
            VarDecl c;
            c.line = cur().line;
            c.name = expectName();
            c.isConst = true;
            c.isPublic = true;
            c.type = DeclType::Long;
            if (accept(Tok::Eq)) {
                c.init = parseExpr();
            } else if (previous.empty()) {
                c.init = literal(Variant(int32_t(0)), c.line);
            } else {
                // One more than the member before, worked out (and held to
                // a Long) with the other constants.
                auto prev = std::make_unique<Expr>(EK::Name, c.line);
                prev->name = previous;
                c.init = binary(BinOp::Add, std::move(prev), literal(Variant(int32_t(1)), c.line), c.line);
            }
            previous = c.name;
            declare(m_.globals, std::move(c));
            endStatement();
        }
    }

    void parseConst(std::vector<VarDecl>& into, bool isPublic) {
        do {
            VarDecl c;
            c.line = cur().line;
            c.isConst = true;
            c.isPublic = isPublic;
            char typeChar = cur().typeChar;
            c.type = declTypeOfChar(typeChar);
            c.name = expectName();
            c.type = m_.implicitType(c.name, c.type, typeChar);
            if (acceptKw("As")) c.type = declTypeOf(expectName());
            expect(Tok::Eq, "=");
            c.init = parseExpr();
            declare(into, std::move(c));
        } while (accept(Tok::Comma));
        endStatement();
    }

    // --- declarations -----------------------------------------------------
    // The names of a scope are kept upper-cased beside its declarations, so
    // that a module of many names loads in time linear in their number.
    void declare(std::vector<VarDecl>& into, VarDecl d) {
        std::unordered_set<std::string>& names = proc_ && &into == &proc_->locals ? procNames_ : moduleNames_;
        if (!names.insert(vbrt::UCase(d.name)).second)
            throw SyntaxError{d.line, "Duplicate declaration in current scope"};
        into.push_back(std::move(d));
    }

    void parseAsClause(VarDecl& d) {
        if (!acceptKw("As")) return;
        d.isNew = acceptKw("New");
        std::string typeName = expectName();
        while (accept(Tok::Dot)) typeName = expectName();  // Library.Class: the class
        d.type = declTypeOf(typeName);
        if (d.type == DeclType::Object) d.typeName = typeName;
        if (d.type == DeclType::String && accept(Tok::Star)) {
            // The length is a number or the name of a constant, which the
            // resolver works out.
            if (at(Tok::Ident)) {
                d.lengthConstant = expectName();
            } else {
                if (!at(Tok::Integer)) fail("Expected: length");
                const double length = next().number;
                if (!(length >= 1 && length <= kMaxFixedLength)) fail("Invalid length for fixed-length string");
                d.fixedLength = static_cast<int>(length);
            }
        }
    }

    void parseBounds(std::vector<std::pair<ExprPtr, ExprPtr>>& bounds) {
        if (accept(Tok::RParen)) return;
        do {
            ExprPtr first = parseExpr();
            if (acceptKw("To"))
                bounds.emplace_back(std::move(first), parseExpr());
            else
                bounds.emplace_back(nullptr, std::move(first));
        } while (accept(Tok::Comma));
        expect(Tok::RParen, ")");
    }

    void parseDimList(std::vector<VarDecl>& into, bool isPublic, bool isStatic) {
        do {
            acceptKw("WithEvents");
            VarDecl d;
            d.line = cur().line;
            d.isPublic = isPublic;
            d.isStatic = isStatic;
            char typeChar = cur().typeChar;
            d.type = declTypeOfChar(typeChar);
            d.name = expectName();
            d.type = m_.implicitType(d.name, d.type, typeChar);
            if (accept(Tok::LParen)) {
                d.isArray = true;
                parseBounds(d.bounds);
            }
            parseAsClause(d);
            declare(into, std::move(d));
        } while (accept(Tok::Comma));
    }

    // --- procedures ---------------------------------------------------------
    void addProc(std::unique_ptr<Proc> proc) {
        std::string key = vbrt::UCase(proc->name);
        if (m_.procByName.count(key)) throw SyntaxError{proc->line, "Ambiguous name detected: " + proc->name};
        m_.procByName[key] = proc.get();
        m_.procs.push_back(std::move(proc));
    }

    void parseProc(bool isStatic) {
        auto proc = std::make_unique<Proc>();
        // A module's property: Get is a function under the property's name;
        // Let and Set are procedures under "Name Let" and "Name Set", which
        // no one can write, called by assignments to the name.
        const char* accessor = nullptr;
        if (acceptKw("Property")) {
            accessor = acceptKw("Get") ? "" : acceptKw("Let") ? " Let" : (expectKw("Set"), " Set");
            proc->kind = *accessor ? Proc::Sub : Proc::Function;
        } else {
            proc->kind = acceptKw("Function") ? Proc::Function : (expectKw("Sub"), Proc::Sub);
        }
        proc->line = cur().line;
        proc->isStatic = isStatic;
        char typeChar = cur().typeChar;
        proc->name = expectName();
        proc->returnType = m_.implicitType(proc->name, declTypeOfChar(typeChar), typeChar);
        if (accessor) proc->name += accessor;
        if (accept(Tok::LParen)) {
            if (!accept(Tok::RParen)) {
                do proc->params.push_back(parseParam());
                while (accept(Tok::Comma));
                expect(Tok::RParen, ")");
            }
        }
        if (proc->kind == Proc::Function && acceptKw("As")) {
            std::string typeName = expectName();
            while (accept(Tok::Dot)) typeName = expectName();
            proc->returnType = declTypeOf(typeName);
            if (proc->returnType == DeclType::Object) proc->returnTypeName = typeName;
            if (accept(Tok::LParen)) expect(Tok::RParen, ")");
        }
        if (accessor && *accessor && proc->params.empty())
            throw SyntaxError{proc->line, "Property Let and Property Set need an argument for the value"};
        endStatement();
        proc_ = proc.get();
        lineNumber_ = 0;
        // A local may not take the name of a parameter or of the function.
        procNames_.clear();
        for (const Param& p : proc->params) procNames_.insert(vbrt::UCase(p.name));
        if (proc->kind == Proc::Function) {
            procNames_.insert(vbrt::UCase(proc->name));
            VarDecl result;
            result.name = proc->name;
            result.type = proc->returnType;
            result.typeName = proc->returnTypeName;
            result.line = proc->line;
            proc->locals.push_back(std::move(result));
            proc->resultSlot = static_cast<int>(proc->params.size());
        }
        const char* closer = accessor ? "Property" : proc->kind == Proc::Function ? "Function" : "Sub";
        std::string ended = parseBlock({closer});
        (void)ended;
        proc->endLine = cur().line;
        emit(Op::Exit);
        proc_ = nullptr;
        addProc(std::move(proc));
    }

    Param parseParam() {
        Param p;
        p.optional = acceptKw("Optional");
        if (acceptKw("ByVal"))
            p.byVal = true;
        else
            acceptKw("ByRef");
        p.paramArray = acceptKw("ParamArray");
        char typeChar = cur().typeChar;
        p.type = declTypeOfChar(typeChar);
        p.name = expectName();
        p.type = m_.implicitType(p.name, p.type, typeChar);
        if (accept(Tok::LParen)) {
            expect(Tok::RParen, ")");
            p.isArray = true;
        }
        if (acceptKw("As")) {
            std::string typeName = expectName();
            while (accept(Tok::Dot)) typeName = expectName();
            p.type = declTypeOf(typeName);
            if (p.type == DeclType::Object) p.typeName = typeName;
        }
        if (accept(Tok::Eq)) p.defaultValue = parseExpr();
        return p;
    }

    // --- code emission --------------------------------------------------------
    int here() const { return static_cast<int>(proc_->code.size()); }
    Instr& emit(Op op, int line = -1) {
        Instr in;
        in.op = op;
        in.line = line < 0 ? cur().line : line;
        in.lineNumber = lineNumber_;
        proc_->code.push_back(std::move(in));
        return proc_->code.back();
    }
    void patch(int at, int target) { proc_->code[at].target = target; }
    int hiddenSlot(const char* what) {
        VarDecl d;
        d.name = std::string(" ") + what + std::to_string(proc_->locals.size());
        proc_->locals.push_back(std::move(d));
        return static_cast<int>(proc_->params.size() + proc_->locals.size() - 1);
    }

    // Parses statements until one of `closers` ("Loop", "Next", "End If"
    // given as "If", ...) starts a statement; consumes the closer's first
    // word(s) and returns it.
    std::string parseBlock(std::initializer_list<const char*> closers) {
        if (++depth_ > kMaxNesting) fail("Too many nested blocks");
        for (;;) {
            skipNewlines();
            if (at(Tok::End)) fail(std::string("Expected: ") + *closers.begin());
            for (const char* c : closers) {
                std::string_view closer(c);
                if (closer == "Next" && pendingNext_ > 0) {
                    --pendingNext_;
                    nextFromList_ = true;
                    --depth_;
                    return "Next";
                }
                if (closer == "Sub" || closer == "Function" || closer == "Property" || closer == "If" ||
                    closer == "Select" || closer == "With") {
                    if ((kw("End") && kwAhead(1, c)) || (closer == "If" && kw("EndIf"))) {
                        if (!kw("EndIf")) next();
                        next();
                        --depth_;
                        return c;
                    }
                } else if (kw(c)) {
                    next();
                    --depth_;
                    return c;
                }
            }
            if (kw("End") && (kwAhead(1, "Sub") || kwAhead(1, "Function") || kwAhead(1, "Property")))
                fail(std::string("Expected: ") + *closers.begin());
            parseStatement();
        }
    }

    void parseStatement() {
        lookForStop();
        bool lineStart = p_ == 0 || previous().kind == Tok::Newline;
        int line = cur().line;
        if (lineStart && at(Tok::Integer)) {
            lineNumber_ = cur().number <= 2147483647.0 ? static_cast<int32_t>(cur().number) : 0;
            defineLabel(cur().text);
            next();
            if (atStatementEnd()) return;
        }
        if (lineStart && at(Tok::Ident) && ahead(1).kind == Tok::Colon && !isStatementKeyword()) {
            defineLabel(next().text);
            return;  // the colon separates what follows
        }
        if (!at(Tok::Ident) && !at(Tok::Dot)) fail("Expected: statement");
        if (at(Tok::Ident)) {
            const StatementParser parse = statementParser(vbrt::UCase(cur().text));
            if (parse && (this->*parse)(line)) return;
        }
        parseAssignOrCall(line);
    }

    // --- statements by their first word ------------------------------------
    // Each parses its statement from its first word on, with the line that
    // word is on; it returns false, having read nothing, where what follows
    // makes the word a name instead ("Close = 1", "Name.Caption = s"), which
    // then begins an assignment or a call.
    using StatementParser = bool (Parser::*)(int line);

    static StatementParser statementParser(const std::string& upperWord) {
        static const std::unordered_map<std::string_view, StatementParser> parsers = {
            {"DIM", &Parser::statementDim},
            {"STATIC", &Parser::statementDim},
            {"CONST", &Parser::statementConst},
            {"REDIM", &Parser::afterWord<&Parser::parseReDim>},
            {"ERASE", &Parser::statementErase},
            {"IF", &Parser::afterWord<&Parser::parseIf>},
            {"SELECT", &Parser::afterWord<&Parser::parseSelect>},
            {"FOR", &Parser::afterWord<&Parser::parseFor>},
            {"DO", &Parser::afterWord<&Parser::parseDo>},
            {"WHILE", &Parser::afterWord<&Parser::parseWhile>},
            {"WITH", &Parser::afterWord<&Parser::parseWith>},
            {"EXIT", &Parser::afterWord<&Parser::parseExit>},
            {"GOTO", &Parser::toLabel<Op::Jump>},
            {"GOSUB", &Parser::toLabel<Op::GoSub>},
            {"RETURN", &Parser::wordAlone<Op::Return>},
            {"ON", &Parser::afterWord<&Parser::parseOn>},
            {"RESUME", &Parser::afterWord<&Parser::parseResume>},
            {"CALL", &Parser::statementCall},
            {"SET", &Parser::statementSet},
            {"LET", &Parser::statementLet},
            {"DEBUG", &Parser::statementDebug},
            {"PRINT", &Parser::onFile<&Parser::parsePrintFile>},
            {"WRITE", &Parser::onFile<&Parser::parseWriteFile>},
            {"INPUT", &Parser::onFile<&Parser::parseInputFile>},
            {"LINE", &Parser::statementLineInput},
            {"OPEN", &Parser::afterWordAt<&Parser::parseOpen>},
            {"CLOSE", &Parser::statementClose},
            {"GET", &Parser::statementGetPut},
            {"PUT", &Parser::statementGetPut},
            {"NAME", &Parser::statementName},
            {"ERROR", &Parser::statementError},
            {"STOP", &Parser::wordAlone<Op::Stop>},
            {"END", &Parser::wordAlone<Op::End>},
            {"LSET", &Parser::statementAlign},
            {"RSET", &Parser::statementAlign},
            {"WIDTH", &Parser::statementWidth},
            {"SEEK", &Parser::statementSeek},
            {"LOCK", &Parser::statementLock},
            {"UNLOCK", &Parser::statementLock},
            {"SENDKEYS", &Parser::statementUnsupported},
            {"APPACTIVATE", &Parser::statementUnsupported},
            {"LOAD", &Parser::statementUnsupported},
            {"UNLOAD", &Parser::statementUnsupported},
            {"RAISEEVENT", &Parser::statementUnsupported},
        };
        const auto it = parsers.find(upperWord);
        return it == parsers.end() ? nullptr : it->second;
    }

    // A statement whose parser begins after its word.
    template <void (Parser::*parse)()>
    bool afterWord(int) {
        next();
        (this->*parse)();
        return true;
    }
    template <void (Parser::*parse)(int line)>
    bool afterWordAt(int line) {
        next();
        (this->*parse)(line);
        return true;
    }

    // Print #, Write # and Input #: without the "#" the word is a name.
    template <void (Parser::*parse)(int line)>
    bool onFile(int line) {
        return ahead(1).kind == Tok::Hash && afterWordAt<parse>(line);
    }
    // Return, Stop, End: the word is the statement.
    template <Op op>
    bool wordAlone(int line) {
        next();
        emit(op, line);
        endStatement();
        return true;
    }
    // GoTo and GoSub a label.
    template <Op op>
    bool toLabel(int line) {
        next();
        emit(op, line).text = labelName();
        endStatement();
        return true;
    }

    // Dim and Static a, b(...) As ...
    bool statementDim(int) {
        const bool isStatic = kw("Static");
        next();
        parseDimList(proc_->locals, false, isStatic);
        endStatement();
        return true;
    }

    bool statementConst(int) {
        next();
        parseConst(proc_->locals, false);
        return true;
    }

    bool statementErase(int line) {
        next();
        Instr& in = emit(Op::Erase, line);
        do in.list.push_back(parseName());
        while (accept(Tok::Comma));
        endStatement();
        return true;
    }

    bool statementCall(int line) {
        next();
        Instr& in = emit(Op::Call, line);
        in.a = parsePostfix(false);
        endStatement();
        return true;
    }

    bool statementSet(int line) {
        next();
        Instr& in = emit(Op::Set, line);
        in.a = parsePostfix(false);
        expect(Tok::Eq, "=");
        in.b = parseExpr();
        endStatement();
        return true;
    }

    bool statementLet(int line) {
        next();
        parseAssignOrCall(line);
        return true;
    }

    // Debug.Print and Debug.Assert; any other Debug is a name.
    bool statementDebug(int line) {
        if (ahead(1).kind != Tok::Dot) return false;
        if (kwAhead(2, "Print")) {
            next(), next(), next();
            Instr& in = emit(Op::Print, line);
            parsePrintItems(in);
            endStatement();
            return true;
        }
        if (kwAhead(2, "Assert")) {
            // Debug.Assert c: the run stands still, as at Stop, when c is False.
            next(), next(), next();
            int jf = here();
            emit(Op::JumpFalse, line).a = parseExpr();
            int skip = here();
            emit(Op::Jump, line);
            patch(jf, here());
            emit(Op::Stop, line);
            patch(skip, here());
            endStatement();
            return true;
        }
        return false;
    }

    bool statementLineInput(int line) {
        if (!kwAhead(1, "Input")) return false;
        next(), next();
        parseLineInput(line);
        return true;
    }

    bool statementClose(int line) {
        if (ahead(1).kind == Tok::Eq) return false;
        next();
        parseClose(line);
        return true;
    }

    bool statementGetPut(int line) {
        if (ahead(1).kind != Tok::Hash) return false;
        const bool isGet = kw("Get");
        next();
        parseGetPut(isGet, line);
        return true;
    }

    // Name old As new; "Name = ..." and "Name.Member" are a variable's.
    bool statementName(int line) {
        if (ahead(1).kind == Tok::Eq || ahead(1).kind == Tok::Dot) return false;
        next();
        parseName(line);
        return true;
    }

    bool statementError(int line) {
        if (ahead(1).kind == Tok::Eq) return false;
        next();
        emit(Op::Raise, line).a = parseExpr();
        endStatement();
        return true;
    }

    // LSet and RSet a = b.
    bool statementAlign(int line) {
        if (ahead(1).kind != Tok::Ident) return false;
        const bool right = kw("RSet");
        next();
        Instr& in = emit(Op::Align, line);
        in.mode = right;
        in.a = parsePostfix(false);
        expect(Tok::Eq, "=");
        in.b = parseExpr();
        endStatement();
        return true;
    }

    bool statementWidth(int line) {
        if (ahead(1).kind != Tok::Hash) return false;
        next();
        Instr& in = emit(Op::Seek, line);
        in.mode = 1;  // Width #a, b
        in.a = parseFileNumber();
        expect(Tok::Comma, ",");
        in.b = parseExpr();
        endStatement();
        return true;
    }

    bool statementSeek(int line) {
        if (ahead(1).kind == Tok::Eq) return false;
        next();
        Instr& in = emit(Op::Seek, line);
        in.a = parseFileNumber();
        expect(Tok::Comma, ",");
        in.b = parseExpr();
        endStatement();
        return true;
    }

    // Lock and Unlock #a[, b | [b] To c]
    bool statementLock(int line) {
        const bool lock = kw("Lock");
        next();
        Instr& in = emit(Op::Seek, line);
        in.mode = lock ? 2 : 3;
        in.a = parseFileNumber();
        if (accept(Tok::Comma)) {
            if (!kw("To")) in.b = parseExpr();
            if (acceptKw("To")) in.c = parseExpr();
            if (!in.b && !in.c) fail("Expected: expression");
        }
        endStatement();
        return true;
    }

    // What the engine reads but cannot do: an error when it runs.
    bool statementUnsupported(int line) {
        emit(Op::Unsupported, line).text = cur().text;
        skipStatement();
        return true;
    }

    static bool isReserved(const std::string& upper) {
        static const std::unordered_set<std::string_view> words = {
            "AND",   "OR",    "NOT",      "XOR",      "EQV",        "IMP",    "MOD",     "LIKE",   "IS",
            "THEN",  "ELSE",  "ELSEIF",   "END",      "IF",         "TO",     "STEP",    "NEXT",   "LOOP",
            "WEND",  "DO",    "FOR",      "EACH",     "WHILE",      "UNTIL",  "SELECT",  "CASE",   "DIM",
            "REDIM", "SUB",   "FUNCTION", "CALL",     "SET",        "LET",    "GOTO",    "GOSUB",  "RETURN",
            "EXIT",  "WITH",  "ON",       "RESUME",   "CONST",      "STATIC", "PRIVATE", "PUBLIC", "OPTION",
            "AS",    "BYVAL", "BYREF",    "OPTIONAL", "PARAMARRAY", "NEW",    "GLOBAL",  "DECLARE"};
        return words.count(upper) != 0;
    }

    bool isStatementKeyword() const {
        static const char* words[] = {"Else", "End", "Resume", "Return", "Stop", "Loop", "Next", "Wend", "Exit", "Do"};
        for (const char* w : words)
            if (kw(w)) return true;
        return false;
    }

    void skipStatement() {
        while (!atStatementEnd()) next();
    }

    void defineLabel(const std::string& name) {
        std::string key = vbrt::UCase(name);
        if (proc_->labels.count(key)) fail("Label already defined: " + name);
        proc_->labels[key] = here();
    }

    std::string labelName() {
        if (at(Tok::Ident) || at(Tok::Integer)) return next().text;
        fail("Expected: label");
    }

    ExprPtr parseName() {
        int line = cur().line;
        auto e = std::make_unique<Expr>(EK::Name, line);
        e->typeChar = cur().typeChar;
        e->name = expectName();
        return e;
    }

    void parseAssignOrCall(int line) {
        ExprPtr head = parsePostfix(true);
        if (accept(Tok::Eq)) {
            ExprPtr value = parseExpr();
            if (head->kind == EK::Name && head->hasArgs &&
                (vbrt::equalsNoCase(head->name, "Mid") || vbrt::equalsNoCase(head->name, "MidB")) &&
                (head->args.size() == 2 || head->args.size() == 3)) {
                if (!head->args[0].expr) fail("Expected: variable");
                if (!head->args[1].expr) fail("Argument not optional");
                Instr& in = emit(Op::MidAssign, line);
                in.mode = vbrt::equalsNoCase(head->name, "MidB") ? 1 : 0;  // MidB counts bytes
                in.a = std::move(head->args[0].expr);
                in.b = std::move(head->args[1].expr);
                if (head->args.size() == 3) in.c = std::move(head->args[2].expr);
                in.d = std::move(value);
                return endStatement();
            }
            Instr& in = emit(Op::Let, line);
            in.a = std::move(head);
            in.b = std::move(value);
            return endStatement();
        }
        if (!atStatementEnd()) {
            if (head->hasArgs && head->kind != EK::Member && head->kind != EK::Name) fail("Expected: end of statement");
            if (head->hasArgs) fail("Expected: end of statement");
            parseArgList(head->args, false);
            head->hasArgs = true;
            head = grown(std::move(head));
        }
        if (head->kind != EK::Name && head->kind != EK::Member && head->kind != EK::Bang && head->kind != EK::Index)
            fail("Expected: statement");
        emit(Op::Call, line).a = std::move(head);
        endStatement();
    }

    void parseReDim() {
        Instr& in = emit(Op::ReDim);
        if (acceptKw("Preserve")) in.mode = 1;
        do {
            DimSpec d;
            d.target = parseName();
            // A dynamic array member of a record: ReDim s.Items(n)
            while (at(Tok::Dot) && !cur().spaceBefore) {
                next();
                auto m = std::make_unique<Expr>(EK::Member, cur().line);
                m->name = expectName();
                m->left = std::move(d.target);
                d.target = std::move(m);
            }
            expect(Tok::LParen, "(");
            parseBounds(d.bounds);
            if (kw("As")) {
                VarDecl as;
                parseAsClause(as);
                d.typed = true;
                d.type = as.type;
                d.typeName = as.typeName;
                d.fixedLength = as.fixedLength;
                d.lengthConstant = std::move(as.lengthConstant);
            }
            in.dims.push_back(std::move(d));
        } while (accept(Tok::Comma));
        endStatement();
    }

    void parseIf() {
        int line = cur().line;
        ExprPtr cond = parseExpr();
        expectKw("Then");
        if (!at(Tok::Newline) && !at(Tok::End)) return parseSingleLineIf(std::move(cond), line);
        std::vector<int> toEnd;
        int jf = here();
        emit(Op::JumpFalse, line).a = std::move(cond);
        for (;;) {
            std::string closer = parseBlockIf();
            if (closer == "ElseIf") {
                toEnd.push_back(here());
                emit(Op::Jump);
                patch(jf, here());
                int l = cur().line;
                ExprPtr c = parseExpr();
                expectKw("Then");
                jf = here();
                emit(Op::JumpFalse, l).a = std::move(c);
                continue;
            }
            if (closer == "Else") {
                toEnd.push_back(here());
                emit(Op::Jump);
                patch(jf, here());
                jf = -1;
                parseBlock({"If"});
            }
            break;
        }
        if (jf >= 0) patch(jf, here());
        for (int j : toEnd) patch(j, here());
    }

    std::string parseBlockIf() {
        if (++depth_ > kMaxNesting) fail("Too many nested blocks");
        for (;;) {
            skipNewlines();
            if (at(Tok::End)) fail("Expected: End If");
            if (kw("ElseIf") || kw("Else")) {
                std::string w = kw("Else") ? "Else" : "ElseIf";
                next();
                --depth_;
                return w;
            }
            if ((kw("End") && kwAhead(1, "If")) || kw("EndIf")) {
                if (!kw("EndIf")) next();
                next();
                --depth_;
                return "If";
            }
            if (kw("End") && (kwAhead(1, "Sub") || kwAhead(1, "Function") || kwAhead(1, "Property")))
                fail("Expected: End If");
            parseStatement();
        }
    }

    void parseSingleLineIf(ExprPtr cond, int line) {
        // "If a Then If b Then ..." nests on one line.
        if (++depth_ > kMaxNesting) fail("Too many nested blocks");
        ++singleIf_;
        int jf = here();
        emit(Op::JumpFalse, line).a = std::move(cond);
        parseInlineStatements();
        if (acceptKw("Else")) {
            int j = here();
            emit(Op::Jump);
            patch(jf, here());
            jf = j;
            parseInlineStatements();
        }
        patch(jf, here());
        --singleIf_;
        --depth_;
    }

    void parseInlineStatements() {
        if (at(Tok::Integer)) {  // "Then 100": a jump to a line number
            emit(Op::Jump).text = next().text;
            return;
        }
        for (;;) {
            if (at(Tok::Newline) || at(Tok::End) || kw("Else")) return;
            parseStatement();
            if (!accept(Tok::Colon)) return;
        }
    }

    void parseSelect() {
        int line = cur().line;
        expectKw("Case");
        int sel = hiddenSlot("select");
        Instr& store = emit(Op::Store, line);
        store.slot = sel;
        store.a = parseExpr();
        endStatement();
        skipNewlines();
        std::vector<int> toEnd;
        int pendingTest = -1;
        if (kw("End") && kwAhead(1, "Select")) {
            next(), next();
            return;
        }
        if (!kw("Case")) fail("Expected: Case");
        for (;;) {
            expectKw("Case");
            if (pendingTest >= 0) patch(pendingTest, here());
            pendingTest = -1;
            if (acceptKw("Else")) {
                parseBlock({"Select"});
                break;
            }
            pendingTest = here();
            Instr& test = emit(Op::CaseTest);
            test.slot = sel;
            do test.cases.push_back(parseCaseClause());
            while (accept(Tok::Comma));
            std::string closer = parseBlock({"Case", "Select"});
            if (closer == "Select") break;
            toEnd.push_back(here());
            emit(Op::Jump);
            back();  // give "Case" back to the loop
        }
        if (pendingTest >= 0) patch(pendingTest, here());
        for (int j : toEnd) patch(j, here());
    }

    CaseClause parseCaseClause() {
        CaseClause c;
        if (acceptKw("Is")) {
            c.kind = CaseClause::Is;
            switch (next().kind) {
            case Tok::Eq: c.op = BinOp::Eq; break;
            case Tok::Ne: c.op = BinOp::Ne; break;
            case Tok::Lt: c.op = BinOp::Lt; break;
            case Tok::Le: c.op = BinOp::Le; break;
            case Tok::Gt: c.op = BinOp::Gt; break;
            case Tok::Ge: c.op = BinOp::Ge; break;
            default: fail("Expected: comparison operator");
            }
            c.a = parseConcat();
            return c;
        }
        if (at(Tok::Eq) || at(Tok::Ne) || at(Tok::Lt) || at(Tok::Le) || at(Tok::Gt) || at(Tok::Ge)) {
            c.kind = CaseClause::Is;
            Tok k = next().kind;
            c.op = k == Tok::Eq   ? BinOp::Eq
                   : k == Tok::Ne ? BinOp::Ne
                   : k == Tok::Lt ? BinOp::Lt
                   : k == Tok::Le ? BinOp::Le
                   : k == Tok::Gt ? BinOp::Gt
                                  : BinOp::Ge;
            c.a = parseConcat();
            return c;
        }
        c.a = parseExpr();
        if (acceptKw("To")) {
            c.kind = CaseClause::Range;
            c.b = parseExpr();
        }
        return c;
    }

    struct Loop {
        bool isFor;
        std::vector<int> exits;
    };

    void parseFor() {
        int line = cur().line;
        if (acceptKw("Each")) return parseForEach(line);
        ExprPtr var = parseName();
        expect(Tok::Eq, "=");
        int hidden = hiddenSlot("for");
        hiddenSlot("step");
        Instr& init = emit(Op::ForInit, line);
        init.a = cloneName(*var);
        init.b = parseExpr();
        expectKw("To");
        init.c = parseExpr();
        if (acceptKw("Step")) init.d = parseExpr();
        init.slot = hidden;
        endStatement();
        loopBody(Op::ForNext, std::move(var), hidden, here() - 1);
    }

    // The body of a For or For Each loop, its Next and the jumps out of it.
    void loopBody(Op nextOp, ExprPtr var, int slot, int initAt) {
        loops_.push_back({true, {}});
        parseBlock({"Next"});
        int nextLine = previous().line;
        parseNextNames();
        Instr& nx = emit(nextOp, nextLine);
        nx.a = std::move(var);
        nx.slot = slot;
        nx.target = initAt + 1;
        closeLoop(initAt);
    }

    void parseForEach(int line) {
        ExprPtr var = parseName();
        expectKw("In");
        int state = proc_->eachLoops++;
        Instr& init = emit(Op::EachInit, line);
        init.a = cloneName(*var);
        init.b = parseExpr();
        init.slot = state;
        endStatement();
        loopBody(Op::EachNext, std::move(var), state, here() - 1);
    }

    // "Next i, j" closes this loop and the one around it.
    void parseNextNames() {
        if (nextFromList_) {  // this loop's name was in the inner loop's Next
            nextFromList_ = false;
            return;
        }
        if (atStatementEnd()) return;
        expectName();
        while (accept(Tok::Comma)) {
            expectName();
            ++pendingNext_;
        }
    }

    void closeLoop(int initAt) {
        patch(initAt, here());
        for (int j : loops_.back().exits) patch(j, here());
        loops_.pop_back();
    }

    ExprPtr cloneName(const Expr& e) {
        auto c = std::make_unique<Expr>(EK::Name, e.line);
        c->name = e.name;
        c->typeChar = e.typeChar;
        return c;
    }

    void parseDo() {
        int line = cur().line;
        int top = here();
        int headTest = -1;
        if (kw("While") || kw("Until")) {
            bool isUntil = kw("Until");
            next();
            ExprPtr c = parseExpr();
            headTest = here();
            emit(Op::JumpFalse, line).a = isUntil ? negate(std::move(c)) : std::move(c);
        }
        endStatement();
        loops_.push_back({false, {}});
        parseBlock({"Loop"});
        int l = cur().line;
        if (kw("While") || kw("Until")) {
            bool isUntil = kw("Until");
            next();
            ExprPtr c = parseExpr();
            // Jump back while the condition asks to go on.
            Instr& in = emit(Op::JumpFalse, l);
            in.a = isUntil ? std::move(c) : negate(std::move(c));
            in.target = top;
        } else {
            emit(Op::Jump, l).target = top;
        }
        if (headTest >= 0) patch(headTest, here());
        for (int j : loops_.back().exits) patch(j, here());
        loops_.pop_back();
    }

    ExprPtr negate(ExprPtr e) {
        auto n = std::make_unique<Expr>(EK::Unary, e->line);
        n->op = BinOp::And;  // Not
        n->left = std::move(e);
        return grown(std::move(n));
    }

    void parseWhile() {
        int line = cur().line;
        int top = here();
        int jf = here();
        emit(Op::JumpFalse, line).a = parseExpr();
        endStatement();
        loops_.push_back({false, {}});
        parseBlock({"Wend"});
        emit(Op::Jump).target = top;
        patch(jf, here());
        // Exit Do is not allowed in While; a stray one has nowhere to go.
        for (int j : loops_.back().exits) patch(j, here());
        loops_.pop_back();
    }

    void parseWith() {
        int line = cur().line;
        int slot = hiddenSlot("with");
        Instr& in = emit(Op::Store, line);
        in.slot = slot;
        in.a = parseExpr();
        endStatement();
        withSlots_.push_back(slot);
        parseBlock({"With"});
        withSlots_.pop_back();
        emit(Op::Clear).slot = slot;
    }

    void parseExit() {
        int line = cur().line;
        if (acceptKw("Sub") || acceptKw("Function") || acceptKw("Property")) {
            emit(Op::Exit, line);
            return endStatement();
        }
        bool isFor = acceptKw("For");
        if (!isFor) expectKw("Do");
        for (auto it = loops_.rbegin(); it != loops_.rend(); ++it) {
            if (it->isFor == isFor) {
                it->exits.push_back(here());
                emit(Op::Jump, line);
                return endStatement();
            }
        }
        throw SyntaxError{line, isFor ? "Exit For not within For...Next" : "Exit Do not within Do...Loop"};
    }

    void parseOn() {
        int line = cur().line;
        if (!(kw("Error") && (kwAhead(1, "GoTo") || kwAhead(1, "Resume")))) {
            // On n GoTo / GoSub a, b, c
            Instr& in = emit(Op::OnJump, line);
            in.a = parseExpr();
            if (acceptKw("GoSub"))
                in.mode = 1;
            else
                expectKw("GoTo");
            do in.labels.push_back(labelName());
            while (accept(Tok::Comma));
            return endStatement();
        }
        expectKw("Error");
        Instr& in = emit(Op::OnError, line);
        if (acceptKw("Resume")) {
            expectKw("Next");
            in.mode = 1;
        } else {
            expectKw("GoTo");
            if (at(Tok::Integer) && cur().number == 0) {
                next();
                in.mode = 0;
            } else if (at(Tok::Minus)) {
                next();
                next();
                in.mode = 3;  // GoTo -1: leaves the active handler
            } else {
                in.mode = 2;
                in.text = labelName();
            }
        }
        endStatement();
    }

    void parseResume() {
        Instr& in = emit(Op::Resume);
        if (acceptKw("Next"))
            in.mode = 1;
        else if (at(Tok::Integer) && cur().number == 0)
            next();
        else if (!atStatementEnd()) {
            in.mode = 2;
            in.text = labelName();
        }
        endStatement();
    }

    // --- file statements -------------------------------------------------------
    ExprPtr parseFileNumber() {
        accept(Tok::Hash);
        return parseExpr();
    }

    void parsePrintItems(Instr& in) {
        while (!atStatementEnd()) {
            PrintItem item;
            item.separator = 0;
            if ((kw("Spc") || kw("Tab")) && ahead(1).kind == Tok::LParen) {
                item.spc = kw("Spc");
                item.tab = !item.spc;
                next();
                next();
                item.expr = parseExpr();
                expect(Tok::RParen, ")");
            } else if (kw("Tab")) {  // Tab without a column: the next print zone
                item.tab = true;
                next();
            } else if (!at(Tok::Semicolon) && !at(Tok::Comma)) {
                item.expr = parseExpr();
            }
            if (at(Tok::Semicolon) || at(Tok::Comma)) item.separator = next().kind == Tok::Comma ? ',' : ';';
            in.items.push_back(std::move(item));
            if (in.items.back().separator == 0 && !atStatementEnd()) fail("Expected: end of statement");
        }
    }

    void parsePrintFile(int line) {
        Instr& in = emit(Op::Print, line);
        in.a = parseFileNumber();
        if (accept(Tok::Comma)) parsePrintItems(in);
        endStatement();
    }

    void parseWriteFile(int line) {
        Instr& in = emit(Op::Write, line);
        in.a = parseFileNumber();
        if (accept(Tok::Comma)) {
            do {
                PrintItem item;
                item.separator = ',';
                if (!at(Tok::Comma) && !atStatementEnd()) item.expr = parseExpr();
                in.items.push_back(std::move(item));
            } while (accept(Tok::Comma) || accept(Tok::Semicolon));
        }
        endStatement();
    }

    void parseInputFile(int line) {
        Instr& in = emit(Op::Input, line);
        in.a = parseFileNumber();
        expect(Tok::Comma, ",");
        do in.list.push_back(parsePostfix(false));
        while (accept(Tok::Comma));
        endStatement();
    }

    void parseLineInput(int line) {
        Instr& in = emit(Op::LineInput, line);
        in.a = parseFileNumber();
        expect(Tok::Comma, ",");
        in.b = parsePostfix(false);
        endStatement();
    }

    void parseOpen(int line) {
        Instr& in = emit(Op::Open, line);
        in.a = parseExpr();
        expectKw("For");
        static const char* modes[] = {"Input", "Output", "Append", "Binary", "Random"};
        in.mode = -1;
        for (int i = 0; i < 5; ++i)
            if (acceptKw(modes[i])) in.mode = i;
        if (in.mode < 0) fail("Expected: Input, Output, Append, Binary or Random");
        if (acceptKw("Access")) {
            while (acceptKw("Read") || acceptKw("Write")) {
            }
        }
        acceptKw("Shared");
        if (acceptKw("Lock")) {
            while (acceptKw("Read") || acceptKw("Write")) {
            }
        }
        expectKw("As");
        in.b = parseFileNumber();
        if (acceptKw("Len")) {
            expect(Tok::Eq, "=");
            in.c = parseExpr();
        }
        endStatement();
    }

    void parseClose(int line) {
        Instr& in = emit(Op::Close, line);
        while (!atStatementEnd()) {
            in.list.push_back(parseFileNumber());
            if (!accept(Tok::Comma)) break;
        }
        endStatement();
    }

    void parseGetPut(bool isGet, int line) {
        Instr& in = emit(isGet ? Op::Get : Op::Put, line);
        in.a = parseFileNumber();
        expect(Tok::Comma, ",");
        if (!at(Tok::Comma)) in.b = parseExpr();
        expect(Tok::Comma, ",");
        in.c = isGet ? parsePostfix(false) : parseExpr();
        endStatement();
    }

    void parseName(int line) {
        Instr& in = emit(Op::NameAs, line);
        in.a = parseExpr();
        expectKw("As");
        in.b = parseExpr();
        endStatement();
    }

    // --- expressions -------------------------------------------------------
    void parseArgList(std::vector<Arg>& args, bool inParens) {
        if (inParens && at(Tok::RParen)) return;
        for (;;) {
            Arg a;
            if (at(Tok::Ident) && ahead(1).kind == Tok::ColonEq) {
                a.name = next().text;
                next();
            }
            acceptKw("ByVal");
            accept(Tok::Hash);  // a file number: Input(n, #1)
            bool empty = at(Tok::Comma) || (inParens ? at(Tok::RParen) : atStatementEnd());
            if (!empty) a.expr = parseExpr();
            args.push_back(std::move(a));
            if (!accept(Tok::Comma)) break;
        }
    }

    ExprPtr binary(BinOp op, ExprPtr l, ExprPtr r, int line) {
        auto e = std::make_unique<Expr>(EK::Binary, line);
        e->op = op;
        e->left = std::move(l);
        e->right = std::move(r);
        return grown(std::move(e));
    }

    // A node whose operands and arguments are in place: one taller than the
    // tallest of them. A chain of operators, members or subscripts builds
    // its tree without recursing here, but binding, running and freeing it
    // walk it recursively, so a tree taller than kMaxExprHeight is refused.
    ExprPtr grown(ExprPtr e) {
        int below = 0;
        if (e->left) below = e->left->height;
        if (e->right) below = std::max(below, e->right->height);
        for (const Arg& a : e->args)
            if (a.expr) below = std::max(below, a.expr->height);
        e->height = below + 1;
        if (e->height > kMaxExprHeight) fail("Expression too complex");
        return e;
    }

    ExprPtr parseExpr() {
        if (++depth_ > kMaxNesting) fail("Expression too complex");
        ExprPtr e = parseLevel(0);
        --depth_;
        return e;
    }
    // Binary operators from the loosest (Imp) to the tightest (* and /):
    // the operator the current token is at `level`, if any. Level 5 is Not
    // and level 12 the unary minus, which parse themselves.
    std::optional<BinOp> operatorAt(int level) const {
        switch (level) {
        case 0: return kw("Imp") ? std::optional(BinOp::Imp) : std::nullopt;
        case 1: return kw("Eqv") ? std::optional(BinOp::Eqv) : std::nullopt;
        case 2: return kw("Xor") ? std::optional(BinOp::Xor) : std::nullopt;
        case 3: return kw("Or") ? std::optional(BinOp::Or) : std::nullopt;
        case 4: return kw("And") ? std::optional(BinOp::And) : std::nullopt;
        case 6:
            if (at(Tok::Eq)) return BinOp::Eq;
            if (at(Tok::Ne)) return BinOp::Ne;
            if (at(Tok::Lt)) return BinOp::Lt;
            if (at(Tok::Le)) return BinOp::Le;
            if (at(Tok::Gt)) return BinOp::Gt;
            if (at(Tok::Ge)) return BinOp::Ge;
            if (kw("Like")) return BinOp::Like;
            if (kw("Is")) return BinOp::Is;
            return std::nullopt;
        case 7: return at(Tok::Amp) ? std::optional(BinOp::Concat) : std::nullopt;
        case 8:
            if (at(Tok::Plus)) return BinOp::Add;
            if (at(Tok::Minus)) return BinOp::Sub;
            return std::nullopt;
        case 9: return kw("Mod") ? std::optional(BinOp::Mod) : std::nullopt;
        case 10: return at(Tok::Backslash) ? std::optional(BinOp::IntDiv) : std::nullopt;
        case 11:
            if (at(Tok::Star)) return BinOp::Mul;
            if (at(Tok::Slash)) return BinOp::Div;
            return std::nullopt;
        default: return std::nullopt;
        }
    }

    ExprPtr parseLevel(int level) {
        if (level == 5) return parseNot();
        if (level == 12) return parseUnary();
        ExprPtr l = parseLevel(level + 1);
        while (auto op = operatorAt(level)) {
            int line = next().line;
            l = binary(*op, std::move(l), parseLevel(level + 1), line);
        }
        return l;
    }
    ExprPtr parseNot() {
        if (kw("Not")) {
            int line = next().line;
            if (++depth_ > kMaxNesting) fail("Expression too complex");
            auto e = std::make_unique<Expr>(EK::Unary, line);
            e->op = BinOp::And;
            e->left = parseNot();
            --depth_;
            return grown(std::move(e));
        }
        return parseLevel(6);
    }
    ExprPtr parseConcat() { return parseLevel(7); }
    ExprPtr parseUnary() {
        while (accept(Tok::Plus)) {
        }
        if (at(Tok::Minus)) {
            int line = next().line;
            if (++depth_ > kMaxNesting) fail("Expression too complex");
            auto e = std::make_unique<Expr>(EK::Unary, line);
            e->op = BinOp::Sub;
            e->left = parseUnary();
            --depth_;
            return grown(std::move(e));
        }
        return parsePow();
    }
    ExprPtr parsePow() {
        ExprPtr l = parsePostfix(false);
        while (at(Tok::Caret)) {
            int line = next().line;
            ExprPtr r;
            if (at(Tok::Minus)) {
                int l2 = next().line;
                r = std::make_unique<Expr>(EK::Unary, l2);
                r->op = BinOp::Sub;
                r->left = parsePostfix(false);
                r = grown(std::move(r));
            } else {
                r = parsePostfix(false);
            }
            l = binary(BinOp::Pow, std::move(l), std::move(r), line);
        }
        return l;
    }

    // A primary with its member chain. At the head of a statement a "("
    // after a blank is not an argument list of the name before it: in
    // "MsgBox (x), 1" it opens the first argument.
    ExprPtr parsePostfix(bool statementHead) {
        ExprPtr e = parsePrimary(statementHead);
        for (;;) {
            if (at(Tok::Dot) && !cur().spaceBefore) {
                next();
                auto m = std::make_unique<Expr>(EK::Member, cur().line);
                m->typeChar = cur().typeChar;
                m->name = expectName();
                m->left = std::move(e);
                e = std::move(m);
                if (at(Tok::LParen) && !(statementHead && cur().spaceBefore)) {
                    next();
                    e->hasArgs = true;
                    parseArgList(e->args, true);
                    expect(Tok::RParen, ")");
                }
                e = grown(std::move(e));
                continue;
            }
            if (at(Tok::Bang)) {
                next();
                auto b = std::make_unique<Expr>(EK::Bang, cur().line);
                b->name = expectName();
                b->left = std::move(e);
                e = grown(std::move(b));
                continue;
            }
            if (at(Tok::LParen) && !cur().spaceBefore && e->kind != EK::Literal && e->kind != EK::Paren) {
                next();
                auto ix = std::make_unique<Expr>(EK::Index, cur().line);
                ix->left = std::move(e);
                ix->hasArgs = true;
                parseArgList(ix->args, true);
                expect(Tok::RParen, ")");
                e = grown(std::move(ix));
                continue;
            }
            return e;
        }
    }

    ExprPtr literal(Variant v, int line) {
        auto e = std::make_unique<Expr>(EK::Literal, line);
        e->value = std::move(v);
        return e;
    }

    ExprPtr parsePrimary(bool statementHead) {
        int line = cur().line;
        switch (cur().kind) {
        case Tok::Integer: {
            const Token& t = next();
            if (t.typeChar == '&' || t.number > 32767 || t.number < -32768) {
                if (t.number > 2147483647.0) return literal(Variant(t.number), line);
                return literal(Variant(static_cast<int32_t>(t.number)), line);
            }
            return literal(Variant(static_cast<int16_t>(t.number)), line);
        }
        case Tok::Float: {
            const Token& t = next();
            if (t.typeChar == '!') return literal(Variant(static_cast<float>(t.number)), line);
            if (t.typeChar == '@') {
                try {
                    return literal(Variant::currency(toCurrency(Variant(t.text))), line);
                } catch (const automation::Error& e) {
                    throw SyntaxError{line, e.description()};
                }
            }
            return literal(Variant(t.number), line);
        }
        case Tok::String: return literal(Variant(next().text), line);
        case Tok::Date: {
            auto e = std::make_unique<Expr>(EK::Literal, line);
            e->name = next().text;  // converted by the resolver, which knows dates
            e->op = BinOp::Like;    // marks a date literal
            return e;
        }
        case Tok::LParen: {
            next();
            auto e = std::make_unique<Expr>(EK::Paren, line);
            e->left = parseExpr();
            expect(Tok::RParen, ")");
            return grown(std::move(e));
        }
        case Tok::Dot: {
            if (withSlots_.empty()) fail("Invalid or unqualified reference");
            next();
            auto m = std::make_unique<Expr>(EK::Member, line);
            m->typeChar = cur().typeChar;
            m->name = expectName();
            auto w = std::make_unique<Expr>(EK::WithObject, line);
            w->slot = withSlots_.back();
            m->left = std::move(w);
            if (at(Tok::LParen) && !(statementHead && cur().spaceBefore)) {
                next();
                m->hasArgs = true;
                parseArgList(m->args, true);
                expect(Tok::RParen, ")");
            }
            return grown(std::move(m));
        }
        case Tok::Ident: break;
        default: fail("Expected: expression");
        }
        std::string word = vbrt::UCase(cur().text);
        if (cur().typeChar == 0) {
            if (word == "TRUE") return next(), literal(Variant(true), line);
            if (word == "FALSE") return next(), literal(Variant(false), line);
            if (word == "NOTHING") return next(), literal(Variant::nothing(), line);
            if (word == "EMPTY") return next(), literal(Variant(), line);
            if (word == "NULL") return next(), literal(Variant::null(), line);
            if (word == "ME") return next(), std::make_unique<Expr>(EK::Me, line);
            if (word == "NEW") {
                next();
                auto e = std::make_unique<Expr>(EK::New, line);
                e->name = expectName();
                while (accept(Tok::Dot)) e->name = expectName();
                return e;
            }
            if (word == "TYPEOF") {
                next();
                auto e = std::make_unique<Expr>(EK::TypeOfIs, line);
                e->left = parsePostfix(false);
                expectKw("Is");
                e->name = expectName();
                while (accept(Tok::Dot)) e->name = expectName();
                return grown(std::move(e));
            }
        }
        if (isReserved(word)) fail("Expected: expression");
        auto e = std::make_unique<Expr>(EK::Name, line);
        e->typeChar = cur().typeChar;
        e->name = next().text;
        if (at(Tok::LParen) && !(statementHead && cur().spaceBefore)) {
            next();
            e->hasArgs = true;
            parseArgList(e->args, true);
            expect(Tok::RParen, ")");
            e = grown(std::move(e));
        }
        return e;
    }

    Lexer lexer_;
    Token ring_[kRing];
    std::size_t p_ = 0;     // the current token's place in the text
    std::size_t read_ = 0;  // tokens read from the lexer
    Module& m_;
    Proc* proc_ = nullptr;
    std::unordered_set<std::string> moduleNames_, procNames_;
    const StopCheck& stopped_;
    int statements_ = 0;  // since the last look at stopped_
    int depth_ = 0;
    int singleIf_ = 0;
    int pendingNext_ = 0;
    int32_t lineNumber_ = 0;
    bool nextFromList_ = false;
    std::vector<Loop> loops_;
    std::vector<int> withSlots_;
};

}  // namespace

std::unique_ptr<Module> parseModule(std::string_view source, const std::string& fileName, const StopCheck& stopped) {
    auto m = std::make_unique<Module>();
    m->fileName = fileName;
    Parser(source, *m, stopped).parseModule();
    return m;
}

}  // namespace basic
