/*
 * Makes the library's six classes creatable by ProgID. One table pairs each ProgID with a factory.
 * registerStencilsClasses and stencilsProgIds both walk that table, so the registered classes and
 * the reported names come from the same list, in the same order.
 */
#include "VBStencils/VBStencils.h"

#include "VBStencils/CCodeTemplate.h"
#include "VBStencils/CControlTemplate.h"
#include "VBStencils/CPropertyTemplate.h"
#include "automation/registry.h"

namespace {

// Each kind gives the collection class name, the item class name, the file extension and a factory
// for a new, empty item; of the three, only the code kind sets the flag.
const stencils::FolderKind kCodeTemplates{"CCodeTemplates", "CCodeTemplate", "cdt", true,
                                          [] { return std::make_shared<CCodeTemplate>(); }};
const stencils::FolderKind kControlTemplates{"CControlTemplates", "CControlTemplate", "ctt", false,
                                             [] { return std::make_shared<CControlTemplate>(); }};
const stencils::FolderKind kPropertyTemplates{"CPropertyTemplates", "CPropertyTemplate", "ptt", false,
                                              [] { return std::make_shared<CPropertyTemplate>(); }};

struct Creatable {
    const char* progId;
    automation::Registry::Factory factory;
};

// Built once, on the first call, as a function-local static. Each collection entry makes a new
// TemplateFolder of its kind, and each item entry makes a new template.
const std::vector<Creatable>& creatable() {
    static const std::vector<Creatable> list{
        {"VBStencils.CCodeTemplates", [] { return std::make_shared<stencils::TemplateFolder>(kCodeTemplates); }},
        {"VBStencils.CCodeTemplate", [] { return std::make_shared<CCodeTemplate>(); }},
        {"VBStencils.CControlTemplates", [] { return std::make_shared<stencils::TemplateFolder>(kControlTemplates); }},
        {"VBStencils.CControlTemplate", [] { return std::make_shared<CControlTemplate>(); }},
        {"VBStencils.CPropertyTemplates",
         [] { return std::make_shared<stencils::TemplateFolder>(kPropertyTemplates); }},
        {"VBStencils.CPropertyTemplate", [] { return std::make_shared<CPropertyTemplate>(); }},
    };
    return list;
}

}  // namespace

void registerStencilsClasses() {
    for (const auto& c : creatable()) automation::Registry::instance().registerClass(c.progId, c.factory);
}

std::vector<std::string> stencilsProgIds() {
    std::vector<std::string> out;
    for (const auto& c : creatable()) out.push_back(c.progId);
    return out;
}
