#include "basic/interp.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <optional>

#include "basic/err_object.h"
#include "basic/interp_internal.h"
#include "basic/lexer.h"
#include "basic/operators.h"
#include "basic/resolver.h"
#include "vbfs/winpath.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::CallKind;
using automation::ObjectPtr;

namespace {

constexpr int kStatementBudget = 1024;             // statements between slow checks
constexpr std::size_t kWorkBudget = 1 << 18;       // the library's bytes or items between checks
constexpr std::size_t kStackReserve = 256 * 1024;  // C++ stack kept free for the host

// How far the C++ stack of this thread reaches down, so that deep recursion
// becomes "Out of stack space" long before the stack runs out.
char* stackLimit() {
    pthread_attr_t attr;
    void* addr = nullptr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &addr, &size);
        pthread_attr_destroy(&attr);
    }
    if (!addr) return nullptr;
    return static_cast<char*>(addr) + kStackReserve;
}

}  // namespace

namespace {
thread_local Interp* runningHere = nullptr;  // the innermost run of this thread
}  // namespace

void attendWork(std::size_t work) {
    if (runningHere) runningHere->attendWork(work);
}

void ensureStackRoom() {
    thread_local char* const limit = stackLimit();
    char marker;
    if (limit && &marker < limit) raise(28);
}

namespace {

// Where Resume Next goes after an error at `pc`: the next statement, but
// past the whole loop when the loop could not start (its counter cannot
// hold the start or the limit, or For Each has nothing to walk), so that no
// loop runs without its counter.
int statementAfter(const Proc& p, int pc) {
    const Instr& in = p.code[static_cast<std::size_t>(pc)];
    return in.op == Op::ForInit || in.op == Op::EachInit ? in.target : pc + 1;
}

// A value nobody writes: the temporary of a store whose value lives in a
// variable (so the store copies it), and the result of a Sub's call, which
// gives none.
Variant noTemporary;

}  // namespace

Interp::Interp() : err_(std::make_shared<ErrObject>()) {
    stack_.reserve(kValueStack);
    // Left uninitialised: a frame writes each of its pointers before any
    // read, and untouched pages cost nothing until a deep run needs them.
    refStack_.reset(new Variant*[kValueStack]);
}

Interp::~Interp() = default;

ObjectPtr Interp::errObject() { return err_; }

void Interp::attend() { budget_ = 0; }

void Interp::doEvents() {
    if (hooks) hooks->doEvents();
    budget_ = 0;
}

// --- running -----------------------------------------------------------------

void Interp::hostEvents() {
    if (!hooks) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastEvents_ > std::chrono::milliseconds(25)) {
        lastEvents_ = now;
        hooks->doEvents();
    }
}

bool Interp::stopWhileLoading() {
    hostEvents();
    return stopRequested;
}

void Interp::workCheck() {
    workLeft_ = kWorkBudget;
    hostEvents();
    if (stopRequested) throw RunAbort{};
}

std::optional<RunError> Interp::run(std::string_view source, const std::string& name, std::vector<Variant> args) {
    RunError failure;
    failure.file = module ? module->fileName : "";
    // The run starts with the load: the host sees it running, and its event
    // loop works now and then, so that a stop asked for meanwhile is seen.
    running = true;
    pauseRequested = false;
    paused = false;
    try {
        const StopCheck stopped = [this] { return stopWhileLoading(); };
        module.reset();  // the tree loaded before goes first: a module is held once
        module = parseModule(source, failure.file, stopped);
        recordBytes_.clear();
        resolveModule(*this, *module, stopped);
    } catch (const SyntaxError& e) {
        running = false;
        failure.line = e.line;
        failure.text = e.text;
        return failure;
    } catch (const LoadStopped&) {
        running = false;
        stopRequested = false;
        return std::nullopt;
    }
    auto it = module->procByName.find(vbrt::UCase(name));
    if (it == module->procByName.end() || it->second->kind == Proc::Declared) {
        running = false;
        failure.number = 35;
        failure.text = "Sub or Function not defined: " + name;
        return failure;
    }
    err_->clear();
    err_->defaultSource = vbfs::baseNameOf(module->fileName);
    stack_.clear();
    stackTop_ = 0;
    refTop_ = 0;
    depth_ = 0;
    gosubs_ = 0;
    pendingErrorLine_ = -1;
    stackBase_ = stackLimit();
    budget_ = 0;
    currentLine = it->second->line;
    if (hooks) hooks->begin();
    std::optional<RunError> result;
    struct RunningHere {
        Interp* outer = runningHere;
        explicit RunningHere(Interp* in) { runningHere = in; }
        ~RunningHere() { runningHere = outer; }
    } runningHereNow(this);
    try {
        initGlobals();
        Variant ignored;
        callProc(*it->second, nullptr, nullptr, &args, ignored);
    } catch (const RunAbort&) {
    } catch (const automation::Error& e) {
        failure.line = pendingErrorLine_ >= 0 ? pendingErrorLine_ : currentLine;
        failure.number = e.number();
        failure.text = e.description();
        result = failure;
    }
    // What a run leaves open is closed at its end; a file that cannot be
    // written then fails a run that would otherwise have succeeded.
    try {
        files_.closeAll();
    } catch (const automation::Error& e) {
        if (!result) {
            failure.line = it->second->endLine;
            failure.number = e.number();
            failure.text = e.description();
            result = failure;
        }
    }
    globals_.clear();
    stack_.clear();
    stackTop_ = 0;
    refTop_ = 0;
    running = false;
    paused = false;
    stopRequested = false;
    if (hooks) hooks->end();
    return result;
}

// Runs a procedure's frame to its end; an error caught goes to the frame's
// handler, or on to the caller when it has none.
void Interp::execute(Frame& f) {
    for (;;) {
        try {
            runLoop(f);
            // Leaving from an error handler (Exit Sub, End Sub, ...) ends
            // the error it handled: the caller sees none.
            if (f.inHandler) [[unlikely]]
                err_->clear();
            return;
        } catch (const automation::Error& e) {
            if (!handleError(f, e)) throw;
        } catch (const std::bad_alloc&) {
            automation::Error er(7, "", automation::standardDescription(7));
            if (!handleError(f, er)) throw er;
        } catch (const std::exception& e) {
            // A host object failed in a way of its own: still a Basic error.
            automation::Error er(440, "", std::string("Automation error: ") + e.what());
            if (!handleError(f, er)) throw er;
        }
    }
}

bool Interp::handleError(Frame& f, const automation::Error& e) {
    if (pendingErrorLine_ < 0) pendingErrorLine_ = f.proc->code[static_cast<std::size_t>(f.pc)].line;
    err_->set(e.number(), e.source().empty() ? err_->defaultSource : e.source(), e.description());
    err_->erl = f.proc->code[static_cast<std::size_t>(f.pc)].lineNumber;
    if (f.inHandler || f.onErrorMode == 0) return false;
    pendingErrorLine_ = -1;
    if (f.onErrorMode == 1) {
        f.pc = statementAfter(*f.proc, f.pc);
        return true;
    }
    f.inHandler = true;
    f.errorPc = f.pc;
    f.pc = f.onErrorTarget;
    return true;
}

void Interp::slowCheck(Frame& f, int line) {
    budget_ = kStatementBudget;
    int previous = currentLine;
    currentLine = line;
    hostEvents();
    if (stopRequested) throw RunAbort{};
    bool atBreak = !breakpoints.empty() && line != previous && breakpoints.count(line);
    if (pauseRequested || atBreak || (stepping && line != previous)) {
        pauseRequested = false;
        paused = true;
        if (hooks) hooks->paused(line);
        paused = false;
        if (stopRequested) throw RunAbort{};
    }
    if (stepping || !breakpoints.empty()) budget_ = 1;
    (void)f;
}

// One procedure's statements, from f.pc until it exits; a Basic error
// leaves by exception to execute(), which applies the On Error state.
inline void Interp::runLoop(Frame& f) {
    const Instr* code = f.proc->code.data();
    for (;;) {
        const Instr& in = code[f.pc];
        if (--budget_ <= 0) slowCheck(f, in.line);
        switch (in.op) {
        case Op::Nop: ++f.pc; break;
        case Op::Call:
            callStatement(*in.a, f);
            ++f.pc;
            break;
        case Op::LetVar:
            letVariable(in, f);
            ++f.pc;
            break;
        case Op::LetArray: {
            Variant t;
            const Variant* lv = leaf(*in.b, f);
            assignArray(*in.a, f, lv ? *lv : eval(*in.b, f, t));
            ++f.pc;
            break;
        }
        case Op::Let:
        case Op::Set:
            let(in, f);
            ++f.pc;
            break;
        case Op::Append:
            append(in, f);
            ++f.pc;
            break;
        case Op::Jump: f.pc = in.target; break;
        case Op::JumpFalse: f.pc = truthOf(*in.a, f) ? f.pc + 1 : in.target; break;
        case Op::ForInit: forInit(in, f); break;
        case Op::ForNext: f.pc = forNext(in, f) ? in.target : f.pc + 1; break;
        case Op::EachInit: f.pc = eachInit(in, f) ? f.pc + 1 : in.target; break;
        case Op::EachNext: f.pc = eachNext(in, f) ? in.target : f.pc + 1; break;
        case Op::CaseTest: f.pc = caseMatches(in, f) ? f.pc + 1 : in.target; break;
        case Op::Store: {
            Variant t;
            const Variant& v = eval(*in.a, f, t);
            f.slots[in.slot] = v;
            ++f.pc;
            break;
        }
        case Op::Clear:
            f.slots[in.slot] = Variant();
            ++f.pc;
            break;
        case Op::OnError:
            onError(in, f);
            ++f.pc;
            break;
        case Op::Resume: resume(in, f); break;
        case Op::GoSub:
            pushGoSub(f);
            f.pc = in.target;
            break;
        case Op::Return: returnFromGoSub(f); break;
        case Op::Exit: return;
        case Op::End: throw RunAbort{};
        case Op::Stop:
            // The run stands still at the Stop itself.
            ++f.pc;
            stopAt(in.line);
            break;
        case Op::ReDim:
            redim(in, f);
            ++f.pc;
            break;
        case Op::Erase:
            erase(in, f);
            ++f.pc;
            break;
        case Op::Print:
            print(in, f);
            ++f.pc;
            break;
        case Op::Raise: {
            Variant t;
            raise(eval(*in.a, f, t).toLong());
        }
        case Op::Unsupported: raise(445, "", "'" + in.text + "' is not supported by this macro engine");
        case Op::MidAssign:
            midAssign(in, f);
            ++f.pc;
            break;
        case Op::OnJump: onJump(in, f); break;
        case Op::Align:
            align(in, f);
            ++f.pc;
            break;
        default:
            fileStatement(in, f);
            ++f.pc;
            break;
        }
    }
}

// --- the run loop's statements ---------------------------------------------------

// A Sub, Function or member called as a statement; a Function's value is
// dropped.
[[gnu::always_inline]] inline void Interp::callStatement(const Expr& e, Frame& f) {
    if (e.kind == EK::CallProc && e.proc->kind == Proc::Sub) {
        callProc(*e.proc, &e, &f, nullptr, noTemporary);
    } else if (e.kind == EK::Member) {
        callMember(e, f, CallKind::Method, nullptr);
    } else {
        Variant t;
        if (e.kind == EK::CallProc)
            callProc(*e.proc, &e, &f, nullptr, t);
        else
            eval(e, f, t);
    }
}

// A value into a variable of the procedure or module: a number or text
// stored in place, a Function of the variable's own type called straight
// into it.
[[gnu::always_inline]] inline void Interp::letVariable(const Instr& in, Frame& f) {
    const Expr& src = *in.b;
    const DeclType type = in.a->declType;
    if (const Variant* lv = leaf(src, f)) {
        if (const std::size_t kind = lv->storage().index(); kind != VariantSlot::Object && kind != VariantSlot::Array)
            [[likely]]
            storeTyped(lvalue(*in.a, f), *lv, noTemporary, type);
        else
            assign(*in.a, f, *lv, false);
        return;
    }
    if (src.kind == EK::CallProc && src.proc->kind == Proc::Function && src.proc->returnType == type &&
        type != DeclType::Variant && type != DeclType::Object && type != DeclType::Record) {
        // The function's value has the variable's own type: it goes
        // straight in once the call has returned.
        callProc(*src.proc, &src, &f, nullptr, lvalue(*in.a, f));
        return;
    }
    Variant t;
    const Variant& v = src.kind == EK::Binary ? evalBinary(src, f, t) : eval(src, f, t);
    // Objects and arrays take the general path.
    if (const std::size_t kind = v.storage().index(); kind != VariantSlot::Object && kind != VariantSlot::Array)
        [[likely]]
        storeTyped(lvalue(*in.a, f), v, t, type);
    else
        // A copy when v may be the variable assigned; a value worked
        // out is handed over, held by nothing else.
        assign(*in.a, f, &v == &t ? std::move(t) : Variant(v), false);
}

// Let and Set of any target: a number or text into a variable or an item
// of an array variable stored in place, the rest by assign().
[[gnu::always_inline]] inline void Interp::let(const Instr& in, Frame& f) {
    Variant t;
    const Variant* lv = leaf(*in.b, f);
    const Variant& v = lv ? *lv : eval(*in.b, f, t);
    // Objects and arrays take the general path.
    const std::size_t kind = v.storage().index();
    if (in.op == Op::Let && isVariable(*in.a) && kind != VariantSlot::Object && kind != VariantSlot::Array &&
        !in.a->fixedLength && in.a->declType != DeclType::Object) {
        storeTyped(lvalue(*in.a, f), v, t, in.a->declType);
        return;
    }
    if (in.op == Op::Let && in.a->kind == EK::Index && kind != VariantSlot::Object && kind != VariantSlot::Array &&
        !in.a->fixedLength && isVariable(*in.a->left)) {
        // An array element: stored in place.
        Variant& arr = lvalue(*in.a->left, f);
        if (arr.isArray()) {
            auto [a, off] = elementRef(arr, in.a->args, f);
            if (a->typedStore())
                putTyped(*a, off, v);
            else
                storeTyped(a->variants()[off], v, t, in.a->declType);
            return;
        }
    }
    // A copy when v may be the variable assigned; a value worked out
    // is handed over, held by nothing else.
    assign(*in.a, f, &v == &t ? std::move(t) : Variant(v), in.op == Op::Set);
}

// s = s & x: the text grows where it lies.
[[gnu::always_inline]] inline void Interp::append(const Instr& in, Frame& f) {
    Variant& dst = lvalue(*in.a, f);
    Variant t;
    const Variant& v = eval(*in.b, f, t);
    if (auto s = std::get_if<std::string>(&dst.storage()); s && !v.isNull()) {
        if (auto add = std::get_if<std::string>(&v.storage()))
            appendText(*s, *add);
        else
            appendText(*s, v.toString());
    } else {
        Variant r = binaryOp(BinOp::Concat, dst, v, compareMode());
        storeTyped(dst, r, r, in.a->declType);
    }
}

// A condition's truth; Null is false.
[[gnu::always_inline]] inline bool Interp::truthOf(const Expr& e, Frame& f) {
    std::optional<Variant> t;
    const Variant* lv = leaf(e, f);
    const Variant& v = lv ? *lv : eval(e, f, t.emplace());
    if (auto b = std::get_if<bool>(&v.storage())) return *b;
    return v.isNull() ? false : v.toBool();
}

// For Each starts: false when there is nothing to walk.
bool Interp::eachInit(const Instr& in, Frame& f) {
    EachState& st = f.extras->each[in.slot];
    st = EachState();
    Variant t;
    const Variant& group = eval(*in.b, f, t);
    if (group.isArray())
        st.group = group;
    else if (group.isObject())
        st.enumerator = objectOf(group)->newEnum();
    else if (group.isEmpty())
        raise(92);
    else
        raise(13);
    return eachNext(in, f);
}

// On Error GoTo, Resume Next, GoTo 0 and GoTo -1.
void Interp::onError(const Instr& in, Frame& f) {
    err_->clear();
    if (in.mode == 3)
        f.inHandler = false;
    else {
        f.onErrorMode = in.mode;
        f.onErrorTarget = in.target;
    }
}

// Resume, Resume Next and Resume to a label: the error handled ends.
void Interp::resume(const Instr& in, Frame& f) {
    if (!f.inHandler) raise(20);
    f.inHandler = false;
    err_->clear();
    f.pc = in.mode == 0 ? f.errorPc : in.mode == 1 ? statementAfter(*f.proc, f.errorPc) : in.target;
}

// Stop: the host shows the run paused at `line` until it goes on.
void Interp::stopAt(int line) {
    currentLine = line;
    paused = true;
    if (hooks) hooks->paused(line);
    paused = false;
    if (stopRequested) throw RunAbort{};
}

// On n GoTo and On n GoSub: the n-th target, or the next statement when
// there is none.
void Interp::onJump(const Instr& in, Frame& f) {
    Variant t;
    int32_t n = eval(*in.a, f, t).toLong();
    if (n < 0 || n > 255) raise(5);
    if (n == 0 || n > static_cast<int32_t>(in.targets.size())) {
        ++f.pc;
        return;
    }
    if (in.mode == 1) pushGoSub(f);
    f.pc = in.targets[static_cast<std::size_t>(n - 1)];
}

// --- statements ------------------------------------------------------------------

void Interp::forInit(const Instr& in, Frame& f) {
    Variant ts, te, tp;
    Variant start = eval(*in.b, f, ts);
    Variant end = eval(*in.c, f, te);
    Variant step = in.d ? Variant(eval(*in.d, f, tp)) : Variant(int16_t(1));
    DeclType t = in.a->declType;
    if (t == DeclType::Variant) {
        // A Variant counter takes the widest type of the three.
        auto rank = [](const Variant& v) {
            switch (v.storage().index()) {
            case VariantSlot::Integer:
            case VariantSlot::Boolean:
            case VariantSlot::Byte: return 0;
            case VariantSlot::Long: return 1;
            case VariantSlot::Single: return 2;
            default: return 3;
            }
        };
        int r = std::max({rank(start), rank(end), rank(step)});
        t = r == 0 ? DeclType::Integer : r == 1 ? DeclType::Long : r == 2 ? DeclType::Single : DeclType::Double;
    }
    if (t == DeclType::Integer || t == DeclType::Long || t == DeclType::Single || t == DeclType::Double ||
        t == DeclType::Byte || t == DeclType::Currency) {
        start = coerce(start, t);
        end = coerce(end, t);
        step = coerce(step, t == DeclType::Byte ? DeclType::Integer : t);
    }
    assign(*in.a, f, start, false);
    f.slots[in.slot] = std::move(end);
    f.slots[in.slot + 1] = std::move(step);
    Variant tv;
    const Variant& v = eval(*in.a, f, tv);
    const Variant& stepV = f.slots[in.slot + 1];
    auto c = compareValues(v, f.slots[in.slot], CompareMode::Binary);
    bool negative = compareValues(stepV, Variant(int16_t(0)), CompareMode::Binary).value_or(0) < 0;
    bool inside = c && (negative ? *c >= 0 : *c <= 0);
    f.pc = inside ? f.pc + 1 : in.target;
}

inline bool Interp::forNext(const Instr& in, Frame& f) {
    // A Long counter, the common loop, in line.
    if (isVariable(*in.a)) {
        auto p = std::get_if<int32_t>(&lvalue(*in.a, f).storage());
        auto s = std::get_if<int32_t>(&f.slots[in.slot + 1].storage());
        auto last = std::get_if<int32_t>(&f.slots[in.slot].storage());
        if (p && s && last) {
            int64_t next = static_cast<int64_t>(*p) + *s;
            if (next > INT32_MAX || next < INT32_MIN) raise(6);
            *p = static_cast<int32_t>(next);
            return *s >= 0 ? *p <= *last : *p >= *last;
        }
    }
    return forNextOther(in, f);
}

bool Interp::forNextOther(const Instr& in, Frame& f) {
    const Variant& end = f.slots[in.slot];
    const Variant& step = f.slots[in.slot + 1];
    if (isVariable(*in.a)) {
        Variant& var = lvalue(*in.a, f);
        if (auto p = std::get_if<int16_t>(&var.storage())) {
            if (auto s = std::get_if<int16_t>(&step.storage())) {
                int32_t next = *p + *s;
                if (next > 32767 || next < -32768) raise(6);
                *p = static_cast<int16_t>(next);
                int16_t last = std::get<int16_t>(end.storage());
                return *s >= 0 ? *p <= last : *p >= last;
            }
        }
    }
    Variant tv;
    Variant next = binaryOp(BinOp::Add, eval(*in.a, f, tv), step, CompareMode::Binary);
    assign(*in.a, f, next, false);
    Variant tv2;
    auto c = compareValues(eval(*in.a, f, tv2), end, CompareMode::Binary);
    bool negative = compareValues(step, Variant(int16_t(0)), CompareMode::Binary).value_or(0) < 0;
    return c && (negative ? *c >= 0 : *c <= 0);
}

bool Interp::eachNext(const Instr& in, Frame& f) {
    EachState& st = f.extras->each[in.slot];
    Variant item;
    if (st.enumerator) {
        if (!st.enumerator->next(item)) {
            st = EachState();
            return false;
        }
    } else {
        if (!st.group.isArray() || st.next >= st.group.array().size()) {
            st = EachState();
            return false;
        }
        item = st.group.array().get(st.next++);
    }
    const bool isObject = item.isObject();
    assign(*in.a, f, std::move(item), isObject);
    return true;
}

bool Interp::caseMatches(const Instr& in, Frame& f) {
    const Variant& sel = f.slots[in.slot];
    CompareMode mode = compareMode();
    for (const CaseClause& c : in.cases) {
        Variant ta, tb;
        const Variant& a = eval(*c.a, f, ta);
        switch (c.kind) {
        case CaseClause::Value:
            if (compareValues(sel, a, mode, c.rule) == 0) return true;
            break;
        case CaseClause::Range: {
            const Variant& b = eval(*c.b, f, tb);
            auto lo = compareValues(sel, a, mode, c.rule), hi = compareValues(sel, b, mode, c.ruleB);
            if (lo && hi && *lo >= 0 && *hi <= 0) return true;
            break;
        }
        case CaseClause::Is: {
            Variant r = binaryOp(c.op, sel, a, mode, false, c.rule);
            if (!r.isNull() && r.toBool()) return true;
            break;
        }
        }
    }
    return false;
}

}  // namespace basic
