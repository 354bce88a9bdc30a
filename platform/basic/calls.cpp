// Calls: a procedure's frame on the value stack, its arguments bound by
// position, by name and into a ParamArray, and what goes back to the caller
// when it returns (by-reference array items, record fields, ParamArray
// items, a host member's arguments); GoSub's return points.
#include <memory>
#include <vector>

#include "basic/interp_internal.h"
#include "basic/record.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::Args;
using automation::CallKind;
using automation::ObjectPtr;

namespace {

constexpr std::size_t kMaxParams = 64;  // the most parameters a call binds

// A variable, or an item of an array variable: what a by-reference
// argument can change.
bool isVariableOrItem(const Expr& e) { return isVariable(e) || (e.kind == EK::Index && isVariable(*e.left)); }

// One value where Basic would see no change: the same number, text,
// object or array.
bool sameValue(const Variant& a, const Variant& b) {
    const auto& x = a.storage();
    const auto& y = b.storage();
    if (x.index() != y.index()) return false;
    switch (x.index()) {
    case VariantSlot::Missing: return std::get<automation::MissingTag>(x) == std::get<automation::MissingTag>(y);
    case VariantSlot::Integer: return std::get<int16_t>(x) == std::get<int16_t>(y);
    case VariantSlot::Long: return std::get<int32_t>(x) == std::get<int32_t>(y);
    case VariantSlot::Single: return std::get<float>(x) == std::get<float>(y);
    case VariantSlot::Double: return std::get<double>(x) == std::get<double>(y);
    case VariantSlot::Date: return std::get<automation::DateTag>(x).serial == std::get<automation::DateTag>(y).serial;
    case VariantSlot::Boolean: return std::get<bool>(x) == std::get<bool>(y);
    case VariantSlot::Byte: return std::get<uint8_t>(x) == std::get<uint8_t>(y);
    case VariantSlot::String: return std::get<std::string>(x) == std::get<std::string>(y);
    case VariantSlot::Object: return std::get<ObjectPtr>(x) == std::get<ObjectPtr>(y);
    case VariantSlot::Array:
        return std::get<std::shared_ptr<VariantArray>>(x) == std::get<std::shared_ptr<VariantArray>>(y);
    case VariantSlot::Currency:
        return std::get<automation::CurrencyTag>(x).scaled == std::get<automation::CurrencyTag>(y).scaled;
    default: return true;  // Empty, Null
    }
}

}  // namespace

// --- frames --------------------------------------------------------------------

// A procedure's frame on the value stack for the time of its call: its
// slots and its parameters' pointers, taken down however the call ends.
struct Interp::FrameScope {
    Interp& in;
    const Frame& f;
    std::size_t base, rbase;

    [[gnu::always_inline]] FrameScope(Interp& interp, Frame& frame, Proc& p, std::size_t np)
        : in(interp), f(frame), base(interp.stackTop_), rbase(interp.refTop_) {
        if (rbase + np > kValueStack) raise(28);
        frame.proc = &p;
        frame.slots = in.pushSlots(static_cast<std::size_t>(p.frameSize()));
        frame.refs = in.refStack_.get() + rbase;
        in.refTop_ = rbase + np;
        ++in.depth_;
    }
    ~FrameScope() {
        in.popSlots(base);
        in.refTop_ = rbase;
        --in.depth_;
        if (f.extras) in.gosubs_ -= f.extras->gosubs.size();
    }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
};

// Array items passed by reference: each is copied into its parameter and
// stored back when the procedure returns.
struct Interp::CopyOuts {
    struct Item {
        const Expr* target;
        std::size_t param;
    };
    Item items[kMaxParams];
    std::size_t n = 0;
};

void Interp::callProc(Proc& p, const Expr* call, Frame* caller, std::vector<Variant>* direct, Variant& result) {
    if (p.kind == Proc::Declared)
        raise(453, "",
              "Declare of '" + p.name + "' in \"" + p.declaredLibrary +
                  "\" is not supported: the macro engine cannot call Windows libraries");
    char marker;
    if ((stackBase_ && &marker < stackBase_) || depth_ > 100000) raise(28);
    const std::size_t np = p.params.size();
    Frame f;
    const FrameScope scope(*this, f, p, np);
    CopyOuts copyOuts;
    if (call)
        bindArgs(p, np, *call, *caller, f, copyOuts);
    else if (direct)
        bindDirect(p, *direct, f);
    startLocals(p, np, f);
    execute(f);
    copyBack(f, caller, copyOuts);
    returnValue(p, f, result);
}

// --- binding -------------------------------------------------------------------

namespace {

// What an omitted Optional parameter holds: its default, else Missing for
// a Variant and its type's empty value for the rest.
[[gnu::always_inline]] inline Variant omittedValue(const Param& prm) {
    return prm.defaultValue                ? coerce(prm.defaultConst, prm.type)
           : prm.type == DeclType::Variant ? Variant::missing()
                                           : defaultValue(prm.type);
}

}  // namespace

// The arguments of a call written in the macro: in order, the common call,
// or placed by name and gathered into a ParamArray.
[[gnu::always_inline]] inline void Interp::bindArgs(Proc& p, std::size_t np, const Expr& call, Frame& caller, Frame& f,
                                                    CopyOuts& copyOuts) {
    if (np > kMaxParams) raise(450);
    const bool hasParamArray = np > 0 && p.params.back().paramArray;
    if (call.namedArgs || hasParamArray) {
        bindByName(p, call, caller, f, copyOuts);
        return;
    }
    const std::size_t nargs = call.args.size();
    if (nargs > np) raise(450);
    // Held locally: stores through a slot cannot then be taken to change them.
    Variant* const slots = f.slots;
    Variant** const refs = f.refs;
    const Param* const params = p.params.data();
    const Arg* const args = call.args.data();
    for (std::size_t i = 0; i < np; ++i)
        bindParam(params[i], i, i < nargs ? args + i : nullptr, slots, refs, caller, f, copyOuts);
}

// Binds parameter `i` to its argument `a` (null: omitted): a variable of a
// fitting type by reference, anything else as a value in the parameter's
// own slot.
[[gnu::always_inline]] inline void Interp::bindParam(const Param& prm, std::size_t i, const Arg* a, Variant* slots,
                                                     Variant** refs, Frame& caller, Frame& f, CopyOuts& copyOuts) {
    Variant& own = slots[i];
    refs[i] = &own;
    if (!a || !a->expr) {
        if (!prm.optional) raise(449);
        own = omittedValue(prm);
        return;
    }
    const Expr& ax = *a->expr;
    if (!prm.byVal && isVariable(ax) && (prm.type == DeclType::Variant || prm.type == ax.declType || prm.isArray)) {
        refs[i] = &lvalue(ax, caller);
        return;
    }
    DeclType type = prm.isArray ? DeclType::Variant : prm.type;
    if (const Variant* lv = leaf(ax, caller)) {
        storeTyped(own, *lv, own, type);
    } else {
        if (!prm.byVal && ax.kind == EK::Member) [[unlikely]] {
            bindField(ax, caller, f, i, own);
        } else {
            // Evaluated straight into the parameter's own slot.
            const Variant& v = ax.kind == EK::Binary ? evalBinary(ax, caller, own) : eval(ax, caller, own);
            if (&v != &own) own = v;
        }
        if (!matchesType(own, type) && type != DeclType::Variant) own = coerce(own, type);
    }
    if (!prm.byVal && ax.kind == EK::Index && isVariable(*ax.left)) copyOuts.items[copyOuts.n++] = {&ax, i};
}

// A record's field passed by reference goes to the parameter as a copy,
// which goes back into the same field of the same record (the item of an
// array field at the same subscript) when the procedure returns. A member
// of any other object is passed as a copy that goes nowhere, its property
// being no variable.
void Interp::bindField(const Expr& arg, Frame& caller, Frame& callee, std::size_t param, Variant& own) {
    Variant t;
    ObjectPtr obj = objectOf(eval(*arg.left, caller, t));
    const auto* rec = dynamic_cast<const RecordObject*>(obj.get());
    const automation::MemberInfo* member = rec && !arg.namedArgs ? rec->classInfo().find(arg.name) : nullptr;
    if (!member) {
        own = callMember(arg, caller, CallKind::Get, nullptr, &obj);
        return;
    }
    FrameExtras::FieldArgument field{obj, member, {}, param};
    evalArgs(arg.args, caller, field.index);
    own = member->get(*obj, field.index);
    // Subscripts of a field that holds no array go to the object it holds:
    // what they reach is no field.
    const auto at = static_cast<std::size_t>(member - rec->classInfo().members.data());
    if (field.index.size() == 0 || rec->fields[at].isArray()) callee.more().fields.push_back(std::move(field));
}

// name:= arguments in the places of the parameters they name, the rest in
// order; what is left over past the last parameter goes into its
// ParamArray.
void Interp::bindByName(Proc& p, const Expr& call, Frame& caller, Frame& f, CopyOuts& copyOuts) {
    const std::size_t np = p.params.size();
    const bool hasParamArray = np > 0 && p.params.back().paramArray;
    const Arg* bound[kMaxParams];
    bool given[kMaxParams];
    std::size_t positional = 0;
    std::vector<const Arg*> rest;
    for (std::size_t i = 0; i < np; ++i) given[i] = false;
    for (const Arg& a : call.args) {
        if (!a.name.empty()) {
            std::size_t i = 0;
            while (i < np && !vbrt::equalsNoCase(p.params[i].name, a.name)) ++i;
            if (i == np) raise(448);
            bound[i] = &a;
            given[i] = true;
            continue;
        }
        if (hasParamArray && positional >= np - 1)
            rest.push_back(&a);
        else if (positional >= np)
            raise(450);
        else {
            bound[positional] = &a;
            given[positional] = true;
        }
        ++positional;
    }
    for (std::size_t i = 0; i < np; ++i) {
        if (p.params[i].paramArray)
            bindParamArray(i, rest, caller, f);
        else
            bindParam(p.params[i], i, given[i] ? bound[i] : nullptr, f.slots, f.refs, caller, f, copyOuts);
    }
}

// The arguments left over, as an array in the ParamArray parameter `i`.
// When any came from a variable, the frame keeps where each came from and
// its value, so that what the procedure changes goes back.
void Interp::bindParamArray(std::size_t i, const std::vector<const Arg*>& rest, Frame& caller, Frame& f) {
    Variant& own = f.slots[i];
    f.refs[i] = &own;
    VariantArray values;
    bool byReference = false;
    for (const Arg* a : rest) {
        Variant t;
        values.variants().push_back(a->expr ? eval(*a->expr, caller, t) : Variant::missing());
        byReference = byReference || (a->expr && isVariableOrItem(*a->expr));
    }
    if (byReference) {
        FrameExtras& x = f.more();
        x.paramArray = i;
        x.passed = rest;
        x.passedValues = values.variants();
    }
    own = Variant(std::move(values));
}

// The values a run starts a procedure with: each converted to its
// parameter's type, the rest gathered into a ParamArray.
void Interp::bindDirect(Proc& p, std::vector<Variant>& direct, Frame& f) {
    const std::size_t np = p.params.size();
    if (direct.size() > np && !(np > 0 && p.params.back().paramArray)) raise(450);
    for (std::size_t i = 0; i < np; ++i) {
        const Param& prm = p.params[i];
        f.refs[i] = &f.slots[i];
        if (prm.paramArray) {
            VariantArray values;
            for (std::size_t k = i; k < direct.size(); ++k) values.variants().push_back(direct[k]);
            f.slots[i] = Variant(std::move(values));
        } else if (i < direct.size()) {
            f.slots[i] = coerce(direct[i], prm.type);
        } else {
            if (!prm.optional) raise(449);
            f.slots[i] = omittedValue(prm);
        }
    }
}

// The locals that start with a value of their own (typed, arrays, As New,
// String * n) get it; the rest are Empty. The frame's For Each loops get
// their state.
[[gnu::always_inline]] inline void Interp::startLocals(Proc& p, std::size_t np, Frame& f) {
    if (p.eachLoops > 0) f.more().each = std::make_unique<EachState[]>(static_cast<std::size_t>(p.eachLoops));
    for (int i : p.initLocals) {
        const VarDecl& d = p.locals[static_cast<std::size_t>(i)];
        Variant& slot = f.slots[np + static_cast<std::size_t>(i)];
        if (d.type != DeclType::Variant || d.isArray || d.isNew || d.fixedLength) {
            // A number left by an earlier frame is reset in place.
            if (d.type == DeclType::Long && !d.isArray && slot.storage().index() == VariantSlot::Long)
                *std::get_if<int32_t>(&slot.storage()) = 0;
            else if (d.type == DeclType::Double && !d.isArray && slot.storage().index() == VariantSlot::Double)
                *std::get_if<double>(&slot.storage()) = 0;
            else
                slot = initialValueOf(d);
        } else if (slot.storage().index() != VariantSlot::Empty) {
            slot = Variant();
        }
    }
}

// --- returning -----------------------------------------------------------------

// What the procedure left in parameters that hold copies goes back where
// the copies came from: array items, record fields, ParamArray items.
[[gnu::always_inline]] inline void Interp::copyBack(Frame& f, Frame* caller, const CopyOuts& copyOuts) {
    for (std::size_t k = 0; k < copyOuts.n; ++k)
        assign(*copyOuts.items[k].target, *caller, f.slots[copyOuts.items[k].param], false);
    if (f.extras) [[unlikely]] {
        for (FrameExtras::FieldArgument& field : f.extras->fields)
            field.member->let(*field.record, field.index, f.slots[field.param]);
        if (!f.extras->passed.empty()) writeBackParamArray(f, *caller);
    }
}

// ParamArray items are passed by reference: an item the procedure changed
// is stored into the variable (or array item) it was passed from.
void Interp::writeBackParamArray(Frame& f, Frame& caller) {
    FrameExtras& x = *f.extras;
    const Variant& items = f.slots[x.paramArray];
    if (!items.isArray()) return;
    const VariantArray& a = items.array();
    for (std::size_t k = 0; k < x.passed.size() && k < a.size(); ++k) {
        const Expr* target = x.passed[k]->expr.get();
        if (!target || !isVariableOrItem(*target)) continue;
        Variant now = a.get(k);
        if (sameValue(now, x.passedValues[k])) continue;
        bool isObject = now.isObject();
        assign(*target, caller, std::move(now), isObject);
    }
}

// A Function's value into `result`; after a Sub `result` is Empty.
[[gnu::always_inline]] inline void Interp::returnValue(const Proc& p, Frame& f, Variant& result) {
    if (p.resultSlot >= 0) {
        Variant& value = f.slots[p.resultSlot];
        if (!takeScalar(result, value)) result = std::move(value);
    } else if (result.storage().index() != VariantSlot::Empty) {
        result = Variant();
    }
}

// --- a host member's arguments -----------------------------------------------

// name:= arguments of a host member put in the places its argument names
// give them; a name it does not have is error 448.
void Interp::placeMemberArgs(const Expr& e, const automation::ClassInfo& info, Args& args, std::vector<int>& from) {
    const automation::MemberInfo* m = info.find(e.name);
    std::vector<Variant> placed;
    std::vector<bool> given;
    std::size_t positional = 0;
    from.clear();
    for (std::size_t k = 0; k < e.args.size(); ++k) {
        const Arg& a = e.args[k];
        std::size_t at;
        if (a.name.empty()) {
            at = positional++;
        } else {
            std::size_t i = 0;
            while (m && i < m->params.size() && !vbrt::equalsNoCase(m->params[i], a.name)) ++i;
            if (!m || i == m->params.size()) raise(448, "", "Named argument not found: " + a.name);
            at = i;
        }
        if (placed.size() <= at) {
            placed.resize(at + 1, Variant::missing());
            given.resize(at + 1, false);
            from.resize(at + 1, -1);
        }
        if (given[at]) raise(448, "", "Named argument already specified: " + a.name);
        given[at] = true;
        placed[at] = std::move(args.values()[k]);
        from[at] = static_cast<int>(k);
    }
    args.values() = std::move(placed);
}

// A host member takes its arguments by reference: what it left in them
// goes back to the variables and array elements they came from.
void Interp::writeBack(const std::vector<Arg>& args, Frame& f, Args& values, const std::vector<int>* from) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::size_t k = i;
        if (from) {
            if (i >= from->size() || (*from)[i] < 0) continue;
            k = static_cast<std::size_t>((*from)[i]);
        }
        if (k >= args.size()) break;
        const Expr* e = args[k].expr.get();
        if (!e) continue;
        Variant& v = values.values()[i];
        if (isVariable(*e)) {
            Variant& dst = lvalue(*e, f);
            if (v.isObject() != dst.isObject()) continue;
            storeTyped(dst, v, v, e->declType);
        } else if (e->kind == EK::Index && isVariable(*e->left) && lvalue(*e->left, f).isArray() && !v.isObject()) {
            assign(*e, f, v, false);
        }
    }
}

// --- GoSub ---------------------------------------------------------------------

// A GoSub's return point, from the statement after the one at f.pc. They
// are held to as many in all frames together as the run has value slots:
// a GoSub that never returns ends in "Out of stack space" as in Basic.
void Interp::pushGoSub(Frame& f) {
    if (gosubs_ >= kValueStack) raise(28);
    f.more().gosubs.push_back(f.pc + 1);
    ++gosubs_;
}

// Return: back to the statement after the last GoSub of this frame.
void Interp::returnFromGoSub(Frame& f) {
    if (!f.extras || f.extras->gosubs.empty()) raise(3);
    f.pc = f.extras->gosubs.back();
    f.extras->gosubs.pop_back();
    --gosubs_;
}

}  // namespace basic
