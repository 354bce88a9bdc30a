// Name resolution of the cross-reference pass on small hand-built models:
// each case is a name used in a procedure and the records it yields.
#include <gtest/gtest.h>

#include <sstream>

#include "parser_engine/crossref.h"

namespace ksvb5p {
namespace {

// Builds small projects in memory for the cross-reference cases. Each helper creates an item,
// fills only the fields resolution reads, and adds it to a module or procedure. It returns a
// reference to the item as stored, so cases can hang further items on it.
class Builder {
public:
    udtModule& module(const std::string& name, const std::string& type = "Module") {
        auto m = std::make_unique<udtModule>();
        m->Name = name;
        m->ModuleType = type;
        // Every module starts with a "(declarations)" procedure, so cases can put module-level
        // variables and declarations on m.Declarations().
        auto decl = std::make_unique<udtProcedure>();
        decl->Name = "(declarations)";
        decl->ProcedureType = "Declarations";
        m->AddProcedure(std::move(decl));
        return *project.AddModule(std::move(m));
    }
    udtProcedure& procedure(udtModule& m, const std::string& name, const std::string& scope = "Public",
                            const std::string& propertyType = "", const std::string& returnType = "") {
        auto p = std::make_unique<udtProcedure>();
        // A property procedure is named and keyed with its kind in parentheses. "Value" with "Get"
        // becomes the Property "Value(Get)", with the key StripTypeChar("Value") + "(Get)". Any
        // other procedure is a "Sub" keyed by its name as given.
        p->Name = propertyType.empty() ? name : name + "(" + propertyType + ")";
        p->Scope = scope;
        p->PropertyType = propertyType;
        p->ProcedureType = propertyType.empty() ? "Sub" : "Property";
        p->ReturnType = returnType;
        std::string key = propertyType.empty() ? name : std::string(StripTypeChar(name)) + "(" + propertyType + ")";
        return *m.AddProcedure(std::move(p), key);
    }
    udtProcedure& declare(udtModule& m, const std::string& name, const std::string& scope) {
        auto p = std::make_unique<udtProcedure>();
        p->Name = name;
        p->Scope = scope;
        // Declared procedures go through AddDeclaredProcedure with only a name and a scope. The
        // "first module in parse order wins" case gives one an empty scope.
        return *m.AddDeclaredProcedure(std::move(p));
    }
    udtProcedure& event(udtModule& m, const std::string& name) {
        auto p = std::make_unique<udtProcedure>();
        p->Name = name;
        p->IsUserEvent = true;
        return *m.AddUserEvent(std::move(p));
    }
    udtDataElement& variable(udtProcedure& p, const std::string& name, const std::string& type = "",
                             const std::string& scope = "") {
        auto e = std::make_unique<udtDataElement>();
        e->Name = name;
        e->DataType = type;
        e->Scope = scope;
        return *p.AddDataElement(e);
    }
    udtUserType& userType(udtModule& m, const std::string& name, bool isEnum, std::vector<std::string> members,
                          const std::string& scope = "Public") {
        auto t = std::make_unique<udtUserType>();
        t->Name = name;
        t->IsEnum = isEnum;
        t->Scope = scope;
        for (const std::string& member : members) {
            auto e = std::make_unique<udtDataElement>();
            e->Name = member;
            t->AddMember(e);
        }
        // The flag picks the module's collection: enumerations and user-defined types are kept
        // apart, and their members are added the same way.
        return isEnum ? *m.AddEnumeration(std::move(t)) : *m.AddUserDefinedType(std::move(t));
    }
    void label(udtProcedure& p, const std::string& name) {
        auto l = std::make_unique<udtLabel>();
        l->Name = name;
        p.AddLabel(std::move(l));
    }

    udtProject project;
};

// The records of one use, as "Kind TargetName/TargetParent/TargetModule"
// joined by "; ". `uses`: "r" read, "w" assigned, "b" both on one line
// (Me.Value = Me.Value + 1), one letter per line.
std::string recordsOf(const udtProject& project, udtProcedure& in, const std::string& name, const std::string& uses) {
    int line = 1;
    for (char u : uses) {
        in.AddReference(in.References, name, line);
        if (u == 'b') in.AddReference(in.References, name, line);
        if (u == 'w' || u == 'b') in.MarkModified(in.References, name);
        ++line;
    }
    // The lookup strips the type character, so a use written "Helper$" finds the reference stored
    // for "Helper".
    const udtReference& ref = *in.References.Find(StripTypeChar(name));
    int index = 0;
    // RefIndex is the reference's 1-based position in the procedure's References. The loop checks
    // each record against it.
    for (std::size_t i = 0; i < in.References.size(); ++i)
        if (in.References.at(i) == &ref) index = static_cast<int>(i) + 1;
    CrossReferencer resolver(project);
    std::vector<const udtItem*> targets;
    resolver.ResolveReference(ref, targets);
    std::ostringstream out;
    parsedata::CrossRefRecord r;
    for (const udtItem* t : targets) {
        // Targets for which MakeRecord returns false produce no record, and the expected string
        // then shows fewer entries than resolution found.
        if (!CrossReferencer::MakeRecord(*t, in, index, r)) continue;
        EXPECT_EQ(r.RefProcedure, in.Name);
        EXPECT_EQ(r.RefIndex, index);
        // tellp() is still 0 before the first record, so "; " goes only between records and no
        // records give "".
        if (out.tellp() > 0) out << "; ";
        out << r.Kind << ' ' << r.TargetName << '/' << r.TargetParent << '/' << r.TargetModule;
    }
    return out.str();
}

TEST(CrossReference, EachKindOfTarget) {
    // Each case builds its own project, names a use as written in code, gives the read/assign
    // pattern, and states every record expected in resolution order. An empty expectation means
    // nothing resolved.
    struct Case {
        const char* what;
        std::function<udtProcedure&(Builder&)> build;  // returns the procedure that uses the name
        const char* name;
        const char* uses;
        const char* expected;
    } cases[] = {
        {"local variable before the module's",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("M");
             // A module-level "x" and a local "x" both exist, and the single record names P as
             // parent, so the local one is the only target.
             b.variable(*m.Declarations(), "x");
             udtProcedure& p = b.procedure(m, "P");
             b.variable(p, "x");
             return p;
         },
         "x", "r", "3 x/P/M"},
        {"Me and a member of the module",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("M", "Form");
             // "Caption" sits in the Form's declarations. "Me" yields the module record first,
             // then the member through the module.
             b.variable(*m.Declarations(), "Caption");
             return b.procedure(m, "P");
         },
         "Me.Caption", "r", "1 M//M; 3 Caption/(declarations)/M"},
        {"Me and a name the module does not hold",
         [](Builder& b) -> udtProcedure& { return b.procedure(b.module("M", "Form"), "P"); }, "Me.Caption", "r",
         "1 M//M"},
        {"property read and assigned",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("Gauge", "Class");
             // With both Get and Let present, a read yields the Get and an assignment the Let. A
             // read and an assignment give both, whether on separate lines or one line.
             b.procedure(m, "Value", "Public", "Get");
             b.procedure(m, "Value", "Public", "Let");
             return b.procedure(m, "Reset");
         },
         "Value", "rw", "2 Value(Get)/Gauge/Gauge; 2 Value(Let)/Gauge/Gauge"},
        {"property read and assigned on one line",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("Gauge", "Class");
             b.procedure(m, "Value", "Public", "Get");
             b.procedure(m, "Value", "Public", "Let");
             return b.procedure(m, "Reset");
         },
         "Value", "b", "2 Value(Get)/Gauge/Gauge; 2 Value(Let)/Gauge/Gauge"},
        {"the class's own property through Me, read and assigned on one line",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("Gauge", "Class");
             b.procedure(m, "Value", "Public", "Get");
             b.procedure(m, "Value", "Public", "Let");
             return b.procedure(m, "Reset");
         },
         "Me.Value", "b", "1 Gauge//Gauge; 2 Value(Get)/Gauge/Gauge; 2 Value(Let)/Gauge/Gauge"},
        {"the class's own property through Me, read on one line and assigned on another",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("Gauge", "Class");
             b.procedure(m, "Value", "Public", "Get");
             b.procedure(m, "Value", "Public", "Let");
             return b.procedure(m, "Reset");
         },
         "Me.Value", "rw", "1 Gauge//Gauge; 2 Value(Get)/Gauge/Gauge; 2 Value(Let)/Gauge/Gauge"},
        {"the class's own property through Me, assigned only",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("Gauge", "Class");
             b.procedure(m, "Value", "Public", "Get");
             b.procedure(m, "Value", "Public", "Let");
             return b.procedure(m, "Reset");
         },
         "Me.Value", "w", "1 Gauge//Gauge; 2 Value(Let)/Gauge/Gauge"},
        {"a property of an object variable, read and assigned: the variable once",
         [](Builder& b) -> udtProcedure& {
             udtModule& c = b.module("Gauge", "Class");
             b.procedure(c, "Value", "Public", "Get");
             b.procedure(c, "Value", "Public", "Let");
             udtModule& m = b.module("M");
             udtProcedure& p = b.procedure(m, "P");
             // "g" is used twice on one line ("b") but is recorded once, followed by both property
             // procedures of its class, Gauge.
             b.variable(p, "g", "Gauge");
             return p;
         },
         "g.Value", "b", "3 g/P/M; 2 Value(Get)/Gauge/Gauge; 2 Value(Let)/Gauge/Gauge"},
        {"property assigned only",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("Gauge", "Class");
             b.procedure(m, "Value", "Public", "Get");
             b.procedure(m, "Value", "Public", "Let");
             return b.procedure(m, "Reset");
         },
         "Value", "w", "2 Value(Let)/Gauge/Gauge"},
        {"property read inside a property procedure looks for Let",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("Gauge", "Class");
             b.procedure(m, "Value", "Public", "Get");
             b.procedure(m, "Value", "Public", "Let");
             // Inside a Get procedure a read of the property resolves to its Let, and inside a Let
             // an assignment resolves to its Get: the reverse of the cases outside property
             // procedures.
             return b.procedure(m, "Other", "Public", "Get");
         },
         "Value", "r", "2 Value(Let)/Gauge/Gauge"},
        {"property assigned inside a property procedure looks for Get",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("Gauge", "Class");
             b.procedure(m, "Value", "Public", "Get");
             b.procedure(m, "Value", "Public", "Let");
             return b.procedure(m, "Other", "Public", "Let");
         },
         "Value", "w", "2 Value(Get)/Gauge/Gauge"},
        {"read and assigned with only a Let: the read finds nothing, the assignment the Let",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("Gauge", "Class");
             // With only a Let, the read contributes no record and the assignment still yields the
             // Let.
             b.procedure(m, "Value", "Public", "Let");
             return b.procedure(m, "Reset");
         },
         "Value", "rw", "2 Value(Let)/Gauge/Gauge"},
        {"variable read and assigned is recorded once",
         [](Builder& b) -> udtProcedure& {
             udtProcedure& p = b.procedure(b.module("M"), "P");
             b.variable(p, "n");
             return p;
         },
         "n", "wr", "3 n/P/M"},
        {"object variable As New of a class",
         [](Builder& b) -> udtProcedure& {
             udtModule& c = b.module("Class1", "Class");
             b.procedure(c, "Run");
             udtModule& m = b.module("M");
             udtProcedure& p = b.procedure(m, "P");
             // A type written "New Class1" still leads resolution into Class1, so "Run" after the
             // dot is found there.
             b.variable(p, "v", "New Class1");
             return p;
         },
         "v.Run", "r", "3 v/P/M; 2 Run/Class1/Class1"},
        {"member of a Type variable",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("M");
             // A Private Type is visible from its own module. The record names the member, with
             // the type as parent.
             b.userType(m, "TPoint", false, {"X", "Y"}, "Private");
             udtProcedure& p = b.procedure(m, "P");
             b.variable(p, "t", "TPoint");
             return p;
         },
         "t.X", "w", "3 t/P/M; 9 X/TPoint/M"},
        {"member of a public Type of another standard module",
         [](Builder& b) -> udtProcedure& {
             // A Public Type in a standard module resolves from a Class module of the same
             // project.
             b.userType(b.module("Types"), "TPoint", false, {"X"});
             udtModule& m = b.module("M", "Class");
             udtProcedure& p = b.procedure(m, "P");
             b.variable(p, "t", "TPoint");
             return p;
         },
         "t.X", "r", "3 t/P/M; 9 X/TPoint/Types"},
        {"Enum and its member",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("M");
             b.userType(m, "eColor", true, {"Red", "Green"});
             return b.procedure(m, "P");
         },
         "eColor.Red", "r", "12 eColor/M/M; 13 Red/eColor/M"},
        {"member of a public Enum of another module",
         [](Builder& b) -> udtProcedure& {
             // A Public Enum of a Class module is found by its bare member name from another
             // module.
             b.userType(b.module("Colors", "Class"), "eColor", true, {"Red"});
             return b.procedure(b.module("M"), "P");
         },
         "Red", "r", "13 Red/eColor/Colors"},
        {"label",
         [](Builder& b) -> udtProcedure& {
             udtProcedure& p = b.procedure(b.module("M"), "P");
             b.label(p, "Retry");
             return p;
         },
         "Retry", "r", "5 Retry//M"},
        {"module-qualified procedure",
         [](Builder& b) -> udtProcedure& {
             // A Private procedure is reached when qualified by its module name. The same setup
             // with a bare name finds nothing.
             b.procedure(b.module("mUtil"), "Helper", "Private");
             return b.procedure(b.module("M"), "P");
         },
         "mUtil.Helper", "r", "1 mUtil//mUtil; 2 Helper/mUtil/mUtil"},
        {"private procedure of another module is not seen",
         [](Builder& b) -> udtProcedure& {
             b.procedure(b.module("mUtil"), "Helper", "Private");
             return b.procedure(b.module("M"), "P");
         },
         "Helper", "r", ""},
        {"public procedure of another module",
         [](Builder& b) -> udtProcedure& {
             b.procedure(b.module("mUtil"), "Helper", "Public");
             return b.procedure(b.module("M"), "P");
         },
         "Helper$", "r", "2 Helper/mUtil/mUtil"},
        {"first module in parse order wins",
         [](Builder& b) -> udtProcedure& {
             // Modules are added in the order A, M, B. Only A's declared procedure "Beep" is
             // recorded: neither A's private variable of the same name nor B's public declaration
             // appears.
             udtModule& a = b.module("A");
             udtModule& m = b.module("M");
             b.declare(b.module("B"), "Beep", "Public");
             b.variable(*a.Declarations(), "Beep", "", "Private");
             b.declare(a, "Beep", "");
             return b.procedure(m, "P");
         },
         "Beep", "r", "2 Beep/A/A"},
        {"module name matches only in exact case",
         [](Builder& b) -> udtProcedure& {
             // "MUTIL" differs from "mUtil" only in case and resolves to nothing, so module names
             // are compared exactly.
             b.procedure(b.module("mUtil"), "Helper");
             return b.procedure(b.module("M"), "P");
         },
         "MUTIL.Helper", "r", ""},
        {"chain stops at the first name that does not resolve",
         [](Builder& b) -> udtProcedure& {
             // "nothing" resolves to no target, so the rest of the chain is not tried and no
             // record is made, not even for the module.
             b.procedure(b.module("mUtil"), "Helper");
             return b.procedure(b.module("M"), "P");
         },
         "nothing.mUtil.Helper", "r", ""},
        {"event of the module",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("C", "Class");
             b.event(m, "Changed");
             return b.procedure(m, "P");
         },
         "Changed", "r", "14 Changed/C/C"},
        {"function returning a class",
         [](Builder& b) -> udtProcedure& {
             b.procedure(b.module("Class1", "Class"), "Run");
             udtModule& m = b.module("M");
             // Make's return type Class1 lets "Run" after the dot resolve in Class1, after the
             // record for Make itself.
             b.procedure(m, "Make", "Public", "", "Class1");
             return b.procedure(m, "P");
         },
         "Make.Run", "r", "2 Make/M/M; 2 Run/Class1/Class1"},
        {"a bang splits before any dot",
         [](Builder& b) -> udtProcedure& {
             udtModule& m = b.module("M");
             // The use splits at the bang first, giving "r" and then "a.b". "a" is found in T, and
             // "b" yields no record.
             b.userType(m, "T", false, {"a"});
             udtProcedure& p = b.procedure(m, "P");
             b.variable(p, "r", "T");
             return p;
         },
         "r!a.b", "r", "3 r/P/M; 9 a/T/M"},
    };
    // A fresh Builder for each case keeps the projects apart, so no case sees another's modules.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Builder b;
        udtProcedure& p = c.build(b);
        EXPECT_EQ(recordsOf(b.project, p, c.name, c.uses), c.expected);
    }
}

TEST(CrossReference, SplitFirstComponent) {
    // SplitFirstComponent splits at a "!" that is not the first character, whichever comes first,
    // and otherwise at the first "." that is not the first character. A separator at the start
    // stays with the first component, and the rest is "" when no split is made.
    struct Case {
        const char* name;
        const char* first;
        const char* rest;
    } cases[] = {
        // clang-format off
        {"a.b.c", "a", "b.c"},
        {"a!b.c", "a", "b.c"},
        {"a.b!c", "a.b", "c"},
        {"!a.b", "!a", "b"},
        {".a", ".a", ""},
        {"abc", "abc", ""},
        // clang-format on
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        EXPECT_EQ(SplitFirstComponent(name), c.first) << c.name;
        // The name is changed in place: after the call it holds only what followed the separator.
        EXPECT_EQ(name, c.rest) << c.name;
    }
}

}  // namespace
}  // namespace ksvb5p
