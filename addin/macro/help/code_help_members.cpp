/*
 * Supplies the code-help members of the macro helper object and splices them into an existing
 * ClassInfo. codeHelpMembers builds each member as lambdas that first recover the CodeHelpParts
 * behind the called object. They then forward to its codeText, parseAccess, smartSave or
 * parser-error accessors, converting Variant arguments on the way. insertCodeHelpMembers replaces
 * same-named members in place and inserts the rest at their position in helperInterfaceOrder, so
 * the class's member list keeps that order.
 */
#include "addin/macro/help/code_help_members.h"

#include <algorithm>

#include "automation/error.h"
#include "ide/model_util.h"
#include "vbrt/textcase.h"

namespace macrohelp {

using automation::Args;
using automation::MemberInfo;
using automation::Object;
using automation::Variant;

const std::vector<std::string>& helperInterfaceOrder() {
    // Names are compared ignoring case. The list is alphabetical, ignoring case, except
    // HasOpenCodePane, which comes last, and a name's index here is its rank in
    // insertCodeHelpMembers.
    static const std::vector<std::string> order = {"ActivateCodePane",
                                                   "ActiveCodeModule",
                                                   "ActiveCodePane",
                                                   "ActiveComponentCode",
                                                   "ActiveDesigner",
                                                   "ActiveForm",
                                                   "ActiveGeneralDeclarations",
                                                   "ActiveMember",
                                                   "ActiveMemberDeclaration",
                                                   "ActiveProcedureCode",
                                                   "ActiveProcedureName",
                                                   "ActiveProcedureType",
                                                   "ActiveVBProject",
                                                   "ActiveWindow",
                                                   "AddAccelerator",
                                                   "AddBitmapToMenuEntry",
                                                   "AddCommandArg",
                                                   "AddMenuEntry",
                                                   "AddToVbaddinIni",
                                                   "ArrayToString",
                                                   "ClearCommandArgs",
                                                   "CodeModuleLocation",
                                                   "CommandArgs",
                                                   "ComponentCode",
                                                   "ConvertParserLineNumber",
                                                   "CreateAwk",
                                                   "CurrentEvent",
                                                   "DisconnectAddIn",
                                                   "DoParse",
                                                   "EventArgs",
                                                   "Formatter",
                                                   "GeneralDeclarations",
                                                   "GetAccelerator",
                                                   "GetCodeModule",
                                                   "GetLatestParser",
                                                   "GetMember",
                                                   "GlobalCollection",
                                                   "HasActiveCodePane",
                                                   "HasActiveForm",
                                                   "HasActiveVBProject",
                                                   "HasGet",
                                                   "HasLet",
                                                   "HasSelectedVBComponent",
                                                   "HasSelectedVBControls",
                                                   "HasSet",
                                                   "MacroEditor",
                                                   "MacroPath",
                                                   "MainWindow",
                                                   "MemberDeclaration",
                                                   "MemberInformation",
                                                   "NewCollection",
                                                   "ParserError",
                                                   "ParserErrorDescription",
                                                   "ProcedureCode",
                                                   "Quote",
                                                   "RemoveAccelerator",
                                                   "ReplaceCommandArg",
                                                   "ReplaceGlobalItem",
                                                   "SaveVBProject",
                                                   "SelectedCode",
                                                   "SelectedLines",
                                                   "SelectedVBComponent",
                                                   "SelectProcedureText",
                                                   "SortText",
                                                   "Speller",
                                                   "StrCount",
                                                   "StringiReplace",
                                                   "StringReplace",
                                                   "StringToArray",
                                                   "StripQuotes",
                                                   "Strnpos",
                                                   "Strpbrk",
                                                   "ToolsetPath",
                                                   "UnQuote",
                                                   "VBInst",
                                                   "VBProjects",
                                                   "Windows",
                                                   "HasOpenCodePane"};
    return order;
}

namespace {

// Every member below comes through here, since ClassInfo hands the lambdas a plain Object.
CodeHelpParts& partsOf(Object& o) {
    auto* parts = dynamic_cast<CodeHelpParts*>(&o);
    // An object that is not a CodeHelpParts cannot serve these members, so it raises 438 with its
    // class name as the source.
    if (!parts) automation::raise(438, o.className());
    return *parts;
}

// An object argument of the IDE's model; Nothing stays null, so that the
// members that ignore errors can.
template <class T>
std::shared_ptr<T> objectArg(const Variant& v) {
    // Nothing becomes nullptr without calling ide::argAs; any other object goes through ide::argAs
    // to the model type.
    return v.toObject() ? ide::argAs<T>(v) : nullptr;
}

// The method's arguments arrive as Args, read by index from 0.
MemberInfo method(std::string name, std::function<Variant(CodeHelpParts&, Args&)> fn) {
    MemberInfo m;
    m.name = std::move(name);
    // The wrapper recovers the CodeHelpParts on every call, so the member works on any object that
    // is one.
    m.method = [f = std::move(fn)](Object& o, Args& a) { return f(partsOf(o), a); };
    return m;
}

// A property with a get and a let; `index` arguments come before the
// assigned value.
MemberInfo property(std::string name, std::function<Variant(CodeHelpParts&, Args&)> get,
                    std::function<void(CodeHelpParts&, Args&, const Variant&)> let = {}) {
    // The getter and setter are wrapped the same way as a method, each recovering the parts first.
    MemberInfo m;
    m.name = std::move(name);
    m.get = [g = std::move(get)](Object& o, Args& a) { return g(partsOf(o), a); };
    // Without a let the member is read-only, as ParserError and ParserErrorDescription are.
    if (let) m.let = [l = std::move(let)](Object& o, Args& a, const Variant& v) { l(partsOf(o), a, v); };
    return m;
}

Variant text(const std::string& s) { return Variant(s); }

// These read through Args::opt with the given fallback, so optLong(a, 1, 0) gives 0 when the
// caller passed only the first argument.
int32_t optLong(const Args& a, std::size_t i, int32_t fallback) { return a.opt(i, Variant(fallback)).toLong(); }
bool optBool(const Args& a, std::size_t i, bool fallback) { return a.opt(i, Variant(fallback)).toBool(); }

// A by-reference MemberType argument written back to the caller.
void writeBack(Args& a, std::size_t i, int32_t value) {
    // Only an argument the caller actually passed is written to; an omitted one is left alone.
    if (a.has(i)) a.ref(i) = Variant(value);
}

Variant parserVariant(const ParseAccess::ParserPtr& p) {
    // A null parser reaches the macro as Nothing rather than an empty object.
    return p ? Variant(automation::ObjectPtr(p)) : Variant::nothing();
}

}  // namespace

// Each member is pushed in the order written here, but insertCodeHelpMembers, not this order,
// decides where each one lands.
std::vector<MemberInfo> codeHelpMembers() {
    std::vector<MemberInfo> m;
    // The Active properties take no arguments and act on whatever code codeText treats as active,
    // reading and writing through its matching get and set calls.
    m.push_back(property(
        "ActiveComponentCode", [](CodeHelpParts& p, Args&) { return text(p.codeText().ActiveComponentCode()); },
        [](CodeHelpParts& p, Args&, const Variant& v) { p.codeText().setActiveComponentCode(v.toString()); }));
    m.push_back(property(
        "ActiveGeneralDeclarations",
        [](CodeHelpParts& p, Args&) { return text(p.codeText().ActiveGeneralDeclarations()); },
        [](CodeHelpParts& p, Args&, const Variant& v) { p.codeText().setActiveGeneralDeclarations(v.toString()); }));
    m.push_back(property(
        "ActiveMemberDeclaration",
        [](CodeHelpParts& p, Args& a) {
            // kind defaults to 0 when omitted and is written back into the caller's argument after
            // the call.
            int32_t kind = optLong(a, 0, 0);
            std::string s = p.codeText().ActiveMemberDeclaration(kind);
            writeBack(a, 0, kind);
            return text(s);
        },
        [](CodeHelpParts& p, Args& a, const Variant& v) {
            // The let does the same with kind, which comes before the assigned value in the
            // arguments.
            int32_t kind = optLong(a, 0, 0);
            p.codeText().setActiveMemberDeclaration(kind, v.toString());
            writeBack(a, 0, kind);
        }));
    m.push_back(property(
        "ActiveProcedureCode", [](CodeHelpParts& p, Args&) { return text(p.codeText().ActiveProcedureCode()); },
        [](CodeHelpParts& p, Args&, const Variant& v) { p.codeText().setActiveProcedureCode(v.toString()); }));
    m.push_back(property(
        "ComponentCode",
        [](CodeHelpParts& p, Args& a) {
            // Nothing given as the component reaches ComponentCode as a null pointer.
            return text(p.codeText().ComponentCode(objectArg<ide::VBComponent>(a.get(0))));
        },
        [](CodeHelpParts& p, Args& a, const Variant& v) {
            p.codeText().setComponentCode(objectArg<ide::VBComponent>(a.get(0)), v.toString());
        }));
    m.push_back(method("ConvertParserLineNumber", [](CodeHelpParts& p, Args& a) {
        // The argument is handed on as a plain object, without the conversion objectArg applies.
        return Variant(p.parseAccess().ConvertParserLineNumber(p.helpHost(), a.get(0).toObject()));
    }));
    m.push_back(method("DoParse", [](CodeHelpParts& p, Args& a) {
        // Only the text is required; both flags default to True.
        return parserVariant(p.parseAccess().DoParse(a.get(0).toString(), optBool(a, 1, true), optBool(a, 2, true)));
    }));
    // Like ComponentCode but for the general declarations: the component is argument 0 and the
    // text is the assigned value.
    m.push_back(property(
        "GeneralDeclarations",
        [](CodeHelpParts& p, Args& a) {
            return text(p.codeText().GeneralDeclarations(objectArg<ide::VBComponent>(a.get(0))));
        },
        [](CodeHelpParts& p, Args& a, const Variant& v) {
            p.codeText().setGeneralDeclarations(objectArg<ide::VBComponent>(a.get(0)), v.toString());
        }));
    m.push_back(method("GetLatestParser", [](CodeHelpParts& p, Args& a) {
        // Lambdas give the parse access a way to fetch the global collection and to save a project
        // through smartSave. The first argument defaults to an empty string and the flags to True.
        return parserVariant(p.parseAccess().GetLatestParser(
            p.helpHost(), [&p] { return p.globalCollection(); },
            [&p](const ide::ProjectPtr& project) { return p.smartSave().SaveVBProject(project); },
            a.opt(0, Variant("")).toString(), optBool(a, 1, true), optBool(a, 2, true)));
    }));
    // The member is argument 0, converted to ide::Member, with a Long at argument 1.
    m.push_back(property(
        "MemberDeclaration",
        [](CodeHelpParts& p, Args& a) {
            // The second argument defaults to 0 for both the get and the let.
            return text(p.codeText().MemberDeclaration(objectArg<ide::Member>(a.get(0)), optLong(a, 1, 0)));
        },
        [](CodeHelpParts& p, Args& a, const Variant& v) {
            p.codeText().setMemberDeclaration(objectArg<ide::Member>(a.get(0)), optLong(a, 1, 0), v.toString());
        }));
    m.push_back(property("ParserError", [](CodeHelpParts& p, Args&) { return Variant(p.parserError()); }));
    m.push_back(
        property("ParserErrorDescription", [](CodeHelpParts& p, Args&) { return text(p.parserErrorDescription()); }));
    // Takes the same arguments as MemberDeclaration and forwards them to ProcedureCode.
    m.push_back(property(
        "ProcedureCode",
        [](CodeHelpParts& p, Args& a) {
            return text(p.codeText().ProcedureCode(objectArg<ide::Member>(a.get(0)), optLong(a, 1, 0)));
        },
        [](CodeHelpParts& p, Args& a, const Variant& v) {
            p.codeText().setProcedureCode(objectArg<ide::Member>(a.get(0)), optLong(a, 1, 0), v.toString());
        }));
    m.push_back(method("SaveVBProject", [](CodeHelpParts& p, Args& a) {
        // Nothing is passed on as a null project.
        return Variant(p.smartSave().SaveVBProject(objectArg<ide::VBProject>(a.get(0))));
    }));
    // SelectedCode and SelectedLines act on the current selection through codeText and take no
    // arguments.
    m.push_back(property(
        "SelectedCode", [](CodeHelpParts& p, Args&) { return text(p.codeText().SelectedCode()); },
        [](CodeHelpParts& p, Args&, const Variant& v) { p.codeText().setSelectedCode(v.toString()); }));
    m.push_back(property(
        "SelectedLines", [](CodeHelpParts& p, Args&) { return text(p.codeText().SelectedLines()); },
        [](CodeHelpParts& p, Args&, const Variant& v) { p.codeText().setSelectedLines(v.toString()); }));
    m.push_back(method("SelectProcedureText", [](CodeHelpParts& p, Args& a) {
        // The first four arguments are required; the fifth is an Integer defaulting to 0 and the
        // sixth a Boolean defaulting to False.
        return Variant(p.codeText().SelectProcedureText(a.get(0).toString(), a.get(1).toString(), a.get(2).toLong(),
                                                        a.get(3).toString(), a.opt(4, Variant(int16_t(0))).toInteger(),
                                                        optBool(a, 5, false)));
    }));
    return m;
}

// Members are inserted one at a time, so each later rank lookup sees the members already placed.
void insertCodeHelpMembers(automation::ClassInfo& info) {
    const auto& order = helperInterfaceOrder();
    // Position in helperInterfaceOrder, matched ignoring case and found by a linear search on
    // every call.
    auto rank = [&](const std::string& name) {
        auto it =
            std::find_if(order.begin(), order.end(), [&](const std::string& n) { return vbrt::equalsNoCase(n, name); });
        return static_cast<std::size_t>(it - order.begin());  // unknown names rank last
    };
    // The loop moves each member out of the temporary vector, which lives for the whole loop.
    for (MemberInfo& mine : codeHelpMembers()) {
        auto same = std::find_if(info.members.begin(), info.members.end(),
                                 [&](const MemberInfo& m) { return vbrt::equalsNoCase(m.name, mine.name); });
        // A replacement keeps the old member's place in the list.
        if (same != info.members.end()) {
            *same = std::move(mine);
            continue;
        }
        const std::size_t r = rank(mine.name);
        // The member goes before the first one that ranks higher, or at the end if none does. For
        // example, DoParse (28) goes into [ActiveVBProject, GetMember, Quote] between
        // ActiveVBProject (12) and GetMember (35).
        auto later = std::find_if(info.members.begin(), info.members.end(),
                                  [&](const MemberInfo& m) { return rank(m.name) > r; });
        // Every code-help member is in helperInterfaceOrder, so each lands ahead of any unlisted
        // name already on the class.
        info.members.insert(later, std::move(mine));
    }
}

}  // namespace macrohelp
