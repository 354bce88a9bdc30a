/*
 * Implements the IDE shortcuts of the macro helper: finding a member's code module, sorting
 * members into procedures and declarations, reading and writing a procedure's attributes through a
 * keyed collection, locating where a member starts in its module, and working with code panes and
 * the selection. MemberInformation and setMemberInformation walk the same attribute list, so a
 * collection one returns can be handed to the other. The pane members reach the IDE through
 * root(), which raises 91 while no IDE root is held. ActiveProcedureType is ActiveMember with the
 * member dropped.
 */
#include <array>

#include "automation/error.h"
#include "help_host.h"

namespace macrohelp {

using automation::Variant;

// Callers can use the result without a null check, because each path that would give null raises
// 91 instead.
std::shared_ptr<ide::CodeModule> moduleOf(const MemberPtr& member) {
    if (!member) automation::raise(91, "ksMacroHelp");
    auto members = member->Collection();
    if (!members || !members->Parent()) automation::raise(91, "ksMacroHelp");
    return members->Parent();
}

bool isProcedureMember(const ide::Member& member) {
    // Events, variables, constants and every other kind give false, and CodeModuleLocation and the
    // attribute members then treat them as declarations.
    return member.Type() == ide::vbext_mt_Method || member.Type() == ide::vbext_mt_Property;
}

ide::VBEPtr IdeShortcuts::root() {
    if (!root_) automation::raise(91, "ksMacroHelp");
    return root_;
}

namespace {
// The attributes a procedure member carries, in the order they are read
// and written.
constexpr std::array<const char*, 9> kAttributes = {"Bindable",      "Browsable", "DefaultBind",
                                                    "Description",   "DisplayBind", "HelpContextID",
                                                    "Hidden",        "StandardMethod", "UIDefault"};
}  // namespace

// "Name" goes in first under the key "Name", and a declaration gets nothing more. For a method,
// the attributes that read without error follow in kAttributes order.
automation::CollectionPtr IdeShortcuts::MemberInformation(const MemberPtr& member) {
    auto info = automation::Collection::create();
    if (!member) automation::raise(91, "ksMacroHelp");
    info->Add(Variant(member->Name()), Variant("Name"));
    if (!isProcedureMember(*member)) return info;
    for (const char* name : kAttributes) {
        try {
            // Each attribute is tried on its own, so one that cannot be read does not drop the
            // ones after it.
            info->Add(member->get(name), Variant(name));
        } catch (const automation::Error&) {
            // An attribute that cannot be read is left out.
        }
    }
    return info;
}

void IdeShortcuts::setMemberInformation(const MemberPtr& member, const automation::CollectionPtr& info) {
    // Nothing is written for a declaration, and "Name" never is, because it is not in kAttributes.
    if (!member || !info || !isProcedureMember(*member)) return;
    for (const char* name : kAttributes) {
        try {
            // Item raises when the key is absent, and the catch below turns that into a skip.
            auto value = info->Item(Variant(name));
            if (std::string_view(name) == "StandardMethod") {
                // Only the special identifiers (zero and below) are written back.
                int32_t id = value.toLong();
                if (id > 0) continue;
                member->let(name, Variant(id));
            } else {
                member->let(name, value);
            }
        } catch (const automation::Error&) {
            // A missing key leaves its attribute as it is.
        }
    }
}

int32_t IdeShortcuts::CodeModuleLocation(const MemberPtr& member, int32_t memberType) {
    auto module = moduleOf(member);
    // A procedure's line comes straight from the module, with memberType taken as the procedure
    // kind.
    if (isProcedureMember(*member))
        return module->ProcStartLine(member->Name(), static_cast<ide::ProcKind>(memberType));
    // CodeLocation counts statements; a continued statement spans lines.
    const int target = member->CodeLocation();
    int counter = 0;
    const int declarationLines = module->CountOfDeclarationLines();
    for (int i = 1; i <= declarationLines; ++i) {
        ++counter;
        // The match is checked before the underscore test, so a statement that continues onto
        // later lines returns its first line.
        if (counter == target) return i;
        std::string line = module->Lines(i, 1);
        if (!line.empty() && line.back() == '_') --counter;
    }
    // This is reached when the target lies past the declarations section, and for a target of 0 or
    // less, since counter is at least 1 at each check.
    return 0;
}

bool IdeShortcuts::HasOpenCodePane(const ide::ComponentPtr& component) {
    if (!component) automation::raise(91, "ksMacroHelp");
    for (const auto& pane : root()->CodePanes()->items()) {
        auto module = pane->CodeModule();
        // The comparison is between shared pointers, so only the very same component object
        // counts.
        if (module && module->Parent() == component) return true;
    }
    return false;
}

void IdeShortcuts::ActivateCodePane(const ide::CodePanePtr& pane) {
    if (!pane) automation::raise(91, "ksMacroHelp");
    // The Immediate window takes focus first, then the pane's window is shown if hidden and
    // focused. Errors from these IDE calls are not caught here.
    root()->Windows()->Item(Variant("Immediate"))->SetFocus();
    if (!pane->Window()->Visible()) pane->Show();
    pane->Window()->SetFocus();
}

MemberPtr IdeShortcuts::ActiveMember(int32_t& memberType) {
    auto pane = root()->ActiveCodePane();
    if (!pane) automation::raise(91, "ksMacroHelp");
    int sl, sc, el, ec;
    // Only the start line sl is used; the other three values are read and dropped.
    pane->GetSelection(sl, sc, el, ec);
    auto module = pane->CodeModule();
    ide::ProcKind kind = ide::vbext_pk_Proc;
    std::string name = module->ProcOfLine(sl, kind);
    // memberType gets whatever kind holds after ProcOfLine, even when no procedure is found.
    memberType = kind;
    if (name.empty()) return nullptr;
    // The lookup is by name only, so memberType plays no part in which member is returned.
    return module->Members()->Item(Variant(name));
}

int32_t IdeShortcuts::ActiveProcedureType() {
    int32_t kind = 0;
    // Raises 91 like ActiveMember when no code pane is active; the member found is discarded.
    ActiveMember(kind);
    return kind;
}

}  // namespace macrohelp
