/*
 * Writes the add-in's vbaddin.ini entry and takes the main add-in's MacroHelp object from the
 * IDE's add-in list. Also strips a type character from a name and makes late-bound calls by member
 * name. Calls on other objects go through automation::invoke as methods; a missing IDE root or
 * collection raises error 91.
 */
#include "UseTrace/AddInMain.h"

#include "automation/error.h"
#include "ide/environment.h"
#include "vbprofile/private_profile.h"

namespace usetrace {

void AddInMain::AddToAddinIni(int32_t value) {
    profile::WritePrivateProfileString("Add-Ins32", kProgId, std::to_string(value), "vbaddin.ini");
}

void AddInMain::ReachMacroHelp(const ide::VBEPtr& vbe) {
    // With no IDE root, error 91 is raised before the add-in list is touched.
    if (!vbe) automation::raise(91, kLibraryTitle);
    const automation::Variant mainAddIn(vbe->Addins()->Item(automation::Variant(kMainAddInProgId))->Object());
    // Any failure along the Item, Object or MacroHelp chain propagates, and MacroHelp keeps its
    // old value.
    MacroHelp = byName(mainAddIn, "MacroHelp").toObject();
}

std::string AddInMain::StripTypeSuffix(std::string_view name) {
    // Only one character goes: "Count%" gives "Count", "a$$" gives "a$", and an empty name stays
    // empty.
    if (!name.empty() && std::string_view("%&!#@$").find(name.back()) != std::string_view::npos) name.remove_suffix(1);
    return std::string(name);
}

automation::Variant byName(const automation::Variant& target, std::string_view member,
                           std::initializer_list<automation::Variant> args) {
    automation::Args a(args);
    return automation::invoke(target, member, automation::CallKind::Method, a);
}

int32_t convertParserLineNumber(const automation::ObjectPtr& macroHelp, const automation::Variant& parserObject) {
    automation::Args a{parserObject};
    return automation::invoke(automation::Variant(macroHelp), "ConvertParserLineNumber", automation::CallKind::Method,
                              a)
        .toLong();
}

std::unique_ptr<automation::Enumerator> enumerate(const automation::Variant& collection) {
    const automation::ObjectPtr object = collection.isObject() ? collection.toObject() : nullptr;
    if (!object) automation::raise(91, kLibraryTitle);
    return object->newEnum();
}

std::string classOf(const automation::Variant& object) {
    if (!object.isObject() || !object.toObject()) return {};
    return object.toObject()->className();
}

}  // namespace usetrace
