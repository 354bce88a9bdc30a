// ksMacroHelp's IDE members: shortcuts into the held root object, the
// procedure and member at the selection, member data and the guards.
#include <exception>

#include "automation/error.h"
#include "addin/macro/help/ksMacroHelp.h"

using automation::Args;
using automation::CollectionPtr;
using automation::ObjectPtr;
using automation::Variant;

namespace {

// Source name given with every error raised in this file.
constexpr const char* kSource = "ksMacroHelp";

// Returns the same pointer when it is set and raises error 91 from kSource when it is null, so
// chains such as required(a)->b() stop with an automation error instead of dereferencing null.
template <class T>
const std::shared_ptr<T>& required(const std::shared_ptr<T>& p) {
    if (!p) automation::raise(91, kSource);
    return p;
}

// The module a member belongs to: the parent of the member's collection.
ObjectPtr moduleOf(const ObjectPtr& member) {
    // Both the member and its Collection are checked; the Parent is returned as found.
    return required(required(member)->get("Collection").toObject())->get("Parent").toObject();
}

// Only methods and properties are looked up by procedure start line and carry attributes; every
// other member type takes the CodeLocation or name-only path in the callers below.
bool isProcedureMember(int32_t memberType) {
    return memberType == ide::vbext_mt_Method || memberType == ide::vbext_mt_Property;
}

// The attributes of a method or property, in the order they are read and
// written, with the type each has.
enum class AttributeType { Boolean, Text, Long };
struct Attribute {
    const char* name;
    AttributeType type;
};
// MemberInformation and setMemberInformation both walk this array, so an entry added here is both
// read and written.
constexpr Attribute kAttributes[] = {
    {"Bindable", AttributeType::Boolean},    {"Browsable", AttributeType::Boolean},
    {"DefaultBind", AttributeType::Boolean}, {"Description", AttributeType::Text},
    {"DisplayBind", AttributeType::Boolean}, {"HelpContextID", AttributeType::Long},
    {"Hidden", AttributeType::Boolean},      {"StandardMethod", AttributeType::Long},
    {"UIDefault", AttributeType::Boolean},
};

// Coerces a value into the attribute's declared type, so a HelpContextID that arrives as text goes
// on as a long; the final return is reached only for a type outside the three cases.
Variant asAttribute(const Variant& v, AttributeType type) {
    switch (type) {
    case AttributeType::Boolean: return Variant(v.toBool());
    case AttributeType::Text: return Variant(v.toString());
    case AttributeType::Long: return Variant(v.toLong());
    }
    return v;
}

}  // namespace

// Every IDE shortcut goes through root(), so a missing IDE instance raises error 91 instead of
// dereferencing null.
ide::VBEPtr ksMacroHelp::root() { return required(vbInst_); }

// ----------------------------------------------------------- root shortcuts

ide::CodePanePtr ksMacroHelp::ActiveCodePane() { return root()->ActiveCodePane(); }
ide::ProjectPtr ksMacroHelp::ActiveVBProject() { return root()->ActiveVBProject(); }
ide::WindowPtr ksMacroHelp::ActiveWindow() { return root()->ActiveWindow(); }
ide::WindowPtr ksMacroHelp::MainWindow() { return root()->MainWindow(); }
ide::ComponentPtr ksMacroHelp::SelectedVBComponent() { return root()->SelectedVBComponent(); }
std::shared_ptr<ide::VBProjects> ksMacroHelp::VBProjects() { return root()->VBProjects(); }
std::shared_ptr<ide::Windows> ksMacroHelp::Windows() { return root()->Windows(); }

// Raises when no component is selected; the code module itself is returned unchecked.
ide::CodeModulePtr ksMacroHelp::ActiveCodeModule() { return required(SelectedVBComponent())->CodeModule(); }

std::shared_ptr<ide::VBForm> ksMacroHelp::ActiveDesigner() { return required(SelectedVBComponent())->Designer(); }

std::shared_ptr<ide::VBForm> ksMacroHelp::ActiveForm() {
    auto component = required(SelectedVBComponent());
    auto designer = component->Designer();
    // A designer counts as the active form only when its class is VBForm and its designer window
    // is visible, so a form whose designer is closed yields null.
    if (designer && designer->className() == "VBForm" && component->DesignerWindow()->Visible()) return designer;
    return nullptr;
}

void ksMacroHelp::ActivateCodePane(const ide::CodePanePtr& pane) {
    // Focus goes to the Immediate window first and only afterwards to the pane; this step runs
    // before the pane is checked.
    Windows()->Item(Variant("Immediate"))->SetFocus();
    required(pane);
    // A hidden pane is shown before its window is given focus.
    if (!pane->Window()->Visible()) pane->Show();
    pane->Window()->SetFocus();
}

// ------------------------------------------------ the procedure at the caret

namespace {

// The procedure found at a pane's selection, with the module it was read from so callers can look
// the name up again in that module.
struct ProcedureAtCaret {
    ide::CodeModulePtr module;
    std::string name;
    ide::ProcKind kind = ide::vbext_pk_Proc;
};

ProcedureAtCaret procedureAtCaret(const ide::CodePanePtr& pane) {
    required(pane);
    int startLine, startColumn, endLine, endColumn;
    // Only the selection's start line is used, so a selection spanning several procedures resolves
    // to the one holding its first line.
    pane->GetSelection(startLine, startColumn, endLine, endColumn);
    ProcedureAtCaret at;
    at.module = required(pane->CodeModule());
    // kind is filled in through ProcOfLine's reference parameter together with the name.
    at.name = at.module->ProcOfLine(startLine, at.kind);
    return at;
}

}  // namespace

std::string ksMacroHelp::ActiveProcedureName() { return procedureAtCaret(ActiveCodePane()).name; }

int32_t ksMacroHelp::ActiveProcedureType() { return procedureAtCaret(ActiveCodePane()).kind; }

std::shared_ptr<ide::Member> ksMacroHelp::ActiveMember(int32_t& memberType) {
    ProcedureAtCaret at = procedureAtCaret(ActiveCodePane());
    memberType = at.kind;
    // memberType is set even when no member is returned; an empty name yields null without
    // touching Members.
    if (at.name.empty()) return nullptr;
    return at.module->Members()->Item(Variant(at.name));
}

void ksMacroHelp::setActiveMember(int32_t memberType, const std::shared_ptr<ide::Member>& member) {
    auto module = required(required(required(member)->Collection())->Parent());
    auto pane = module->CodePane();
    // The pane is shown before its top line and selection are set.
    pane->Show();
    // Any other member goes to its CodeLocation taken as a line, as the
    // where-used browser expects.
    const int32_t line = isProcedureMember(member->Type())
                             ? module->ProcStartLine(member->Name(), static_cast<ide::ProcKind>(memberType))
                             : member->CodeLocation();
    // The target line is scrolled to the top, the caret is placed at column 1 with an empty
    // selection, and the pane is then activated.
    pane->setTopLine(line);
    pane->SetSelection(line, 1, line, 1);
    ActivateCodePane(pane);
}

// Gives a procedure's start line for methods and properties; otherwise maps the member's statement
// number to the line where that statement begins inside the declarations section.
int32_t ksMacroHelp::CodeModuleLocation(const std::shared_ptr<ide::Member>& member, int32_t memberType) {
    auto module = required(required(required(member)->Collection())->Parent());
    if (isProcedureMember(member->Type()))
        return module->ProcStartLine(member->Name(), static_cast<ide::ProcKind>(memberType));
    // CodeLocation counts statements: a statement continued with " _" over
    // several lines counts once.
    const int32_t statement = member->CodeLocation();
    const int32_t declarationLines = module->CountOfDeclarationLines();
    int32_t counter = 0;
    for (int32_t line = 1; line <= declarationLines; ++line) {
        ++counter;
        if (counter == statement) return line;
        const std::string text = module->Lines(line, 1);
        if (!text.empty() && text.back() == '_') --counter;
    }
    // 0 when the statement lies beyond the declaration lines, or when CodeLocation is 0 or below.
    return 0;
}

ide::CodeModulePtr ksMacroHelp::GetCodeModule(const Variant& index) {
    auto project = required(ActiveVBProject());
    // Only the project is checked; index goes unchanged to VBComponents.Item.
    return project->VBComponents()->Item(index)->CodeModule();
}

std::shared_ptr<ide::Member> ksMacroHelp::GetMember(const std::string& name) {
    auto members = ActiveCodeModule()->Members();
    // A linear scan on exact name where the first match wins, unlike the keyed Item lookup in
    // ActiveMember.
    for (const auto& member : members->items())
        if (member->Name() == name) return member;
    return nullptr;
}

bool ksMacroHelp::hasProcedure(const ObjectPtr& member, int32_t kind) const {
    // True only when ProcStartLine completes for the member's name and this kind; any error,
    // including a missing member or module, reads as false.
    return automation::ignoringErrors([&] {
        Args args{required(member)->get("Name"), Variant(kind)};
        moduleOf(member)->invoke("ProcStartLine", automation::CallKind::Get, args);
    });
}

// Get, Let and Set are each detected by probing for that procedure kind.
bool ksMacroHelp::HasGet(const ObjectPtr& member) const { return hasProcedure(member, ide::vbext_pk_Get); }
bool ksMacroHelp::HasLet(const ObjectPtr& member) const { return hasProcedure(member, ide::vbext_pk_Let); }
bool ksMacroHelp::HasSet(const ObjectPtr& member) const { return hasProcedure(member, ide::vbext_pk_Set); }

bool ksMacroHelp::HasOpenCodePane(const ide::ComponentPtr& component) {
    required(component);
    for (const auto& pane : root()->CodePanes()->items()) {
        auto module = pane->CodeModule();
        // Panes are matched to the component through their module's Parent; panes with no code
        // module are skipped.
        if (module && module->Parent() == component) return true;
    }
    return false;
}

// ------------------------------------------------------------ member data

CollectionPtr ksMacroHelp::MemberInformation(const std::shared_ptr<ide::Member>& member) {
    auto info = automation::Collection::create();
    // Name is always added first; for a member that is not a method or property it is the only
    // entry.
    info->Add(Variant(required(member)->Name()), Variant("Name"));
    if (!isProcedureMember(member->Type())) return info;
    for (const Attribute& attribute : kAttributes) {
        // Each attribute is read on its own, so one that cannot be read is left out instead of
        // stopping the rest; entries are keyed by attribute name.
        automation::ignoringErrors(
            [&] { info->Add(asAttribute(member->get(attribute.name), attribute.type), Variant(attribute.name)); });
    }
    return info;
}

void ksMacroHelp::setMemberInformation(const std::shared_ptr<ide::Member>& member, const CollectionPtr& info) {
    // A null member, null info, or a member that is not a method or property is ignored without a
    // message.
    if (!member || !info || !isProcedureMember(member->Type())) return;
    for (const Attribute& attribute : kAttributes) {
        automation::ignoringErrors([&] {
            // Should Item raise for an attribute missing from info, only that attribute is
            // skipped.
            Variant value = asAttribute(info->Item(Variant(attribute.name)), attribute.type);
            // Only the standard numbers (0 and below) may be given; positive
            // ones are the IDE's own.
            if (std::string_view(attribute.name) == "StandardMethod" && value.toLong() > 0) return;
            member->let(attribute.name, value);
        });
    }
}

// ------------------------------------------------------------------ guards

bool ksMacroHelp::guard(bool passed, bool showMessage, const char* message) {
    // A passed check returns at once; the message is shown only when asked and an IDE instance
    // exists.
    if (passed) return true;
    if (showMessage && vbInst_) vbInst_->prompter().message(message, kTitle, 48);
    return false;
}

namespace {

// A test that raises counts as failed.
template <class Test>
bool passes(Test test) {
    // Starts false, so a test that raises before assigning counts as failed.
    bool passed = false;
    automation::ignoringErrors([&] { passed = test(); });
    return passed;
}

}  // namespace

bool ksMacroHelp::HasActiveCodePane(bool showMessage) {
    // Errors raised by the shortcuts, such as a missing IDE instance, become a failed guard with a
    // message instead of an exception.
    return guard(passes([&] { return ActiveCodePane() != nullptr; }), showMessage,
                 "There must be an active code pane to run this macro.");
}

bool ksMacroHelp::HasActiveForm(bool showMessage) {
    return guard(passes([&] { return ActiveForm() != nullptr; }), showMessage,
                 "There must be an active form to run this macro.");
}

bool ksMacroHelp::HasActiveVBProject(bool showMessage) {
    return guard(passes([&] { return ActiveVBProject() != nullptr; }), showMessage,
                 "There must be an active project to run this macro.");
}

bool ksMacroHelp::HasSelectedVBComponent(bool showMessage) {
    return guard(passes([&] { return SelectedVBComponent() != nullptr; }), showMessage,
                 "There must be a selected component to run this macro.");
}

bool ksMacroHelp::HasSelectedVBControls(bool showMessage) {
    // A missing form raises inside required, which passes turns into false; a form with zero
    // selected controls fails too.
    return guard(passes([&] { return required(ActiveForm())->SelectedVBControls()->Count() != 0; }), showMessage,
                 "There must be an active form with selected controls to run this macro.");
}
