#include "UseTrace/AddInMain.h"

#include "profile/private_profile.h"

namespace usetrace {

void AddInMain::AddToAddinIni(int32_t value) {
    profile::WritePrivateProfileString("Add-Ins32", kProgId, std::to_string(value), "vbaddin.ini");
}

std::string AddInMain::StripTypeSuffix(std::string_view name) {
    if (!name.empty() && std::string_view("%&!#@$").find(name.back()) != std::string_view::npos)
        name.remove_suffix(1);
    return std::string(name);
}

automation::Variant byName(const automation::Variant& target, std::string_view member,
                           std::initializer_list<automation::Variant> args) {
    automation::Args a(args);
    return automation::invoke(target, member, automation::CallKind::Method, a);
}

std::string classOf(const automation::Variant& object) {
    if (!object.isObject() || !object.toObject()) return {};
    return object.toObject()->className();
}

}  // namespace usetrace
