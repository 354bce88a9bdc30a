// The evaluator: runs a resolved module. Each call gets a frame of slots on
// one value stack (parameters reach their arguments through pointers, so a
// by-reference argument is the caller's own variable); instructions run in a
// loop that catches run-time errors and applies the procedure's On Error
// state. Built-ins, file numbers and the Err object live in their own files.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "automation/error.h"
#include "basic/ast.h"
#include "basic/engine.h"
#include "basic/files.h"

namespace basic {

class ErrObject;

// Text cut or padded with blanks to a String * n's length.
Variant fixedText(const Variant& v, int length);
// An array with a copy of its own of every record it holds, at any depth:
// records are values, so a copied array shares none. Arrays that hold no
// record stay shared until one is written. `replaced`: the array the
// value is about to replace in its variable, whose parts the value may
// take over rather than copy.
Variant copyRecords(Variant array, const automation::VariantArray* replaced = nullptr);
// Raises "Out of stack space" when this thread's stack is nearly used up:
// for a walk by recursion over values, which a macro may nest deeper than
// the stack.
void ensureStackRoom();
// For the library's long loops with no interpreter at hand (a record's
// copy or layout): the run going on in this thread hears the work, as
// Interp::attendWork does; outside a run nothing happens.
void attendWork(std::size_t work);
// A dynamic array of items of `t` not yet given bounds.
Variant unallocatedArray(DeclType t);

// Ends a run without an error: End, or a stop request. Not a Basic error,
// so no On Error handler sees it.
struct RunAbort {};

// The evaluated arguments of a built-in. An omitted argument is null.
struct BuiltinArgs {
    static constexpr int kMax = 64;
    const Variant* v[kMax];
    int n = 0;
    int line = 0;

    int count() const { return n; }
    bool has(int i) const { return i < n && v[i] && !v[i]->isMissing(); }
    const Variant& get(int i) const {
        if (!has(i)) automation::raise(449);
        return *v[i];
    }
};

struct EachState {
    Variant group;  // the array walked, kept alive
    std::size_t next = 0;
    std::unique_ptr<automation::Enumerator> enumerator;
};

// What only some procedures need, made when first needed so that the
// frame of a plain call has nothing to take down.
struct FrameExtras {
    std::unique_ptr<EachState[]> each;
    std::vector<int> gosubs;
    // The ParamArray's arguments and the values they were passed with: the
    // items the procedure changed go back to the variables they came from.
    std::size_t paramArray = 0;
    std::vector<const Arg*> passed;
    std::vector<Variant> passedValues;
    // Fields of records passed by reference: what the procedure leaves in
    // the parameter goes back into the field when it returns.
    struct FieldArgument {
        automation::ObjectPtr record;
        const automation::MemberInfo* member;
        automation::Args index;  // the subscript of an item of an array field
        std::size_t param;
    };
    std::vector<FieldArgument> fields;
};

struct Frame {
    Proc* proc = nullptr;
    Variant* slots = nullptr;
    Variant** refs = nullptr;
    std::unique_ptr<FrameExtras> extras;
    FrameExtras& more() {
        if (!extras) extras = std::make_unique<FrameExtras>();
        return *extras;
    }
    int pc = 0;
    int onErrorMode = 0;  // 0 none, 1 Resume Next, 2 GoTo
    int onErrorTarget = -1;
    bool inHandler = false;
    int errorPc = -1;
};

struct Extension {
    std::string name;  // as registered
    std::string key;   // upper-cased, without "+" and the final "."
    automation::ObjectPtr object;
    Variant value;              // the object as a Variant, handed out by reference
    bool bareMembers = false;   // "="
    bool enumerations = false;  // "+Name."
};

class Interp {
public:
    Interp();
    ~Interp();

    // --- set by the engine ---
    std::unique_ptr<Module> module;
    std::vector<Extension> extensions;
    std::shared_ptr<Prompter> prompter;
    std::shared_ptr<Launcher> launcher;
    HostHooks* hooks = nullptr;
    std::function<void(std::string_view)> debugSink;
    std::string commandLine;

    // Loads `source` again (the module's file name kept), binds it against
    // the current extensions and runs `name`.
    std::optional<RunError> run(std::string_view source, const std::string& name, std::vector<Variant> args);

    // --- steering ---
    bool running = false;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> pauseRequested{false};
    bool paused = false;
    bool stepping = false;
    std::set<int> breakpoints;
    int currentLine = 0;
    void attend();  // wakes the statement loop's slow path
    // For a loop of the library that may run long: `work` more done (bytes
    // or items). Every so often the host's events run and a stop request
    // ends the run there (RunAbort), as between statements.
    void attendWork(std::size_t work) {
        if (work >= workLeft_)
            workCheck();
        else
            workLeft_ -= work;
    }

    // --- for the built-ins ---
    CompareMode compareMode() const { return module ? module->compare : CompareMode::Binary; }
    ErrObject& err() { return *err_; }
    automation::ObjectPtr errObject();
    FileTable& files() { return files_; }
    // Rnd's generator: each engine starts the sequence afresh.
    uint32_t rndState = 0x50000;
    float lastRnd = 327680.0f / 16777216.0f;  // what Rnd(0) gives before any Rnd
    std::vector<std::string> dirResults;      // what the last Dir(pattern) found
    std::size_t dirNext = 0;
    void doEvents();
    std::vector<std::unique_ptr<automation::ClassInfo>> recordClasses;
    const RecordType& recordType(const std::string& typeName) const;  // 13 for none
    Variant newRecord(const std::string& typeName);                   // 7 for one larger than a macro may have
    Variant newObject(const std::string& className, int line);
    // A String * n array (fixedLength n) starts with n Chr(0) characters in
    // every item, as a String * n variable does.
    Variant makeArray(const std::vector<std::pair<int32_t, int32_t>>& bounds, DeclType type,
                      const std::string& typeName, int fixedLength = 0);

    // The value a declared variable starts with (arrays, records, As New).
    Variant initialValueOf(const VarDecl& d);
    // Evaluates a constant expression of the module (Const, defaults).
    Variant evalConstant(const Expr& e);

private:
    friend struct Evaluator;

    // --- the run loop and its errors (interp.cpp) ---
    // Runs a frame to its end, giving its errors to its handler.
    void execute(Frame& f);
    [[gnu::always_inline]] inline void runLoop(Frame& f);
    bool handleError(Frame& f, const automation::Error& e);
    void slowCheck(Frame& f, int line);
    void workCheck();
    // The host's events, when it has had none for a moment.
    void hostEvents();
    // The load's look at a stop request, with the host's events now and then.
    bool stopWhileLoading();
    // Statements of the loop.
    [[gnu::always_inline]] inline void callStatement(const Expr& e, Frame& f);
    [[gnu::always_inline]] inline void letVariable(const Instr& in, Frame& f);
    [[gnu::always_inline]] inline void let(const Instr& in, Frame& f);
    [[gnu::always_inline]] inline void append(const Instr& in, Frame& f);
    [[gnu::always_inline]] inline bool truthOf(const Expr& e, Frame& f);
    void forInit(const Instr& in, Frame& f);
    [[gnu::always_inline]] inline bool forNext(const Instr& in, Frame& f);
    bool forNextOther(const Instr& in, Frame& f);
    bool eachInit(const Instr& in, Frame& f);
    bool eachNext(const Instr& in, Frame& f);
    bool caseMatches(const Instr& in, Frame& f);
    void onError(const Instr& in, Frame& f);
    void resume(const Instr& in, Frame& f);
    void onJump(const Instr& in, Frame& f);
    void stopAt(int line);
    // print.cpp, file_statements.cpp
    void print(const Instr& in, Frame& f);
    void fileStatement(const Instr& in, Frame& f);
    void printItems(const Instr& in, Frame& f, std::string& out, int column, const char* lineEnd);
    void align(const Instr& in, Frame& f);

    // --- calls (calls.cpp) ---
    struct FrameScope;
    struct CopyOuts;
    // The function's value goes into `result`.
    void callProc(Proc& proc, const Expr* call, Frame* caller, std::vector<Variant>* direct, Variant& result);
    [[gnu::always_inline]] inline void bindArgs(Proc& p, std::size_t np, const Expr& call, Frame& caller, Frame& f,
                                                CopyOuts& copyOuts);
    [[gnu::always_inline]] inline void bindParam(const Param& prm, std::size_t i, const Arg* a, Variant* slots,
                                                 Variant** refs, Frame& caller, Frame& f, CopyOuts& copyOuts);
    void bindByName(Proc& p, const Expr& call, Frame& caller, Frame& f, CopyOuts& copyOuts);
    void bindParamArray(std::size_t i, const std::vector<const Arg*>& rest, Frame& caller, Frame& f);
    // Binds the parameter `param` of `callee` to the member `arg` passed by reference.
    void bindField(const Expr& arg, Frame& caller, Frame& callee, std::size_t param, Variant& own);
    void bindDirect(Proc& p, std::vector<Variant>& direct, Frame& f);
    [[gnu::always_inline]] inline void startLocals(Proc& p, std::size_t np, Frame& f);
    [[gnu::always_inline]] inline void copyBack(Frame& f, Frame* caller, const CopyOuts& copyOuts);
    void writeBackParamArray(Frame& f, Frame& caller);
    [[gnu::always_inline]] inline void returnValue(const Proc& p, Frame& f, Variant& result);
    void placeMemberArgs(const Expr& e, const automation::ClassInfo& info, automation::Args& args,
                         std::vector<int>& from);
    // `from`: where each value came from among `args`, when they were placed by name.
    void writeBack(const std::vector<Arg>& args, Frame& f, automation::Args& values,
                   const std::vector<int>* from = nullptr);
    void pushGoSub(Frame& f);
    void returnFromGoSub(Frame& f);

    // --- expressions (eval.cpp) ---
    const Variant& eval(const Expr& e, Frame& f, Variant& tmp);
    // A variable or literal without a call: most operands are one.
    // Tests in the order of how common each kind is: cheaper than a jump table.
    [[gnu::always_inline]] const Variant* leaf(const Expr& e, Frame& f) {
        const EK k = e.kind;
        if (k == EK::Local) return &f.slots[e.slot];
        if (k == EK::Literal) return &e.value;
        if (k == EK::Param) return f.refs[e.slot];
        if (k == EK::Global) return &globals_[static_cast<std::size_t>(e.slot)];
        if (k == EK::WithObject) return &f.slots[e.slot];
        return nullptr;
    }
    const Variant& evalBinary(const Expr& e, Frame& f, Variant& tmp);
    const Variant& evalBinaryRight(const Expr& e, const Variant& a, Frame& f, Variant& tmp);
    inline const Variant& combine(const Expr& e, const Variant& a, const Variant& b, Variant& tmp);
    const Variant& combineOther(const Expr& e, const Variant& a, const Variant& b, Variant& tmp);
    const Variant& combineGeneral(const Expr& e, const Variant& a, const Variant& b, Variant& tmp);
    const Variant& evalOther(const Expr& e, Frame& f, Variant& tmp);
    const Variant& indexValue(const Variant& base, const Expr& index, Frame& f, Variant& tmp);
    inline int32_t subscript(const Arg& arg, Frame& f);
    int32_t subscriptOf(const Arg& arg, Frame& f);  // the general case
    inline std::size_t itemOffset(const Variant& array, const std::vector<Arg>& args, Frame& f);
    automation::ObjectPtr objectOf(const Variant& v);
    void evalArgs(const std::vector<Arg>& args, Frame& f, automation::Args& out);
    // `left`: the object the member's left side gave, when already worked out.
    Variant callMember(const Expr& e, Frame& f, automation::CallKind kind, Variant* assigned,
                       const automation::ObjectPtr* left = nullptr);
    Variant callBuiltin(const Expr& e, Frame& f);

    // --- storage (storage.cpp) ---
    [[gnu::always_inline]] Variant& lvalue(const Expr& e, Frame& f) {
        switch (e.kind) {
        case EK::Local:
        case EK::WithObject: return f.slots[e.slot];
        case EK::Param: return *f.refs[e.slot];
        case EK::Global: return globals_[static_cast<std::size_t>(e.slot)];
        default: notAVariable();
        }
    }
    [[noreturn]] static void notAVariable();
    void assign(const Expr& target, Frame& f, Variant value, bool isSet);
    void assignArray(const Expr& target, Frame& f, const Variant& value);
    // A number onto a number of its own type is stored in place, inline;
    // the rest converts out of line.
    inline void storeTyped(Variant& dst, const Variant& v, Variant& tmp, DeclType type);
    void storeConverted(Variant& dst, const Variant& v, Variant& tmp, DeclType type);
    // The array holding the item `args` name (copied first when shared) and the item's offset.
    std::pair<automation::VariantArray*, std::size_t> elementRef(Variant& array, const std::vector<Arg>& args,
                                                                 Frame& f);
    void redim(const Instr& in, Frame& f);
    void erase(const Instr& in, Frame& f);
    void midAssign(const Instr& in, Frame& f);
    std::vector<std::pair<int32_t, int32_t>> boundsOf(const DimSpec& d, Frame& f);
    void reshape(Variant& var, Variant fresh, bool preserve);
    bool resizeInPlace(Variant& var, const std::vector<std::pair<int32_t, int32_t>>& bounds, DeclType type);
    void redimMember(const DimSpec& d, bool preserve, Frame& f);
    void initGlobals();
    std::size_t recordBytes(const RecordType& r);
    std::unordered_map<const RecordType*, std::size_t> recordBytes_;  // of the module loaded

    // The value stack only grows during a run (its storage is reserved, so
    // slots never move); a frame leaves numbers behind and clears only
    // texts, objects and arrays, so a call costs no constructions.
    Variant* pushSlots(std::size_t n);
    void popSlots(std::size_t base);
    // Argument lists of host calls, reused so a call allocates nothing.
    struct PooledArgs {
        Interp& in;
        automation::Args& args;
        explicit PooledArgs(Interp& interp);
        ~PooledArgs();
    };
    std::vector<std::unique_ptr<automation::Args>> argPool_;
    std::size_t argDepth_ = 0;
    std::vector<Variant> stack_;
    std::size_t stackTop_ = 0;
    std::unique_ptr<Variant*[]> refStack_;
    std::size_t refTop_ = 0;
    std::vector<Variant> globals_;
    int depth_ = 0;
    std::size_t gosubs_ = 0;  // GoSubs not yet returned from, in all frames
    char* stackBase_ = nullptr;
    std::size_t stackBudget_ = 0;
    int budget_ = 0;            // statements until the next slow check
    std::size_t workLeft_ = 0;  // the library's work until its next check
    std::chrono::steady_clock::time_point lastEvents_ = std::chrono::steady_clock::now();  // the host's last events
    std::shared_ptr<ErrObject> err_;
    FileTable files_;
    int pendingErrorLine_ = -1;
    int debugColumn_ = 0;
};

}  // namespace basic
