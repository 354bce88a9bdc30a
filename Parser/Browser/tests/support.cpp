/*
 * Provides the helpers shared by the parser tests. ensureApp makes one QApplication for the whole
 * test process. ParseDataBuilder builds a ksvb5p project in memory and serialises it with the
 * engine's WriteProject and WriteCrossRef, so LoadProject reads the same record format the engine
 * produces. Each builder method returns the object it added, and later calls take those pointers,
 * so modules are made before their procedures and procedures before their variables, labels and
 * uses. get and call go through automation::invoke by member name, as a macro does.
 */
#include "Parser/Browser/tests/support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <QApplication>

#include "automation/collection.h"
#include "parser_engine/record_writer.h"

namespace kstest {

// Qt requires argc and argv to stay valid for the application's lifetime, hence the statics. The
// application is created once and never deleted, so every later test finds it.
void ensureApp() {
    static int argc = 1;
    static char name[] = "ksVBParse_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// Every module gets a "(declarations)" procedure first, which holds the module-level variables the
// tests add. The file name takes .cls, .frm or .bas from the module type, and FileCount is kept
// equal to the length of FileNames.
ksvb5p::udtModule* ParseDataBuilder::module(const std::string& name, const std::string& moduleType) {
    auto m = std::make_unique<ksvb5p::udtModule>();
    m->Name = name;
    m->ModuleType = moduleType;
    m->FileName = name + (moduleType == "Class" ? ".cls" : moduleType == "Form" ? ".frm" : ".bas");
    auto* raw = project_->AddModule(std::move(m));
    auto decl = std::make_unique<ksvb5p::udtProcedure>();
    decl->Name = "(declarations)";
    decl->ProcedureType = "Declarations";
    raw->AddProcedure(std::move(decl));
    project_->FileNames.push_back(raw->FileName);
    project_->FileCount = static_cast<int>(project_->FileNames.size());
    return raw;
}

ksvb5p::udtProcedure* ParseDataBuilder::procedure(ksvb5p::udtModule* m, const std::string& name,
                                                  const std::string& type, const std::string& scope) {
    auto p = std::make_unique<ksvb5p::udtProcedure>();
    p->Name = name;
    p->ProcedureType = type;
    p->Scope = scope;
    return m->AddProcedure(std::move(p));
}

// The kind goes into the name, as "Value(Get)", so the procedures of one property stay distinct by
// name, and PropertyType also records the kind.
ksvb5p::udtProcedure* ParseDataBuilder::property(ksvb5p::udtModule* m, const std::string& name, const std::string& kind,
                                                 const std::string& scope) {
    auto* p = procedure(m, name + "(" + kind + ")", "Property", scope);
    p->PropertyType = kind;
    return p;
}

// Every element made here has DataClass "Variable". The scope defaults to Private unless one is
// given.
ksvb5p::udtDataElement* ParseDataBuilder::variable(ksvb5p::udtProcedure* p, const std::string& name,
                                                   const std::string& dataType, const std::string& scope) {
    auto e = std::make_unique<ksvb5p::udtDataElement>();
    e->Name = name;
    e->DataType = dataType;
    e->Scope = scope;
    e->DataClass = "Variable";
    return p->AddDataElement(e);
}

// Members are marked "Enum Member" or "Type Member" by isEnum, and the type goes into the module's
// enumeration list or its user-defined-type list accordingly.
ksvb5p::udtUserType* ParseDataBuilder::userType(ksvb5p::udtModule* m, const std::string& name, const std::string& scope,
                                                bool isEnum, std::initializer_list<const char*> members) {
    auto t = std::make_unique<ksvb5p::udtUserType>();
    t->Name = name;
    t->Scope = scope;
    t->IsEnum = isEnum;
    for (const char* member : members) {
        auto e = std::make_unique<ksvb5p::udtDataElement>();
        e->Name = member;
        e->DataClass = isEnum ? "Enum Member" : "Type Member";
        t->AddMember(e);
    }
    return isEnum ? m->AddEnumeration(std::move(t)) : m->AddUserDefinedType(std::move(t));
}

ksvb5p::udtLabel* ParseDataBuilder::label(ksvb5p::udtProcedure* p, const std::string& name, int32_t line) {
    auto l = std::make_unique<ksvb5p::udtLabel>();
    l->Name = name;
    l->LineNumber = line;
    return p->AddLabel(std::move(l));
}

// The use is added to the References list. When written, that name is also marked modified in the
// same list.
void ParseDataBuilder::use(ksvb5p::udtProcedure* p, const std::string& name, int32_t line, bool written) {
    p->AddReference(p->References, name, line);
    if (written) p->MarkModified(p->References, name);
}

// Records are only stored here and are written after the project by bytes().
void ParseDataBuilder::crossRef(int16_t kind, const std::string& refModule, const std::string& refProcedure,
                                int16_t refIndex, const std::string& targetName, const std::string& targetParent,
                                const std::string& targetModule) {
    crossRefs_.push_back({kind, refModule, refProcedure, targetName, targetParent, targetModule, refIndex});
}

// The project records come first, then every stored cross-reference record. With no crossRef
// calls, none are written.
std::string ParseDataBuilder::bytes() const {
    vbrt::RecordWriter out;
    ksvb5p::WriteProject(*project_, out);
    for (const auto& x : crossRefs_) parsedata::WriteCrossRef(x, out);
    return out.take();
}

// Get-style access, as obj.Member or obj.Member(args) read by a macro.
Variant get(const Variant& obj, const char* member, std::vector<Variant> args) {
    automation::Args a(std::move(args));
    return automation::invoke(obj, member, automation::CallKind::Get, a);
}

Variant call(const Variant& obj, const char* member, std::vector<Variant> args) {
    automation::Args a(std::move(args));
    return automation::invoke(obj, member, automation::CallKind::Method, a);
}

// Gives "Nothing" for a null object instead of dereferencing it.
std::string typeName(const Variant& obj) {
    if (obj.isNothing()) return "Nothing";
    return obj.toObject()->className();
}

namespace {

// Joins with "," and no space, e.g. "Win32,Win16".
template <class Fn>
std::string joinItems(const Variant& collection, Fn fn) {
    std::string out;
    auto e = collection.toObject()->newEnum();
    Variant item;
    while (e->next(item)) out += (out.empty() ? "" : ",") + fn(item);
    return out;
}

}  // namespace

std::string classNames(const Variant& collection) {
    return joinItems(collection, [](const Variant& v) { return typeName(v); });
}

std::string names(const Variant& collection) {
    return joinItems(collection, [](const Variant& v) { return get(v, "Name").toString(); });
}

}  // namespace kstest
