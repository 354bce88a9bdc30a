/*
 * Gives a parsed module its automation face: the five item lists it owns, the default type for
 * each initial letter, its description text and the lookups a script sees through classInfo. The
 * first procedure in Procedures is treated as the module's declarations section, whose data
 * elements, strings and keywords are shown as the module's own. A module finds its project only
 * through its parents, a ksModules list whose parent is the ksProject, so a module outside such a
 * list has none.
 */
#include <cctype>

#include "Parser/Browser/class_util.h"
#include "Parser/Browser/object_model.h"

#include "automation/error.h"

namespace ksVBParse {

using automation::ClassBuilder;

ksModule::ksModule()
    : procedures_(std::make_shared<ksProcedures>()),
      declaredProcedures_(std::make_shared<ksProcedures>()),
      userEvents_(std::make_shared<ksProcedures>()),
      userDefinedTypes_(std::make_shared<ksTypes>()),
      enumerations_(std::make_shared<ksTypes>()) {
    // Every letter starts at code 12, which DefType's switch does not list, so an unset letter
    // reads as "Variant".
    fields.DefType.fill(12);
}

// Position 1 of Procedures; ksModule::Item checks that the list is not empty before calling this.
std::shared_ptr<ksProcedure> ksModule::declarations() const {
    const Variant first = procedures_->Items()->Item(Variant(int32_t(1)));
    return std::dynamic_pointer_cast<ksProcedure>(first.toObject());
}

// Null when the module is in no ksModules list or that list has no ksProject parent, as for a
// module the loader dropped.
std::shared_ptr<ksProject> ksModule::project() const {
    auto modules = parentAs<ksModules>();
    return modules ? modules->parentAs<ksProject>() : nullptr;
}

// Only the first character counts, upper-cased: "dCount" and "D" both read slot 3. Empty or
// non-letter input gives "Variant" without reading the table.
std::string ksModule::DefType(const std::string& letter) const {
    if (letter.empty()) return "Variant";
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0])));
    if (c < 'A' || c > 'Z') return "Variant";
    switch (fields.DefType[static_cast<std::size_t>(c - 'A')]) {
    case 11: return "Boolean";
    case 17: return "Byte";
    case 2: return "Integer";
    case 3: return "Long";
    case 6: return "Currency";
    case 4: return "Single";
    case 5: return "Double";
    case 7: return "Date";
    case 8: return "String";
    case 9: return "Object";
    default: return "Variant";
    }
}

std::string ksModule::Description() const {
    const ModuleFields& f = fields;
    std::string d;
    AddDescLine(d, "Module type: ", Variant(f.ModuleType));
    AddDescLine(d, "Name: ", Variant(f.Name));
    AddDescLine(d, "File Name: ", Variant(f.FileName));
    AddDescLine(d, "Creatable", Variant(f.IsCreatable));
    AddDescLine(d, "Public", Variant(f.IsPublic));
    AddDescLine(d, "MultiUse", Variant(IsMultiUse()));
    AddDescLine(d, "Option Explicit", Variant(f.OptionExplicit));
    AddDescLine(d, "Option Compare: ", Variant(f.OptionCompare));
    AddDescLine(d, "Option Base: ", Variant(f.OptionBase));
    AddDescLine(d, "Help ID: ", Variant(f.HelpId));
    AddDescLine(d, "Line count: ", Variant(f.LineCount));
    AddDescLine(d, "\r\n", Variant(f.VBDescription));
    return d;
}

const ClassInfo& ksModule::classInfo() const {
    // Built once, on the first call, and shared by every ksModule after that.
    static const ClassInfo info = handingOutHandles(
        ClassBuilder<ksModule>("ksModule")
            .property("Description", [](ksModule& o) { return Variant(o.Description()); })
            .indexedProperty("DefType", [](ksModule& o, Args& a) { return Variant(o.DefType(a.get(0).toString())); })
            .indexedProperty("Item",
                             [](ksModule& o, Args& a) {
                                 // The optional second argument marks a written name; when it is
                                 // absent, Item looks up the reading form of a property.
                                 const bool written = a.has(1) && a.get(1).toBool();
                                 return Variant(o.Item(a.get(0).toString(), written));
                             })
            .method("FollowReference",
                    [](ksModule& o, Args& a) {
                        // Argument 0 is passed by reference: FollowReference removes the component
                        // it used, and the rest is written back so CollectNameComponents can read
                        // what remains.
                        std::string name = a.ref(0).toString();
                        auto project = std::dynamic_pointer_cast<ksProject>(a.get(1).toObject());
                        Variant result(o.FollowReference(name, project, a.opt(2, Variant::missing())));
                        a.ref(0) = Variant(name);
                        return result;
                    })
            .property("Procedures", [](ksModule& o) { return objectVariant(o.Procedures()); })
            .property("DeclaredProcedures", [](ksModule& o) { return objectVariant(o.DeclaredProcedures()); })
            .property("UserDefinedTypes", [](ksModule& o) { return objectVariant(o.UserDefinedTypes()); })
            .objectProperty(
                "Parent", [](ksModule& o) { return o.parentVariant(); },
                [](ksModule& o, const Variant& v) { o.parentFromVariant(v); })
            .property("FileName", [](ksModule& o) { return Variant(o.fields.FileName); })
            .property("HelpId", [](ksModule& o) { return Variant(o.fields.HelpId); })
            .property("IsCreatable", [](ksModule& o) { return Variant(o.fields.IsCreatable); })
            .property("IsMultiUse", [](ksModule& o) { return Variant(o.IsMultiUse()); })
            .property("IsPublic", [](ksModule& o) { return Variant(o.fields.IsPublic); })
            .property("LineCount", [](ksModule& o) { return Variant(o.fields.LineCount); })
            .property("ModuleType", [](ksModule& o) { return Variant(o.fields.ModuleType); })
            .property(
                "Name", [](ksModule& o) { return Variant(o.Name()); },
                [](ksModule& o, const Variant& v) { o.setName(v.toString()); })
            .property("OptionExplicit", [](ksModule& o) { return Variant(o.fields.OptionExplicit); })
            .property("OptionCompare", [](ksModule& o) { return Variant(o.fields.OptionCompare); })
            .property("OptionBase", [](ksModule& o) { return Variant(o.fields.OptionBase); })
            .property("VBDescription", [](ksModule& o) { return Variant(o.fields.VBDescription); })
            .property("UserEvents", [](ksModule& o) { return objectVariant(o.UserEvents()); })
            .property("Enumerations", [](ksModule& o) { return objectVariant(o.Enumerations()); })
            .property("DataElements", [](ksModule& o) { return objectVariant(o.declarations()->DataElements()); })
            .property("Strings", [](ksModule& o) { return objectVariant(o.declarations()->Strings()); })
            .property("Keywords", [](ksModule& o) { return objectVariant(o.declarations()->Keywords()); })
            .property("ReferencesTo", [](ksModule& o) { return ownedHandle(o, o.ReferencesTo()); })
            .defaultMember("Item")
            .build());
    return info;
}

}  // namespace ksVBParse
