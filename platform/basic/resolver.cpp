#include "basic/resolver.h"

#include <unordered_map>
#include <unordered_set>

#include "basic/builtins.h"
#include "basic/dates.h"
#include "basic/engine.h"
#include "basic/interp.h"
#include "basic/operators.h"
#include "basic/parser.h"
#include "vbrt/basic_error.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::VariantSlot;

namespace {

class Resolver {
public:
    Resolver(Interp& interp, Module& m, const StopCheck& stopped) : in_(interp), m_(m), stopped_(stopped) {}

    void run() {
        for (const RecordType& r : m_.records) recordNames_.emplace(vbrt::UCase(r.name), &r);
        for (const std::string& e : m_.enums) enumNames_.insert(vbrt::UCase(e));
        fixRecordTypes();
        checkRecordNesting();
        for (std::size_t i = 0; i < m_.globals.size(); ++i) {
            VarDecl& g = m_.globals[i];
            g.slot = static_cast<int>(i);
            globals_[vbrt::UCase(g.name)] = &g;
        }
        m_.globalCount = static_cast<int>(m_.globals.size());
        for (RecordType& r : m_.records)
            for (VarDecl& f : r.fields) fixLength(f.lengthConstant, f.fixedLength, f.line);
        for (VarDecl& g : m_.globals) fixLength(g.lengthConstant, g.fixedLength, g.line);
        for (VarDecl& g : m_.globals) resolveDeclBounds(g);
        for (auto& p : m_.procs) {
            // In a Static Sub or Function every declared local keeps its value.
            for (std::size_t i = 0; i < p->locals.size(); ++i) {
                VarDecl& d = p->locals[i];
                bool isResult = static_cast<int>(p->params.size() + i) == p->resultSlot;
                if (p->isStatic && !d.isConst && !isResult && d.name[0] != ' ') d.isStatic = true;
                if (d.isStatic) d.slot = m_.globalCount++;
            }
        }
        // Every constant is worked out before the run, used or not.
        for (VarDecl& g : m_.globals)
            if (g.isConst) {
                lookForStop();
                constantOf(g);
            }
        for (auto& p : m_.procs) {
            lookForStop();
            resolveProc(*p);
        }
    }

    int line() const { return line_; }

private:
    [[noreturn]] void fail(int line, const std::string& text) { throw SyntaxError{line, text}; }

    void fixType(DeclType& t, const std::string& typeName) {
        if (t != DeclType::Object || typeName.empty()) return;
        const std::string key = vbrt::UCase(typeName);
        if (enumNames_.count(key))
            t = DeclType::Long;
        else if (recordNames_.count(key))
            t = DeclType::Record;
    }

    // Now and then: a load that was asked to stop ends here.
    void lookForStop() {
        if (++steps_ < 1024) return;
        steps_ = 0;
        if (stopped_ && stopped_()) throw LoadStopped{};
    }

    // A Type that holds itself, directly or through others, would be made
    // without end, and one nested deeper than kMaxNesting would be made,
    // copied and written by as deep a recursion: both are refused, as Basic
    // refuses the first. A dynamic array of a Type holds none until ReDim.
    void checkRecordNesting() {
        std::unordered_map<const RecordType*, int> depth;  // 0 while its fields are walked
        auto walk = [&](auto& self, const RecordType& r, int level) -> int {
            depth[&r] = 0;
            int deepest = 0;
            for (const VarDecl& f : r.fields) {
                if (f.type != DeclType::Record || (f.isArray && f.bounds.empty())) continue;
                const RecordType& inner = *recordNames_.at(vbrt::UCase(f.typeName));
                auto it = depth.find(&inner);
                if (it != depth.end() && it->second == 0)
                    fail(f.line, "Type " + r.name + " contains itself through " + f.name);
                if (it == depth.end() && level >= kMaxNesting) fail(f.line, "Types nested too deeply");
                const int inside = it != depth.end() ? it->second : self(self, inner, level + 1);
                // A Type walked before counts with its own depth, however
                // far down this walk has come.
                if (inside >= kMaxNesting) fail(f.line, "Types nested too deeply");
                deepest = std::max(deepest, inside);
            }
            return depth[&r] = deepest + 1;
        };
        for (const RecordType& r : m_.records)
            if (!depth.count(&r)) walk(walk, r, 1);
    }

    void fixRecordTypes() {
        for (RecordType& r : m_.records)
            for (VarDecl& f : r.fields) {
                fixType(f.type, f.typeName);
                resolveDeclBounds(f);
            }
        for (VarDecl& g : m_.globals) fixType(g.type, g.typeName);
        for (auto& p : m_.procs) {
            for (VarDecl& d : p->locals) fixType(d.type, d.typeName);
            for (Param& prm : p->params) fixType(prm.type, prm.typeName);
            fixType(p->returnType, p->returnTypeName);
        }
    }

    void resolveDeclBounds(VarDecl& d) {
        for (auto& [lo, hi] : d.bounds) {
            if (lo) resolve(lo);
            resolve(hi);
        }
    }

    // --- constants -------------------------------------------------------
    Variant constantOf(VarDecl& d) {
        if (d.init && !done_.count(&d)) {
            if (busy_.count(&d)) fail(d.line, "Circular constant: " + d.name);
            busy_[&d] = true;
            int saved = line_;
            line_ = d.line;
            // A constant worked out from one declared after it works that one out first.
            if (inConstant_ >= kMaxNesting) fail(d.line, "Expression too complex");
            ++inConstant_;
            resolve(d.init);
            --inConstant_;
            Variant v = constantValue(*d.init, d.line);
            if (d.type != DeclType::Variant && d.type != DeclType::Object) v = coerceConst(v, d.type, d.line);
            auto lit = std::make_unique<Expr>(EK::Literal, d.line);
            lit->value = std::move(v);
            d.init = std::move(lit);
            done_.insert(&d);
            line_ = saved;
        }
        return d.init->value;
    }

    // A constant expression holds literals, constants and operators only:
    // nothing is called and no variable read before the run.
    static bool isConstantExpr(const Expr& e) {
        switch (e.kind) {
        case EK::Literal: return true;
        case EK::Unary:
        case EK::Paren: return isConstantExpr(*e.left);
        case EK::Binary: return e.op != BinOp::Is && isConstantExpr(*e.left) && isConstantExpr(*e.right);
        default: return false;
        }
    }

    Variant constantValue(const Expr& e, int line) {
        if (!isConstantExpr(e)) fail(line, "Constant expression required");
        try {
            return in_.evalConstant(e);
        } catch (const automation::Error& err) {
            fail(line, err.description());
        }
    }

    Variant coerceConst(const Variant& v, DeclType t, int line);

    // String * NAME: the length is the constant's value, 1 to
    // kMaxFixedLength; a name that is no constant is refused as Basic
    // refuses it.
    void fixLength(const std::string& constant, int& length, int line) {
        if (constant.empty()) return;
        auto e = std::make_unique<Expr>(EK::Name, line);
        e->name = constant;
        const int saved = line_;
        line_ = line;
        ++inConstant_;
        resolve(e);
        --inConstant_;
        line_ = saved;
        if (e->kind != EK::Literal) fail(line, "Constant expression required");
        const Variant n = coerceConst(e->value, DeclType::Long, line);
        if (!(n.toLong() >= 1 && n.toLong() <= kMaxFixedLength)) fail(line, "Invalid length for fixed-length string");
        length = n.toLong();
    }

    // --- procedures -------------------------------------------------------
    void resolveProc(Proc& p) {
        proc_ = &p;
        locals_.clear();
        for (std::size_t i = 0; i < p.params.size(); ++i) {
            Param& prm = p.params[i];
            if (prm.defaultValue) {
                resolve(prm.defaultValue);
                prm.defaultConst = constantValue(*prm.defaultValue, p.line);
            }
            locals_[vbrt::UCase(prm.name)] = {true, static_cast<int>(i)};
        }
        for (std::size_t i = 0; i < p.locals.size(); ++i) {
            if (p.locals[i].name[0] == ' ') continue;  // hidden
            locals_[vbrt::UCase(p.locals[i].name)] = {false, static_cast<int>(i)};
        }
        for (std::size_t i = 0; i < p.locals.size(); ++i) resolveDeclBounds(p.locals[i]);
        for (VarDecl& d : p.locals)
            if (d.isConst) constantOf(d);
        for (VarDecl& d : p.locals) fixLength(d.lengthConstant, d.fixedLength, d.line);
        for (std::size_t i = 0; i < p.code.size(); ++i) {
            lookForStop();
            resolveInstr(p.code[i]);
        }
        // Hidden slots (loops, Select, With) are written before they are read.
        for (std::size_t i = 0; i < p.locals.size(); ++i) {
            const VarDecl& d = p.locals[i];
            if (!d.isStatic && !d.isConst && d.name[0] != ' ') p.initLocals.push_back(static_cast<int>(i));
        }
        proc_ = nullptr;
    }

    int labelTarget(const Instr& in) {
        auto it = proc_->labels.find(vbrt::UCase(in.text));
        if (it == proc_->labels.end()) fail(in.line, "Label not defined: " + in.text);
        return it->second;
    }

    void resolveInstr(Instr& in) {
        line_ = in.line;
        if (!in.text.empty() && (in.op == Op::Jump || in.op == Op::GoSub || (in.op == Op::OnError && in.mode == 2) ||
                                 (in.op == Op::Resume && in.mode == 2)))
            in.target = labelTarget(in);
        for (const std::string& label : in.labels) {
            auto it = proc_->labels.find(vbrt::UCase(label));
            if (it == proc_->labels.end()) fail(in.line, "Label not defined: " + label);
            in.targets.push_back(it->second);
        }
        if ((in.op == Op::Let || in.op == Op::Set) && in.a->kind == EK::Name) callPropertyWrite(in);
        for (ExprPtr* e : {&in.a, &in.b, &in.c, &in.d})
            if (*e) resolve(*e);
        for (ExprPtr& e : in.list) resolve(e);
        for (PrintItem& item : in.items)
            if (item.expr) resolve(item.expr);
        // Select Case compares as the comparison operators do, which look at
        // whether both sides are Variants.
        if (in.op == Op::Store) selectorTypes_[in.slot] = staticType(*in.a);
        if (in.op == Op::Store) autoInstance(in.a);
        if (in.op == Op::EachInit) autoInstance(in.b);
        for (CaseClause& c : in.cases) {
            if (c.a) resolve(c.a);
            if (c.b) resolve(c.b);
            auto it = selectorTypes_.find(in.slot);
            DeclType selector = it == selectorTypes_.end() ? DeclType::Variant : it->second;
            if (c.a) c.rule = textVsNumber(selector, staticType(*c.a));
            if (c.b) c.ruleB = textVsNumber(selector, staticType(*c.b));
        }
        for (DimSpec& d : in.dims) {
            for (auto& [lo, hi] : d.bounds) {
                if (lo) resolve(lo);
                resolve(hi);
            }
            resolveReDimTarget(d, in.line);
        }
        if (in.op == Op::Erase)
            for (ExprPtr& e : in.list)
                if (e->kind != EK::Local && e->kind != EK::Global && e->kind != EK::Param)
                    fail(in.line, "Expected: array");
        if ((in.op == Op::ForInit || in.op == Op::ForNext || in.op == Op::EachInit || in.op == Op::EachNext) &&
            in.a->kind != EK::Local && in.a->kind != EK::Global && in.a->kind != EK::Param)
            fail(in.line, "Invalid For loop control variable");
        // s = s & x: appended in place instead of copying s each time.
        if (in.op == Op::Let && isVar(*in.a) && in.b->kind == EK::Binary &&
            (in.b->op == BinOp::Concat || (in.b->op == BinOp::Add && in.a->declType == DeclType::String)) &&
            isVar(*in.b->left) && in.b->left->kind == in.a->kind && in.b->left->slot == in.a->slot &&
            (in.a->declType == DeclType::String || in.a->declType == DeclType::Variant)) {
            in.op = Op::Append;
            in.b = std::move(in.b->right);
        }
        // The Mid statement changes a variable, an item of an array
        // variable or a member (a record's field).
        if (in.op == Op::MidAssign && !isVar(*in.a) && !(in.a->kind == EK::Index && isVar(*in.a->left)) &&
            in.a->kind != EK::Member)
            fail(in.line, "Expected: variable");
        // An array variable as a whole takes an array, and a Byte array
        // text too; one declared with its bounds takes nothing. (A
        // function's result may be an array whatever type it names.)
        if (in.op == Op::Let && in.a->wholeArray) {
            const DeclType from = staticType(*in.b);
            const bool text = from == DeclType::String && in.a->elementType == DeclType::Byte;
            if (in.a->fixedArray || (from != DeclType::Variant && !text && in.b->kind != EK::CallProc))
                fail(in.line, "Can't assign to array");
            in.op = Op::LetArray;
        }
        if (in.op == Op::Let && isVar(*in.a) && !in.a->fixedLength && in.a->declType != DeclType::Object)
            in.op = Op::LetVar;
    }

    // "Name = v" where Name is a module property and no variable: its Let
    // (Set) procedure called with v after the written arguments.
    void callPropertyWrite(Instr& in) {
        std::string key = vbrt::UCase(in.a->name);
        if (locals_.count(key) || globals_.count(key)) return;
        auto it = m_.procByName.find(key + (in.op == Op::Let ? " LET" : " SET"));
        if (it == m_.procByName.end()) return;
        in.a->name = it->second->name;
        in.a->hasArgs = true;
        in.a->args.push_back(Arg{"", std::move(in.b)});
        in.op = Op::Call;
    }

    static bool isVar(const Expr& e) { return e.kind == EK::Local || e.kind == EK::Global || e.kind == EK::Param; }

    // A variable, or an item of an array variable, declared with a numeric
    // type, Boolean or Date: what it holds always takes the same bytes.
    static bool isNumberVariable(const Expr& e) {
        if (!isVar(e) && !(e.kind == EK::Index && isVar(*e.left))) return false;
        switch (e.declType) {
        case DeclType::Byte:
        case DeclType::Integer:
        case DeclType::Boolean:
        case DeclType::Long:
        case DeclType::Single:
        case DeclType::Double:
        case DeclType::Currency:
        case DeclType::Date: return true;
        default: return false;
        }
    }

    void resolveReDimTarget(DimSpec& d, int line) {
        fixLength(d.lengthConstant, d.fixedLength, line);
        if (d.target->kind == EK::Member) {  // a record's array member
            resolve(d.target);
            return;
        }
        Expr& t = *d.target;
        std::string key = vbrt::UCase(t.name);
        VarDecl* decl = nullptr;
        auto it = locals_.find(key);
        if (it != locals_.end() && !it->second.isParam)
            decl = &proc_->locals[static_cast<std::size_t>(it->second.index)];
        else if (it == locals_.end()) {
            auto g = globals_.find(key);
            if (g != globals_.end()) decl = g->second;
        }
        if (it == locals_.end() && !decl) {
            // ReDim declares an array it does not know.
            VarDecl nd;
            nd.name = t.name;
            nd.isArray = true;
            nd.line = line;
            nd.type = m_.implicitType(t.name, declTypeOfChar(t.typeChar), t.typeChar);
            if (d.typed) {
                // ReDim x(n) As Type declares an array of that type.
                nd.type = d.type;
                nd.typeName = d.typeName;
                nd.fixedLength = d.fixedLength;
                fixType(nd.type, nd.typeName);
            }
            proc_->locals.push_back(std::move(nd));
            locals_[key] = {false, static_cast<int>(proc_->locals.size() - 1)};
            decl = &proc_->locals.back();
        }
        if (decl && !decl->bounds.empty()) fail(line, "Array already dimensioned");
        ExprPtr e = std::move(d.target);
        resolve(e);
        if (!isVar(*e)) fail(line, "Expected: array");
        if (decl && d.typed && !decl->isArray && decl->type == DeclType::Variant) {
            // A Variant takes an array of any type.
            e->declType = d.type;
            e->name = d.typeName;
            fixType(e->declType, e->name);
        } else if (decl) {
            e->declType = decl->type;
            e->name = decl->typeName;
        } else if (const Param& prm = proc_->params[static_cast<std::size_t>(it->second.index)]; prm.isArray) {
            // An array parameter keeps the items' type it was declared with.
            e->declType = prm.type;
            e->name = prm.typeName;
        }
        d.target = std::move(e);
    }

    // --- expressions ------------------------------------------------------
    void resolveArgs(std::vector<Arg>& args) {
        for (Arg& a : args)
            if (a.expr) resolve(a.expr);
    }

    void resolve(ExprPtr& e) {
        switch (e->kind) {
        case EK::Literal:
            if (e->op == BinOp::Like && !e->name.empty()) {
                auto d = parseDate(e->name);
                if (!d) fail(e->line, "Invalid date literal: #" + e->name + "#");
                e->value = Variant::date(*d);
            }
            return;
        case EK::Name: return resolveName(e);
        case EK::Member:
            if (e->left) resolve(e->left);
            if (e->left) autoInstance(e->left);
            resolveArgs(e->args);
            for (const Arg& a : e->args) e->namedArgs = e->namedArgs || !a.name.empty();
            return;
        case EK::Bang:
        case EK::TypeOfIs:
            resolve(e->left);
            autoInstance(e->left);
            return;
        case EK::Paren: resolve(e->left); return;
        case EK::Unary:
            resolve(e->left);
            // Minus of a typed Integer or Long overflows as the type does.
            e->strict = e->op == BinOp::Sub && isTypedWhole(staticType(*e->left));
            return;
        case EK::Binary:
            resolve(e->left);
            resolve(e->right);
            // Parentheses only matter to a by-reference argument.
            while (e->left->kind == EK::Paren) e->left = std::move(e->left->left);
            while (e->right->kind == EK::Paren) e->right = std::move(e->right->left);
            if (e->op == BinOp::Is) {
                autoInstance(e->left);
                autoInstance(e->right);
            }
            typeBinary(*e);
            return;
        case EK::Index:
            resolve(e->left);
            resolveArgs(e->args);
            return;
        default: return;
        }
    }

    // A variable declared As New, where its object is used (a member, its
    // default member, Is, With, For Each): a new object when it holds Nothing.
    static void autoInstance(ExprPtr& e) {
        if (!e->autoNew) return;
        auto wrap = std::make_unique<Expr>(EK::AutoNew, e->line);
        wrap->declType = e->declType;
        wrap->left = std::move(e);
        e = std::move(wrap);
    }

    // The type an expression has whatever its values, where that is known.
    static DeclType staticType(const Expr& e) {
        switch (e.kind) {
        case EK::Literal:
            switch (e.value.storage().index()) {
            case 3: return DeclType::Integer;
            case 4: return DeclType::Long;
            case 5: return DeclType::Single;
            case 6: return DeclType::Double;
            case 8: return DeclType::Boolean;
            case 9: return DeclType::Byte;
            case 10: return DeclType::String;
            case 13: return DeclType::Currency;
            default: return DeclType::Variant;
            }
        case EK::Local:
        case EK::Param:
        case EK::Global:
        case EK::Binary:
        case EK::Index: return e.declType;
        case EK::CallProc: return e.proc && e.proc->kind == Proc::Function ? e.proc->returnType : DeclType::Variant;
        case EK::CallBuiltin: return builtinType(e);
        case EK::Unary: return staticType(*e.left);
        case EK::Paren: return staticType(*e.left);
        default: return DeclType::Variant;
        }
    }

    // The declared result of the built-ins that have one (the conversions,
    // the "$" forms); the rest give Variants.
    static DeclType builtinType(const Expr& e) {
        if (e.typeChar == '$') return DeclType::String;
        static const std::pair<const char*, DeclType> typed[] = {
            {"CSTR", DeclType::String},       {"CINT", DeclType::Integer},     {"CLNG", DeclType::Long},
            {"CDBL", DeclType::Double},       {"CSNG", DeclType::Single},      {"CBOOL", DeclType::Boolean},
            {"CBYTE", DeclType::Byte},        {"CCUR", DeclType::Currency},    {"CDATE", DeclType::Date},
            {"ASC", DeclType::Integer},       {"ASCW", DeclType::Integer},     {"RGB", DeclType::Long},
            {"FREEFILE", DeclType::Integer},  {"EOF", DeclType::Boolean},      {"LOF", DeclType::Long},
            {"ISNUMERIC", DeclType::Boolean}, {"ISEMPTY", DeclType::Boolean},  {"ISNULL", DeclType::Boolean},
            {"ISARRAY", DeclType::Boolean},   {"ISOBJECT", DeclType::Boolean}, {"ISMISSING", DeclType::Boolean},
            {"ISDATE", DeclType::Boolean},    {"ISERROR", DeclType::Boolean},  {"TYPENAME", DeclType::String},
            {"VARTYPE", DeclType::Integer},   {"STRCOMP", DeclType::Variant},
        };
        for (const auto& [name, type] : typed)
            if (vbrt::equalsNoCase(e.name, name)) return type;
        return DeclType::Variant;
    }

    // How a comparison of sides of these types takes text against a number.
    static TextVsNumber textVsNumber(DeclType l, DeclType r) {
        if (l == DeclType::Variant && r == DeclType::Variant) return TextVsNumber::Above;
        auto number = [](DeclType t) { return numericRank(t) > 0 || t == DeclType::Date; };
        return number(l) || number(r) ? TextVsNumber::Mismatch : TextVsNumber::AsNumber;
    }

    static bool isTypedWhole(DeclType t) { return t == DeclType::Integer || t == DeclType::Long; }

    // Byte < Integer < Long < Single < Double < Currency; 0 for what is not
    // a typed number.
    static int numericRank(DeclType t) {
        switch (t) {
        case DeclType::Byte: return 1;
        case DeclType::Integer:
        case DeclType::Boolean: return 2;
        case DeclType::Long: return 3;
        case DeclType::Single: return 4;
        case DeclType::Double: return 5;
        case DeclType::Currency: return 6;
        default: return 0;
        }
    }

    // An Integer literal beside a Long or a Double is taken at that width,
    // which the operator would do anyway, so the evaluator meets two
    // operands of one type. Operands of declared types give the result the
    // type Basic's table gives it, and make an overflow an error.
    static void typeBinary(Expr& e) {
        auto widen = [](ExprPtr& lit, DeclType other) {
            if (lit->kind != EK::Literal || lit->value.storage().index() != VariantSlot::Integer) return;
            int16_t v = *std::get_if<int16_t>(&lit->value.storage());
            if (other == DeclType::Long)
                lit->value = Variant(static_cast<int32_t>(v));
            else if (other == DeclType::Double)
                lit->value = Variant(static_cast<double>(v));
        };
        bool arithmetic = e.op == BinOp::Add || e.op == BinOp::Sub || e.op == BinOp::Mul || e.op == BinOp::Mod ||
                          e.op == BinOp::IntDiv || e.op == BinOp::And || e.op == BinOp::Or || e.op == BinOp::Div ||
                          e.op == BinOp::Xor || e.op == BinOp::Eqv || e.op == BinOp::Imp || e.op == BinOp::Pow;
        bool comparison = e.op == BinOp::Eq || e.op == BinOp::Ne || e.op == BinOp::Lt || e.op == BinOp::Le ||
                          e.op == BinOp::Gt || e.op == BinOp::Ge;
        if (e.op == BinOp::Concat) {
            e.declType = DeclType::String;
            return;
        }
        if (!arithmetic && !comparison) return;
        widen(e.left, staticType(*e.right));
        widen(e.right, staticType(*e.left));
        DeclType l = staticType(*e.left), r = staticType(*e.right);
        int rl = numericRank(l), rr = numericRank(r);
        if (comparison) {
            if (rl && rr) e.declType = DeclType::Boolean;
            e.textVsNumber = textVsNumber(l, r);
            return;
        }
        if (!rl || !rr) return;
        e.strict = true;
        static const DeclType byRank[] = {DeclType::Variant, DeclType::Byte,   DeclType::Integer, DeclType::Long,
                                          DeclType::Single,  DeclType::Double, DeclType::Currency};
        int top = std::max(rl, rr);
        switch (e.op) {
        case BinOp::Add:
        case BinOp::Sub:
        case BinOp::Mul:
            if (l == DeclType::Boolean && r == DeclType::Boolean) top = 2;
            if (top == 4 && std::min(rl, rr) == 3) top = 5;                       // Single with Long
            if (e.op == BinOp::Mul && top == 6 && (rl == 5 || rr == 5)) top = 5;  // Currency times Double
            e.declType = byRank[top];
            return;
        case BinOp::Div: e.declType = top == 4 && std::min(rl, rr) != 3 ? DeclType::Single : DeclType::Double; return;
        case BinOp::Pow: e.declType = DeclType::Double; return;
        default:
            if (l == DeclType::Boolean && r == DeclType::Boolean && e.op != BinOp::Mod && e.op != BinOp::IntDiv)
                e.declType = DeclType::Boolean;
            else if (rl == 1 && rr == 1)
                e.declType = DeclType::Byte;
            else
                e.declType = top <= 2 ? DeclType::Integer : DeclType::Long;
            return;
        }
    }

    ExprPtr wrapIndex(ExprPtr base, std::vector<Arg> args, int line) {
        auto ix = std::make_unique<Expr>(EK::Index, line);
        ix->declType = base->declType;
        ix->args = std::move(args);
        ix->hasArgs = true;
        ix->left = std::move(base);
        resolveArgs(ix->args);
        return ix;
    }

    // An array variable is a Variant as a whole; its elements have the
    // declared type.
    void variable(ExprPtr& e, EK kind, int slot, const VarDecl* d, DeclType type, bool isArray) {
        auto v = std::make_unique<Expr>(kind, e->line);
        v->slot = slot;
        v->declType = isArray ? DeclType::Variant : type;
        v->name = e->name;
        v->fixedArray = d && !d->bounds.empty();
        if (isArray) v->elementType = type;
        int fixedLength = d ? d->fixedLength : 0;
        if (d && d->isNew && !isArray) {
            v->autoNew = true;
            v->value = Variant(d->typeName);
        }
        if (e->hasArgs) {
            autoInstance(v);
            // Array element, or the default member of an object.
            e = wrapIndex(std::move(v), std::move(e->args), e->line);
            e->declType = isArray && type != DeclType::Object ? type : DeclType::Variant;
            if (isArray) e->fixedLength = fixedLength;
        } else {
            if (!isArray) v->fixedLength = fixedLength;
            v->wholeArray = isArray;
            e = std::move(v);
        }
    }

    void resolveName(ExprPtr& e) {
        std::string key = vbrt::UCase(e->name);
        // Local scope: parameters, locals, constants, statics.
        if (proc_) {
            auto it = locals_.find(key);
            if (it != locals_.end()) {
                if (it->second.isParam) {
                    Param& prm = proc_->params[static_cast<std::size_t>(it->second.index)];
                    return variable(e, EK::Param, it->second.index, nullptr, prm.type, prm.isArray);
                }
                VarDecl& d = proc_->locals[static_cast<std::size_t>(it->second.index)];
                int slot = static_cast<int>(proc_->params.size()) + it->second.index;
                if (slot == proc_->resultSlot && e->hasArgs) return callProc(e, *proc_);
                if (d.isConst) return literal(e, constantOf(d));
                if (d.isStatic) return variable(e, EK::Global, d.slot, &d, d.type, d.isArray);
                return variable(e, EK::Local, slot, &d, d.type, d.isArray);
            }
        }
        auto g = globals_.find(key);
        if (g != globals_.end()) {
            VarDecl& d = *g->second;
            if (d.isConst) {
                Proc* saved = proc_;
                proc_ = nullptr;
                auto savedLocals = std::move(locals_);
                locals_.clear();
                Variant v = constantOf(d);
                locals_ = std::move(savedLocals);
                proc_ = saved;
                return literal(e, v);
            }
            return variable(e, EK::Global, d.slot, &d, d.type, d.isArray);
        }
        auto p = m_.procByName.find(key);
        if (p != m_.procByName.end()) return callProc(e, *p->second);
        if (!e->hasArgs)
            if (auto c = findConstant(key)) return literal(e, *c);
        if (const BuiltinInfo* b = findBuiltin(key)) {
            placeNamedArgs(*e, builtinParams(key));
            int n = static_cast<int>(e->args.size());
            if (n < b->minArgs || (b->maxArgs >= 0 && n > b->maxArgs))
                fail(e->line, "Wrong number of arguments: " + e->name);
            e->kind = EK::CallBuiltin;
            e->builtin = b->fn;
            resolveArgs(e->args);
            if (key == "ABS" && n == 1 && e->args[0].expr && isTypedWhole(staticType(*e->args[0].expr)))
                e->builtin = fnAbsOfTyped;
            if ((key == "LEN" || key == "LENB") && n == 1 && e->args[0].expr && isNumberVariable(*e->args[0].expr))
                e->builtin = fnLenOfNumber;
            if ((key == "LEN" || key == "LENB") && n == 1 && e->args[0].expr) lenOfMember(*e, key == "LEN");
            if (e->typeChar == '$' && (key == "DATE" || key == "TIME"))
                e->builtin = key == "DATE" ? fnDateText : fnTimeText;
            return;
        }
        for (std::size_t i = 0; i < in_.extensions.size(); ++i) {
            const Extension& x = in_.extensions[i];
            if (x.bareMembers && x.object && x.object->classInfo().find(e->name)) {
                auto obj = std::make_unique<Expr>(EK::Extension, e->line);
                obj->slot = static_cast<int>(i);
                e->kind = EK::Member;
                e->left = std::move(obj);
                resolveArgs(e->args);
                for (const Arg& a : e->args) e->namedArgs = e->namedArgs || !a.name.empty();
                return;
            }
        }
        for (std::size_t i = 0; i < in_.extensions.size(); ++i) {
            const Extension& x = in_.extensions[i];
            if (!x.bareMembers && x.key == key) {
                auto obj = std::make_unique<Expr>(EK::Extension, e->line);
                obj->slot = static_cast<int>(i);
                if (e->hasArgs)
                    e = wrapIndex(std::move(obj), std::move(e->args), e->line);
                else
                    e = std::move(obj);
                return;
            }
        }
        for (const Extension& x : in_.extensions) {
            if (!x.enumerations) continue;
            if (auto* source = dynamic_cast<automation::EnumerationSource*>(x.object.get()))
                for (const auto& [name, value] : source->enumerations())
                    if (vbrt::equalsNoCase(name, e->name)) return literal(e, Variant(value));
        }
        if (e->hasArgs || !proc_) fail(e->line, "Sub or Function not defined: " + e->name);
        if (m_.optionExplicit) fail(e->line, "Variable not defined: " + e->name);
        // A constant holds no variable; declaring one here would also move
        // the locals the constant itself is among.
        if (inConstant_) fail(e->line, "Constant expression required");
        // An undeclared name is a Variant local of its procedure.
        VarDecl d;
        d.name = e->name;
        d.type = m_.implicitType(e->name, declTypeOfChar(e->typeChar), e->typeChar);
        d.line = e->line;
        proc_->locals.push_back(std::move(d));
        int index = static_cast<int>(proc_->locals.size() - 1);
        locals_[key] = {false, index};
        variable(e, EK::Local, static_cast<int>(proc_->params.size()) + index, nullptr, proc_->locals.back().type,
                 false);
    }

    // Len(object.Name): called with the object and the name, so that a
    // record's field is measured by its declared type.
    static void lenOfMember(Expr& call, bool len) {
        Expr& member = *call.args[0].expr;
        if (member.kind != EK::Member || member.hasArgs || !member.left) return;
        auto name = std::make_unique<Expr>(EK::Literal, member.line);
        name->value = Variant(member.name);
        ExprPtr object = std::move(member.left);
        call.args[0].expr = std::move(object);
        call.args.push_back(Arg{"", std::move(name)});
        call.builtin = len ? fnLenOfMember : fnLenBOfMember;
    }

    // name:= arguments of a built-in put in their places (the omitted ones
    // between stay empty): the call then runs as one written in order.
    void placeNamedArgs(Expr& e, const std::vector<std::string>* names) {
        bool any = false;
        for (const Arg& a : e.args) any = any || !a.name.empty();
        if (!any) return;
        std::vector<Arg> placed;
        std::size_t positional = 0;
        for (Arg& a : e.args) {
            std::size_t at;
            if (a.name.empty()) {
                at = positional++;
            } else {
                std::size_t i = 0;
                while (names && i < names->size() && !vbrt::equalsNoCase((*names)[i], a.name)) ++i;
                if (!names || i == names->size()) fail(e.line, "Named argument not found: " + a.name);
                at = i;
            }
            if (placed.size() <= at) placed.resize(at + 1);
            if (placed[at].expr || !placed[at].name.empty())
                fail(e.line, "Named argument already specified: " + a.name);
            placed[at].name = a.name.empty() ? std::string(" ") : a.name;
            placed[at].expr = std::move(a.expr);
        }
        for (Arg& a : placed) a.name.clear();
        e.args = std::move(placed);
    }

    void literal(ExprPtr& e, Variant v) {
        auto lit = std::make_unique<Expr>(EK::Literal, e->line);
        lit->value = std::move(v);
        if (e->hasArgs)
            e = wrapIndex(std::move(lit), std::move(e->args), e->line);
        else
            e = std::move(lit);
    }

    void callProc(ExprPtr& e, Proc& p) {
        e->kind = EK::CallProc;
        e->proc = &p;
        resolveArgs(e->args);
        std::size_t positional = 0;
        for (const Arg& a : e->args) {
            if (!a.name.empty()) {
                e->namedArgs = true;
                bool found = false;
                for (const Param& prm : p.params) found = found || vbrt::equalsNoCase(prm.name, a.name);
                if (!found) fail(e->line, "Named argument not found: " + a.name);
            } else {
                ++positional;
            }
        }
        // A literal argument is converted once here rather than at every call.
        for (std::size_t i = 0; i < e->args.size() && i < p.params.size(); ++i) {
            Arg& a = e->args[i];
            const Param& prm = p.params[i];
            if (!a.name.empty() || !a.expr || a.expr->kind != EK::Literal || prm.paramArray || prm.isArray) continue;
            if (prm.type != DeclType::Long && prm.type != DeclType::Double && prm.type != DeclType::Integer) continue;
            try {
                a.expr->value = coerce(a.expr->value, prm.type);
            } catch (const automation::Error&) {
                // left for the call to report
            }
        }
        bool paramArray = !p.params.empty() && p.params.back().paramArray;
        if (p.kind != Proc::Declared && positional > p.params.size() && !paramArray)
            fail(e->line, "Wrong number of arguments: " + p.name);
    }

    struct LocalRef {
        bool isParam;
        int index;
    };

    Interp& in_;
    Module& m_;
    const StopCheck& stopped_;
    int steps_ = 0;                                                   // since the last look at stopped_
    std::unordered_map<std::string, const RecordType*> recordNames_;  // upper-cased
    std::unordered_set<std::string> enumNames_;
    Proc* proc_ = nullptr;
    std::unordered_map<std::string, LocalRef> locals_;
    std::unordered_map<std::string, VarDecl*> globals_;
    std::unordered_map<const VarDecl*, bool> busy_;
    int inConstant_ = 0;                               // constants being worked out, one inside another
    std::unordered_map<int, DeclType> selectorTypes_;  // Select's hidden slot: its expression's type
    std::unordered_set<const VarDecl*> done_;
    int line_ = 0;
};

Variant Resolver::coerceConst(const Variant& v, DeclType t, int line) {
    try {
        return coerce(v, t);
    } catch (const automation::Error& e) {
        fail(line, e.description());
    }
}

}  // namespace

void resolveModule(Interp& interp, Module& module, const StopCheck& stopped) {
    // Binding a module reports what is wrong with it and never ends the
    // host: whatever escapes becomes an error at the line being bound.
    Resolver r(interp, module, stopped);
    try {
        r.run();
    } catch (const SyntaxError&) {
        throw;
    } catch (const automation::Error& e) {
        throw SyntaxError{r.line(), e.description()};
    } catch (const std::bad_alloc&) {
        throw SyntaxError{r.line(), "Out of memory"};
    }
}

}  // namespace basic
