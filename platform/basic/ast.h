// The parsed program. The parser builds each procedure as a flat list of
// instructions (blocks already turned into jumps, Lua-style), whose
// expressions are trees; the resolver then binds every name in place to a
// slot, a procedure, a built-in or an extension, so the evaluator never looks
// a name up by text except on host objects.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "automation/object.h"
#include "automation/variant.h"

namespace basic {

using automation::Variant;

class Interp;
struct Proc;
struct BuiltinArgs;
using BuiltinFn = Variant (*)(Interp&, BuiltinArgs&);

// Declared type of a variable, parameter or function.
enum class DeclType : uint8_t {
    Variant,
    Integer,
    Long,
    Single,
    Double,
    Currency,
    String,
    Boolean,
    Byte,
    Date,
    Object,
    Record
};

enum class BinOp : uint8_t {
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Pow,
    Concat,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Like,
    Is,
    And,
    Or,
    Xor,
    Eqv,
    Imp,
};

enum class EK : uint8_t {
    Literal,
    Name,    // unresolved name, with or without arguments
    Member,  // left.name[(args)]; left null for ".name" inside With
    Bang,    // left!name
    Unary,   // op Sub (negate) or Not (op And is used for Not)
    Binary,
    New,       // New ClassName
    TypeOfIs,  // TypeOf left Is name
    Paren,     // (x): a by-reference argument passed by value
    // resolved forms
    Local,       // frame slot
    Param,       // frame parameter (through its reference)
    Global,      // module slot
    WithObject,  // hidden frame slot of the innermost With
    Index,       // left(args): array element or default member of an object
    CallProc,
    CallBuiltin,
    Extension,  // a named extension object (slot in the engine's table)
    Me,
    AutoNew,  // left: a variable declared As New, given a new object when read as Nothing
};

// How a comparison takes text against a number.
enum class TextVsNumber : uint8_t {
    AsNumber,  // text that reads as a number compares as one, other text sorts above
    Above,     // two Variants: any number sorts below any text
    Mismatch,  // a side of a numeric type: text that reads as no number is error 13
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Arg {
    std::string name;  // named argument, else empty
    ExprPtr expr;      // null for an omitted argument ("f(a, , c)")
};

struct Expr {
    EK kind;
    int line = 0;
    BinOp op = BinOp::Add;
    bool hasArgs = false;  // written with parentheses or an argument list
    char typeChar = 0;
    bool fixedArray = false;                             // a variable declared with its bounds (Erase keeps its size)
    bool wholeArray = false;                             // an array variable named without subscripts
    bool namedArgs = false;                              // a call with name:= arguments
    bool strict = false;                                 // Binary: both operands typed, so overflow is an error
    bool autoNew = false;                                // a variable declared As New (its class in `value`)
    TextVsNumber textVsNumber = TextVsNumber::AsNumber;  // Binary: a comparison's rule for text
    DeclType declType = DeclType::Variant;               // of a resolved variable
    DeclType elementType = DeclType::Variant;            // of an array variable's items
    int fixedLength = 0;  // a String * n variable or element: every value is cut or padded to n
    int slot = -1;
    int height = 1;  // the longest path from here down to a leaf, as parsed
    std::string name;
    Variant value;  // Literal; the class of an As New variable
    ExprPtr left, right;
    std::vector<Arg> args;
    union {
        Proc* proc = nullptr;  // CallProc
        BuiltinFn builtin;     // CallBuiltin
    };
    // Member calls remember the last class seen and its member, so a loop
    // over one kind of object finds the member once.
    mutable const automation::ClassInfo* cachedClass = nullptr;
    mutable const automation::MemberInfo* cachedMember = nullptr;

    explicit Expr(EK k, int ln) : kind(k), line(ln) {}
};

enum class Op : uint8_t {
    Nop,
    Call,    // a: the call (or a member/name used as a statement)
    Let,     // a = b
    LetVar,  // a = b with a a plain variable that is no object, no String * n
    Set,     // Set a = b
    Append,  // a = a & b with a a plain variable: appended in place
    Jump,
    JumpFalse,  // if not a goto target
    ForInit,    // a var, b start, c end, d step; slot: hidden end/step; target: after loop
    ForNext,    // target: loop body
    EachInit,   // a var, b group; slot: loop state; target: after loop
    EachNext,
    CaseTest,  // slot: selector; cases; target: next Case when none matches
    Store,     // hidden slot = a (Select Case selector, With object)
    Clear,     // hidden slot = Empty
    OnError,   // mode 0: GoTo 0, 1: Resume Next, 2: GoTo target
    Resume,    // mode 0: Resume, 1: Resume Next, 2: Resume target
    GoSub,
    Return,
    Exit,  // leave the procedure
    End,
    Stop,
    ReDim,      // dims; mode 1: Preserve
    Erase,      // list
    Print,      // a: file number or null for Debug.Print; items
    Write,      // a: file number; items
    Input,      // a: file number; list: targets
    LineInput,  // a: file number, b: target
    Open,       // a path, b file number, c record length; mode: OpenMode; slot: access
    Close,      // list (empty: all)
    Get,        // a file number, b position (may be null), c target
    Put,
    NameAs,       // a old, b new
    Raise,        // Error n
    Unsupported,  // text: the statement
    MidAssign,    // Mid(a, b, c) = d
    OnJump,       // On a GoTo/GoSub labels (mode 1: GoSub)
    Align,        // LSet (mode 0) / RSet (mode 1) a = b
    Seek,         // Seek #a, b; mode 1: Width #a, b; 2/3: Lock/Unlock #a[, b To c]
    LetArray,     // a = b with a an array variable named as a whole
};

// A list that most instructions leave empty: one pointer until something is
// put in it, so that an instruction is as small as the common ones need.
template <class T>
class SparseList {
public:
    bool empty() const { return !items_ || items_->empty(); }
    std::size_t size() const { return items_ ? items_->size() : 0; }
    T* begin() { return items_ ? items_->data() : nullptr; }
    T* end() { return items_ ? items_->data() + items_->size() : nullptr; }
    const T* begin() const { return items_ ? items_->data() : nullptr; }
    const T* end() const { return items_ ? items_->data() + items_->size() : nullptr; }
    T& operator[](std::size_t i) { return (*items_)[i]; }
    const T& operator[](std::size_t i) const { return (*items_)[i]; }
    T& back() { return items_->back(); }
    void push_back(T item) {
        if (!items_) items_ = std::make_unique<std::vector<T>>();
        items_->push_back(std::move(item));
    }

private:
    std::unique_ptr<std::vector<T>> items_;
};

struct PrintItem {
    ExprPtr expr;                   // null for a bare separator
    char separator;                 // ';', ',' or 0 at the end
    bool spc = false, tab = false;  // Spc(n) / Tab(n)
};

struct CaseClause {
    enum Kind : uint8_t { Value, Range, Is } kind = Value;
    BinOp op = BinOp::Eq;  // for Is
    ExprPtr a, b;
    // How the selector compares with a (b), by their types.
    TextVsNumber rule = TextVsNumber::AsNumber, ruleB = TextVsNumber::AsNumber;
};

struct DimSpec {
    ExprPtr target;                                   // the variable (a Name until resolved)
    std::vector<std::pair<ExprPtr, ExprPtr>> bounds;  // lower (may be null), upper
    // "As type" when written: the type of an array ReDim declares.
    bool typed = false;
    DeclType type = DeclType::Variant;
    std::string typeName;
    int fixedLength = 0;
    std::string lengthConstant;  // String * NAME, as in VarDecl
};

struct Instr {
    Op op;
    int line;
    int target = -1;
    int slot = -1;
    int mode = 0;
    int32_t lineNumber = 0;  // the numbered line the statement is on or after (Erl)
    ExprPtr a, b, c, d;
    SparseList<ExprPtr> list;
    SparseList<PrintItem> items;
    SparseList<CaseClause> cases;
    SparseList<DimSpec> dims;
    std::string text;                // label of a jump before resolution; unsupported statement
    SparseList<std::string> labels;  // On ... GoTo: the labels, then
    SparseList<int> targets;         // their instructions
};

// The most characters a String * n holds.
inline constexpr int kMaxFixedLength = 65526;

// A declared variable of a procedure or the module.
struct VarDecl {
    std::string name;
    DeclType type = DeclType::Variant;
    std::string typeName;  // record type, or class of "As New" / object types
    bool isArray = false;
    bool isNew = false;
    bool isStatic = false;
    bool isConst = false;
    bool isPublic = false;
    int line = 0;
    std::vector<std::pair<ExprPtr, ExprPtr>> bounds;  // fixed-size arrays
    ExprPtr init;                                     // Const value
    int slot = -1;
    int fixedLength = 0;         // String * n
    std::string lengthConstant;  // String * NAME: the constant, until the resolver sets fixedLength
};

struct Param {
    std::string name;
    DeclType type = DeclType::Variant;
    std::string typeName;
    bool byVal = false;
    bool optional = false;
    bool paramArray = false;
    bool isArray = false;
    ExprPtr defaultValue;
    Variant defaultConst;  // resolved default
};

struct Proc {
    enum Kind : uint8_t { Sub, Function, Declared } kind = Sub;
    std::string name;
    std::string declaredLibrary;  // Declare: the library named
    int line = 0;
    bool isStatic = false;
    DeclType returnType = DeclType::Variant;
    std::string returnTypeName;
    std::vector<Param> params;
    std::vector<VarDecl> locals;  // slot = params.size() + position
    std::vector<Instr> code;
    std::map<std::string, int> labels;  // upper-cased label -> instruction
    int resultSlot = -1;
    std::vector<int> initLocals;  // locals set to their start value at each call
    int eachLoops = 0;            // For Each loop states
    int endLine = 0;

    int frameSize() const { return static_cast<int>(params.size() + locals.size()); }
};

struct RecordType {
    std::string name;
    std::vector<VarDecl> fields;
};

enum class CompareMode : uint8_t { Binary, Text };

struct Module {
    std::string fileName;
    bool optionExplicit = false;
    CompareMode compare = CompareMode::Binary;
    int optionBase = 0;
    std::vector<VarDecl> globals;
    std::vector<std::unique_ptr<Proc>> procs;
    std::vector<RecordType> records;
    std::vector<std::string> enums;  // Enum type names: variables of them are Longs
    DeclType letterTypes[26] = {};   // DefInt A-Z and its kin: the type a name without one takes

    // The type of a name declared without As: its type character, else its
    // first letter's DefType.
    DeclType implicitType(const std::string& name, DeclType fromChar, char typeChar) const {
        if (typeChar || name.empty()) return fromChar;
        char c = name[0];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return c >= 'A' && c <= 'Z' ? letterTypes[c - 'A'] : fromChar;
    }
    std::map<std::string, Proc*> procByName;  // upper-cased
    int globalCount = 0;                      // globals plus statics of procedures
};

}  // namespace basic
