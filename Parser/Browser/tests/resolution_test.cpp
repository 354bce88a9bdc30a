// What a name written in code denotes, asked by name as a macro asks it:
// CollectNameComponents, FollowReference, RefersTo, HowReferenced.
#include <gtest/gtest.h>

#include "automation/collection.h"
#include "automation/error.h"
#include "automation/registry.h"
#include "Parser/Browser/ksvbparse.h"
#include "Parser/Browser/tests/support.h"

namespace {

using namespace kstest;
using automation::Variant;

// The fixture is a small project: mMain with globals, types and locals of several types, mOther
// with public and private members, the class CWidget with Value and Obj properties, and two
// modules declaring TDup. References are recorded in CWidget.Run.
ParseDataBuilder resolutionProject() {
    ParseDataBuilder b;
    auto* main = b.module("mMain");
    b.variable(main->Declarations(), "gCount", "Integer", "Public");
    b.userType(main, "TPoint", "Public", false, {"X", "Y"});
    b.userType(main, "eColor", "Public", true, {"Red"});
    auto beep = std::make_unique<ksvb5p::udtProcedure>();
    beep->Name = "Beep";
    beep->Scope = "Public";
    // Beep goes in through AddDeclaredProcedure rather than procedure(), yet it still resolves as
    // a ksProcedure.
    main->AddDeclaredProcedure(std::move(beep));
    auto* sub = b.procedure(main, "Main");
    b.variable(sub, "x", "Long");
    b.variable(sub, "t", "TPoint");
    b.variable(sub, "o", "CWidget");
    // The type text keeps "New", and v.Value still reaches CWidget, so resolution looks past that
    // word.
    b.variable(sub, "v", "New CWidget");
    b.variable(sub, "w", "TOther");
    b.variable(sub, "q", "THidden");
    b.label(sub, "Retry", 9);
    // The literal goes into the Strings list, which is why "\"abc\"" resolves to a plain
    // ksReference.
    sub->AddReference(sub->Strings, "\"abc\"", 4);
    b.procedure(main, "MakeWidget", "Function")->ReturnType = "CWidget";
    b.variable(sub, "d", "TDup");
    // This local shares its name with the module mOther. Inside Shadow, "mOther.X" therefore
    // reaches the local's TPoint member, not the module.
    b.variable(b.procedure(main, "Shadow"), "mOther", "TPoint");

    auto* other = b.module("mOther");
    b.variable(other->Declarations(), "gOther", "String", "Public");
    b.variable(other->Declarations(), "mOtherPriv", "String", "Private");
    b.procedure(other, "Hidden", "Sub", "Private");
    b.procedure(other, "Shown", "Sub", "Public");
    b.userType(other, "TOther", "Public", false, {"A"});
    b.userType(other, "THidden", "Private", false, {"H"});
    // Inside its own module the private type THidden resolves (h.H), while from mMain q.H does
    // not.
    b.variable(b.procedure(other, "UseHidden"), "h", "THidden");

    auto* widget = b.module("CWidget", "Class");
    b.variable(widget->Declarations(), "mValue", "Long");
    auto* get = b.property(widget, "Value", "Get");
    b.property(widget, "Value", "Let");
    b.property(widget, "Obj", "Get");
    b.property(widget, "Obj", "Set");
    b.userType(widget, "TWidget", "Public", false, {"W"});
    auto* run = b.procedure(widget, "Run");
    // Run reads and writes Value, reads and writes Me.Value, and reads mValue twice before writing
    // it. RefersTo and HowReferenced are checked against these uses.
    b.use(run, "Value", 3);
    b.use(run, "Value", 4, true);
    b.use(run, "Me.Value", 5);
    b.use(run, "Me.Value", 6, true);
    b.use(run, "mValue", 7);
    b.use(run, "mValue", 8);
    b.use(run, "mValue", 9, true);
    b.use(get, "mValue", 2);

    // Two standard modules with a public type of the same name: the first
    // one decides.
    b.userType(b.module("mFirst"), "TDup", "Public", false, {"A"});
    // Both TDup types are public. The first declared, in mFirst, decides, so d.A resolves and d.Z
    // does not.
    b.userType(b.module("mSecond"), "TDup", "Public", false, {"Z"});
    return b;
}

// The temporary folder must outlive the loaded file. The parser is kept too:
// AFailingFollowReferenceKeepsItsComponent shows that without it a data element cannot find the
// module of its type. Lookups go by name through Item, as a macro would.
struct Loaded {
    TempFolder dir;
    std::shared_ptr<ksVBParse::ksParser> parser;
    Variant project;
    Variant module(const std::string& name) const { return get(get(project, "Modules"), "Item", {Variant(name)}); }
    Variant procedure(const std::string& mod, const std::string& name) const {
        return get(get(module(mod), "Procedures"), "Item", {Variant(name)});
    }
};

// Cross references are switched on before LoadProject reads the builder's bytes from "r.xpd". No
// engine path is set, because loading runs no engine.
std::unique_ptr<Loaded> loadResolutionProject() {
    ensureApp();
    auto l = std::make_unique<Loaded>();
    l->parser = std::dynamic_pointer_cast<ksVBParse::ksParser>(automation::createObject("ksVBParse.ksParser"));
    l->parser->setXReference(true);
    l->parser->LoadProject(l->dir.write("r.xpd", resolutionProject().bytes()));
    l->project = get(Variant(automation::ObjectPtr(l->parser)), "Project");
    return l;
}

// "Class:Name" of each object, joined by ", ".
std::string describe(const Variant& collection) {
    std::string out;
    auto e = collection.toObject()->newEnum();
    Variant item;
    while (e->next(item)) out += (out.empty() ? "" : ", ") + typeName(item) + ":" + get(item, "Name").toString();
    return out;
}

// The arguments are the name, the procedure and the module as scope, and the modified flag, which
// is missing by default. CollectNameComponents writes back into the first argument, so the Args
// object is kept to check that the whole name was used up.
std::string collect(const Loaded& l, const std::string& name, const std::string& mod, const std::string& proc,
                    Variant modified = Variant::missing()) {
    automation::Args a{Variant(name), l.procedure(mod, proc), l.module(mod), modified};
    const Variant result = l.project.toObject()->invoke("CollectNameComponents", automation::CallKind::Method, a);
    EXPECT_EQ(a.values()[0].toString(), "") << "the name is used up";
    return describe(result);
}

// Besides the plain lookups, these cases pin several rules. A type suffix such as "$" is dropped.
// A private member of another module is unknown unqualified but found after its module's name. A
// module name in another case, an enum name, and the class type TWidget are unknown. "a.b!c"
// splits only at the '!'. Each further component of an unknown start is also unknown.
TEST(Resolution, CollectNameComponentsResolvesEachComponent) {
    auto l = loadResolutionProject();
    struct Case {
        const char *name, *mod, *proc;
        Variant modified;
        const char* expected;
    } cases[] = {
        {"x$", "mMain", "Main", Variant::missing(), "ksDataElement:x"},
        {"Retry", "mMain", "Main", Variant::missing(), "ksCodeLabel:Retry"},
        {"gCount", "mMain", "Main", Variant::missing(), "ksDataElement:gCount"},
        {"Beep", "mMain", "Main", Variant::missing(), "ksProcedure:Beep"},
        {"TPoint", "mMain", "Main", Variant::missing(), "ksType:TPoint"},
        {"t.X", "mMain", "Main", Variant::missing(), "ksDataElement:t, ksDataElement:X"},
        {"t.Nope", "mMain", "Main", Variant::missing(), "ksDataElement:t, ksUnknownReference:Nope"},
        {"w.A", "mMain", "Main", Variant::missing(), "ksDataElement:w, ksDataElement:A"},
        {"q.H", "mMain", "Main", Variant::missing(), "ksDataElement:q, ksUnknownReference:H"},
        {"o.Run", "mMain", "Main", Variant::missing(), "ksDataElement:o, ksProcedure:Run"},
        {"o.Value", "mMain", "Main", Variant(true), "ksDataElement:o, ksProcedure:Value(Let)"},
        {"v.Value", "mMain", "Main", Variant(false), "ksDataElement:v, ksProcedure:Value(Get)"},
        {"MakeWidget.Run", "mMain", "Main", Variant::missing(), "ksProcedure:MakeWidget, ksProcedure:Run"},
        {"Shown", "mMain", "Main", Variant::missing(), "ksProcedure:Shown"},
        {"Hidden", "mMain", "Main", Variant::missing(), "ksUnknownReference:Hidden"},
        {"gOther", "mMain", "Main", Variant::missing(), "ksDataElement:gOther"},
        {"mOtherPriv", "mMain", "Main", Variant::missing(), "ksUnknownReference:mOtherPriv"},
        {"mOther.Hidden", "mMain", "Main", Variant::missing(), "ksModule:mOther, ksProcedure:Hidden"},
        {"mOther!gOther", "mMain", "Main", Variant::missing(), "ksModule:mOther, ksDataElement:gOther"},
        {"mother.Shown", "mMain", "Main", Variant::missing(), "ksUnknownReference:mother, ksUnknownReference:Shown"},
        {"eColor.Red", "mMain", "Main", Variant::missing(), "ksUnknownReference:eColor, ksUnknownReference:Red"},
        {"a.b!c", "mMain", "Main", Variant::missing(), "ksUnknownReference:a.b, ksUnknownReference:c"},
        {"x..y", "mMain", "Main", Variant::missing(), "ksDataElement:x, ksUnknownReference:, ksUnknownReference:y"},
        {"Nothing.Here", "mMain", "Main", Variant::missing(), "ksUnknownReference:Nothing, ksUnknownReference:Here"},
        {"", "mMain", "Main", Variant::missing(), "ksUnknownReference:"},
        {"\"abc\"", "mMain", "Main", Variant::missing(), "ksReference:\"abc\""},
        {"\"a.b\"", "mMain", "Main", Variant::missing(), "ksUnknownReference:\"a.b\""},
        {"Me", "CWidget", "Run", Variant::missing(), "ksModule:CWidget"},
        {"Me.Run", "CWidget", "Run", Variant::missing(), "ksModule:CWidget, ksProcedure:Run"},
        {"Me.Value", "CWidget", "Run", Variant(true), "ksModule:CWidget, ksProcedure:Value(Let)"},
        {"Value", "CWidget", "Run", Variant::missing(), "ksProcedure:Value(Get)"},
        {"Value", "CWidget", "Run", Variant(true), "ksProcedure:Value(Let)"},
        {"Value", "CWidget", "Value(Get)", Variant(false), "ksProcedure:Value(Let)"},
        {"Value", "CWidget", "Value(Get)", Variant(true), "ksProcedure:Value(Get)"},
        {"Value", "CWidget", "Value(Let)", Variant(true), "ksProcedure:Value(Get)"},
        {"Value", "CWidget", "Value(Get)", Variant::missing(), "ksProcedure:Value(Get)"},
        {"Value", "CWidget", "Value(Let)", Variant::missing(), "ksProcedure:Value(Let)"},
        {"Value.Run", "CWidget", "Value(Get)", Variant::missing(), "ksProcedure:Value(Get), ksUnknownReference:Run"},
        {"Obj", "CWidget", "Obj(Set)", Variant::missing(), "ksProcedure:Obj(Set)"},
        {"Obj", "CWidget", "Obj(Get)", Variant::missing(), "ksProcedure:Obj(Get)"},
        {"Value", "CWidget", "Obj(Get)", Variant::missing(), "ksProcedure:Value(Get)"},
        {"Obj", "CWidget", "Run", Variant::missing(), "ksProcedure:Obj(Get)"},
        {"Obj", "CWidget", "Run", Variant(true), "ksProcedure:Obj(Set)"},
        {"Obj", "CWidget", "Obj(Get)", Variant(false), "ksProcedure:Obj(Set)"},
        {"Obj", "CWidget", "Obj(Set)", Variant(true), "ksProcedure:Obj(Get)"},
        {"Me.Obj", "CWidget", "Run", Variant(true), "ksModule:CWidget, ksProcedure:Obj(Set)"},
        {"o.Obj", "mMain", "Main", Variant(true), "ksDataElement:o, ksProcedure:Obj(Set)"},
        {"MakeWidget.Obj", "mMain", "Main", Variant(true), "ksProcedure:MakeWidget, ksProcedure:Obj(Get)"},
        {"mOther.X", "mMain", "Shadow", Variant::missing(), "ksDataElement:mOther, ksDataElement:X"},
        {"TOther", "mMain", "Main", Variant::missing(), "ksType:TOther"},
        {"TWidget", "mMain", "Main", Variant::missing(), "ksUnknownReference:TWidget"},
        {"h.H", "mOther", "UseHidden", Variant::missing(), "ksDataElement:h, ksDataElement:H"},
        {"d.A", "mMain", "Main", Variant::missing(), "ksDataElement:d, ksDataElement:A"},
        {"d.Z", "mMain", "Main", Variant::missing(), "ksDataElement:d, ksUnknownReference:Z"},
    };
    // For a property, Modified picks Let or Set over Get outside the property of that name. Inside
    // Value(Get), Value(Let), Obj(Get) or Obj(Set) an explicit flag picks the other way, and a
    // missing flag names the procedure itself. A function result ("MakeWidget.Obj") stays on Get.
    // "Value.Run" shows a property has no type to follow.
    for (const Case& c : cases) EXPECT_EQ(collect(*l, c.name, c.mod, c.proc, c.modified), c.expected) << c.name;
}

// FollowReference takes the first component of the text and writes the rest back into the first
// argument. A miss gives a ksUnknownReference and consumes that component. A function leads to the
// module of its return type, and a data element to the members of its type.
TEST(Resolution, FollowReferenceTakesOneComponentByName) {
    auto l = loadResolutionProject();
    struct Case {
        Variant object;
        const char* rest;
        const char* expected;
        const char* left;
    } cases[] = {
        {l->module("CWidget"), "Run.More", "ksProcedure:Run", "More"},
        {l->module("CWidget"), "Gone", "ksUnknownReference:Gone", ""},
        {l->procedure("mMain", "MakeWidget"), "Value", "ksProcedure:Value(Get)", ""},
        {get(get(l->procedure("mMain", "Main"), "DataElements"), "Item", {Variant("t")}), "Y", "ksDataElement:Y", ""},
    };
    for (const Case& c : cases) {
        automation::Args a{Variant(c.rest), l->project};
        const Variant r = c.object.toObject()->invoke("FollowReference", automation::CallKind::Method, a);
        EXPECT_EQ(typeName(r) + ":" + get(r, "Name").toString(), c.expected) << c.rest;
        EXPECT_EQ(a.values()[0].toString(), c.left) << c.rest;
    }
    // The default member, called with a name, gives Nothing for an unknown name and the module
    // itself for "Me".
    EXPECT_TRUE(get(l->module("CWidget"), "", {Variant("Nope")}).isNothing());
    EXPECT_EQ(get(get(l->module("CWidget"), "", {Variant("Me")}), "Name").toString(), "CWidget");
}

// A failing FollowReference must leave the component it failed on for the
// placeholder. Once the parser is gone, a data element can no longer find
// the module that holds its type.
TEST(Resolution, AFailingFollowReferenceKeepsItsComponent) {
    auto l = loadResolutionProject();
    const Variant proc = l->procedure("mMain", "Main");
    const Variant mod = l->module("mMain");
    const Variant project = l->project;
    l->project = Variant();
    l->parser.reset();
    // Only the local project Variant still holds the project. t resolves from the procedure's own
    // list, and each later component becomes its own placeholder.
    automation::Args a{Variant("t.X.Y"), proc, mod};
    const Variant result = project.toObject()->invoke("CollectNameComponents", automation::CallKind::Method, a);
    EXPECT_EQ(describe(result), "ksDataElement:t, ksUnknownReference:X, ksUnknownReference:Y");
}

// With Nothing as the procedure, no lookup happens. The collection is empty and the name is left
// as given.
TEST(Resolution, AnUnsetScopeGivesAnEmptyCollection) {
    auto l = loadResolutionProject();
    automation::Args a{Variant("x"), Variant::nothing(), l->module("mMain")};
    const Variant result = l->project.toObject()->invoke("CollectNameComponents", automation::CallKind::Method, a);
    EXPECT_EQ(get(result, "Count").toLong(), 0);
    EXPECT_EQ(a.values()[0].toString(), "x");
}

// A reference to a property yields one chain per procedure of it, in Get then Let order.
// "Me.Value" repeats the module at the head of each chain.
TEST(Resolution, RefersToResolvesAReferenceByHowItIsUsed) {
    auto l = loadResolutionProject();
    const Variant refs = get(l->procedure("CWidget", "Run"), "References");
    const Variant value = get(refs, "Item", {Variant("Value")});
    const Variant meValue = get(refs, "Item", {Variant("Me.Value")});
    const Variant member = get(refs, "Item", {Variant("mValue")});
    EXPECT_EQ(call(value, "HowReferenced").toInteger(), 3);
    EXPECT_EQ(describe(call(value, "RefersTo")), "ksProcedure:Value(Get), ksProcedure:Value(Let)");
    EXPECT_EQ(describe(call(meValue, "RefersTo")),
              "ksModule:CWidget, ksProcedure:Value(Get), ksModule:CWidget, ksProcedure:Value(Let)");
    EXPECT_EQ(describe(call(member, "RefersTo")), "ksDataElement:mValue") << "not a property: one chain";

    // An index selects one instance and records it in Instance. An index past the end (99) returns
    // the same chain as index 2 and leaves Instance at 2.
    struct Step {
        Variant index;
        int16_t instance;
        const char* expected;
    } steps[] = {
        {Variant(int16_t(2)), 2, "ksProcedure:Value(Let)"},
        {Variant(int16_t(99)), 2, "ksProcedure:Value(Let)"},
        {Variant(int16_t(1)), 1, "ksProcedure:Value(Get)"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(describe(call(value, "RefersTo", {s.index})), s.expected) << s.index.toString();
        EXPECT_EQ(get(value, "Instance").toInteger(), s.instance);
    }
    EXPECT_EQ(get(value, "Name").toString(), "Value");

    const Variant targets =
        get(get(get(l->module("CWidget"), "DataElements"), "Item", {Variant("mValue")}), "ReferencesTo");
    EXPECT_EQ(get(targets, "Count").toLong(), 0) << "no CROSSREF records were written for this file";
}

}  // namespace
