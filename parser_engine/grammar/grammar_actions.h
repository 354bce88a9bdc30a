// The grammar's actions: one function per construct that the grammar
// recognises. The grammar hands each construct's tokens and sub-constructs to
// its function here; these functions hold all that a construct means for the
// model of the module being parsed (declarations, the keywords, names and
// string literals that procedures use, and conditional compilation).
//
// Outside an active conditional branch every function but the conditional
// ones records nothing.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parser_engine/grammar/conditional.h"
#include "parser_engine/constants.h"
#include "parser_engine/model.h"
#include "parser_engine/grammar/stack_element.h"

namespace ksvb5p {

// Scope of a head phrase: "Public" (also for Global), "Private", "Friend" or "".
std::string_view ScopeFromPhrase(std::string_view phrase);
// True for the type names that never lead to a module or Type of the project.
bool IsIntrinsicType(std::string_view name);
// The decimal value of a text as Basic's Val reads an integer: leading blanks,
// a sign, digits; 0 when there are none.
int32_t leadingInteger(std::string_view text);

class GrammarActions {
public:
    explicit GrammarActions(ConstantsTable& constants);
    ~GrammarActions();
    GrammarActions(const GrammarActions&) = delete;
    GrammarActions& operator=(const GrammarActions&) = delete;

    // --- set-up --------------------------------------------------------
    // Makes `module` and its "(declarations)" procedure current and starts
    // the file with no pending declarations, no open block, an empty With
    // stack and no open #If.
    void beginModule(udtModule& module, udtProcedure& declarations);
    void clearDefTypeFlags();
    // Called every 30th source line; returns true when the user canceled.
    void setPump(std::function<bool()> pump) { pump_ = std::move(pump); }
    int cancelFlag() const { return cancel_; }
    void setCancelFlag(int v) { cancel_ = v; }
    bool active() const { return conditional_.active(); }
    udtModule* currentModule() const { return module_; }
    udtProcedure* currentProcedure() const { return procedure_; }
    std::size_t pendingCount() const { return pending_.size(); }
    std::size_t withDepth() const { return withStack_.size(); }
    int conditionalLevel() const { return conditional_.level(); }

    // The end of a source line: lets the user interface breathe every 30th
    // line and frees the line's elements. Returns true when the parse must
    // stop (canceled).
    bool endOfLine(int32_t line) {
        poolUsed_ = 1;
        lineNames_.clear();
        if (!lineUndo_.empty()) lineUndo_.clear();
        pendingAtLineStart_ = pending_.size();
        if (line % 30 == 0) pumpEvents();
        return cancel_ != 0;
    }

    // A line that did not parse: what its statements declared or opened
    // is taken back (With objects, declarations, procedure heads, Type and
    // Enum heads, DefType letters), so that nothing of it reaches the lines
    // after it. The names it used stay recorded.
    void dropLine();

    // --- the elements of the line being parsed ------------------------
    // A new, empty element; it lives until the end of the line.
    uint32_t newElement() {
        if (poolUsed_ == pool_.size()) addPoolElement();
        StackElement& e = *pool_[poolUsed_];
        e.Line = 0;
        e.Text1.clear();
        e.Text2.clear();
        e.Text3.clear();
        e.Span = {};
        return poolUsed_++;
    }
    StackElement& element(uint32_t index) { return *pool_[index]; }
    // The element of a construct, with the source and line it covers; a
    // construct without texts gets an element holding just those.
    const StackElement& view(const StackValue& value);

    // --- module attributes, headers, options ----------------------------
    void optionStatement(Token phrase);
    void moduleNameAttribute(Token value);
    void creatableAttribute(Token value);
    void exposedAttribute(Token value);
    void moduleDescriptionAttribute(Token value);
    void procedureDescriptionAttribute(Token value);
    void moduleHelpIdAttribute(Token value);
    void procedureHelpIdAttribute(Token value);
    // `Begin VB.Form frmMain` opening a designer block: the module type is
    // the designer's class name ("Form", "UserControl", ...).
    void formHeader(Token designerClass);
    void classHeader();
    void classHeaderProperty(Token name, Token value);

    // --- DefType -------------------------------------------------------
    void defTypeLetter(Token letter);
    void defTypeRange(Token from, Token to);
    void defTypeStatement(Token keyword);

    // --- variables, constants, arguments, controls ---------------------
    // A variable or Type member: [WithEvents] name [dimensions] [As type].
    void variableItem(bool withEvents, Token name, const StackElement& dimensions, const StackElement& type);
    // `New type` in a declaration.
    void newType(Token newWord, const StackElement& typeName, StackElement& out);
    // `String * length` in a declaration.
    void fixedStringType(const StackElement& length, StackElement& out);
    void variableStatement(Token phrase);
    void constantItem(Token name, const StackElement& type, const StackElement& value);
    void constantStatement(Token phrase);
    void argument(bool isOptional, std::string_view argOption, bool isParamArray, Token name,
                  const StackElement& dimensions, const StackElement& type);
    void control(Token controlClass, Token name);

    // --- Type and Enum blocks ------------------------------------------
    void typeHead(Token phrase, Token name);
    void endType();
    void enumHead(Token phrase, Token name);
    void enumMember(Token name, const StackElement& value);
    void endEnum();

    // --- procedures ----------------------------------------------------
    void declareStatement(Token phrase, Token name, Token library, Token alias, const StackElement& returnType);
    void procedureHead(Token phrase, Token name, const StackElement& returnType);
    void eventDeclaration(Token phrase, Token name);
    void procedureEnd(Token end);
    void label(Token label);

    // --- With and ReDim ------------------------------------------------
    void withStatement(Token with, const StackElement& object);
    void endWith(Token endWith);
    void redimItem(const StackElement& name);
    void redimStatement(Token redim, bool preserve);

    // --- statement keywords --------------------------------------------
    // A statement keyword as written ("Exit Sub", "Else", "GoTo", ...).
    void keyword(Token word);
    // A statement keyword under a fixed text ("If", "Loop While", "On ... GoTo").
    void keywordText(std::string_view text, int32_t line);
    void setStatement(Token set, const StackElement& target, const StackElement& value);
    void forStatement(Token forWord, const StackElement& variable, bool hasStep);
    void forEachStatement(Token forEach, const StackElement& variable);
    void assignment(const StackElement& target);
    // A jump target (GoTo, GoSub, Resume, On Error GoTo): a use of its label;
    // a line number is recorded as "#" followed by the number.
    void jumpTarget(Token target);
    // `On n GoTo ...` / `On n GoSub ...`: the keyword "On ... GoTo" from the
    // two words as written, on the line of the second.
    void computedJump(Token on, Token jump);

    // --- names and literals --------------------------------------------
    void nameStart(Token name, StackElement& out);
    // `.member` or `!member` with nothing before it: a member of the With
    // object.
    void withMemberStart(Token separator, Token member, StackElement& out);
    // `chain.member` or `chain!member`.
    void memberAccess(StackElement& chain, Token separator, Token member);
    // `chain(arguments)`: the arguments were recorded on their own; the name
    // stays the same.
    void callArguments(StackElement& chain, Token closing);
    // A complete name: recorded as one use on the line where it begins.
    void nameUse(StackElement& chain);
    void stringLiteral(Token literal, StackElement& out);
    // `New Class` in an expression: a use of the class name.
    void newObject(Token newWord, const StackElement& className, StackElement& out);

    // --- conditional compilation ---------------------------------------
    void ppConst(Token name, const StackElement& value);
    void ppIf(const StackElement& condition);
    void ppElseIf(const StackElement& condition);
    void ppElse();
    void ppEndIf();
    void ppBinary(const StackElement& left, Token op, const StackElement& right, StackElement& out);
    void ppNot(const StackElement& operand, StackElement& out);
    void ppNegate(const StackElement& operand, StackElement& out);
    void ppNumber(Token number, StackElement& out);
    void ppName(Token name, StackElement& out);
    void ppString(Token literal, StackElement& out);

    // The module's type name for an untyped name and whether it came from
    // the DefType letters.
    std::string DefaultTypeName(std::string_view name, bool& defaulted) const;

private:
    struct Pending {
        udtDataElement* element;
        // Set while no model item owns the element (a second declaration of
        // a name): it dies when its statement is finished.
        std::unique_ptr<udtDataElement> unowned;
    };
    void addPending(std::unique_ptr<udtDataElement> element, bool toBlock);
    void addPendingToProcedure(udtProcedure& procedure, bool recordTypes);
    void closeOpenBlock();
    std::unique_ptr<udtUserType> openBlock(Token phrase, Token name);
    void closeBlockMembers(const char* dataClass);
    bool conditionHolds(const StackElement& condition);
    // The cold parts of endOfLine and newElement, kept out of the parser.
    void pumpEvents();
    void addPoolElement();
    // Marks the last use of an assigned name as an assignment.
    void markAssigned(const StackElement& target);

    ConstantsTable& constants_;
    udtModule* module_ = nullptr;
    udtProcedure* procedure_ = nullptr;
    std::vector<Pending> pending_;
    std::array<bool, 26> defTypeFlags_{};
    std::string blockName_;
    std::unique_ptr<udtUserType> currentType_;
    std::unique_ptr<udtUserType> currentEnum_;
    std::vector<std::string> withStack_;  // innermost last
    // How to take back what the current line did, in the order it was done.
    std::vector<std::function<void()>> lineUndo_;
    std::size_t pendingAtLineStart_ = 0;
    // The references the names of the current line went to, so that an
    // assignment marks its target without looking the name up again.
    // Elements are not reused before the end of the line, which clears this.
    std::vector<std::pair<const StackElement*, udtReference*>> lineNames_;
    ConditionalState conditional_;
    bool expressionFault_ = false;
    // Elements are reused line after line, so their strings keep their
    // storage; index 0 stays empty. Each element has storage of its own, so
    // an action may hold one while another is made.
    std::vector<std::unique_ptr<StackElement>> pool_;
    uint32_t poolUsed_ = 1;
    std::function<bool()> pump_;
    int cancel_ = 0;
};

}  // namespace ksvb5p
