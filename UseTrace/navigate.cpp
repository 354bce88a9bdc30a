// Navigation: the code window moved to the use a row stands for, or to the
// traced element's declaration; for a control, its form designer brought
// forward with the control selected by Tab presses.
#include <QCoreApplication>
#include <QTreeWidget>

#include "UseTrace/AddInMain.h"
#include "UseTrace/declaration_target.h"
#include "UseTrace/frmAddIn.h"
#include "automation/error.h"
#include "ide/find.h"
#include "vbrt/cp1252.h"

namespace usetrace {

using automation::ObjectPtr;
using automation::Variant;

namespace {

constexpr int kInformation = 64, kExclamation = 48;

// Searches the module; on a match selects it in the pane and makes its line
// the top line.
bool findAndShow(const ide::CodeModulePtr& module, const std::string& target, ide::FindRange range,
                 const ide::FindOptions& options) {
    if (!module->Find(target, range, options)) return false;
    auto pane = module->CodePane();
    pane->SetSelection(range.startLine, range.startColumn, range.endLine, range.endColumn);
    pane->setTopLine(range.startLine);
    return true;
}

// Shows the module's code pane and selects the name where the declarations
// section has it, whole word and case matching; nothing when it is not
// there.
void showInDeclarations(const ide::CodeModulePtr& module, const std::string& name) {
    auto pane = module->CodePane();
    pane->Show();
    ide::FindRange range{1, 1, module->CountOfDeclarationLines() + 1, 1};
    if (module->Find(name, range, ide::FindOptions{true, true, false})) {
        pane->Show();
        pane->SetSelection(range.startLine, range.startColumn, range.endLine, range.endColumn);
    }
}

// Lets the platform deliver what the key presses caused.
void waitForKeys() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace

void frmAddIn::GoToSelectedReference() {
    if (lvwReferences_->topLevelItemCount() == 0) return;
    const QList<QTreeWidgetItem*> selected = lvwReferences_->selectedItems();
    if (selected.isEmpty()) {
        message("No reference has been selected.", kTitle, kInformation);
        return;
    }
    QTreeWidgetItem* row = selected.front();
    const int32_t line = row->text(colLineNumber).toInt();
    // The row shows the library's names as Qt text.
    const std::string component = vbrt::toCp1252(row->text(colComponent));
    const std::string procedure = vbrt::toCp1252(row->text(colProcedure));
    const std::string usedAs = vbrt::toCp1252(row->text(colUsedAs));
    auto references = enumerate(byName(dataElement_, "ReferencesTo"));
    Variant r;
    while (references->next(r)) {
        if (byName(byName(r, "Module"), "Name").toString() != component ||
            byName(byName(r, "Procedure"), "Name").toString() != procedure)
            continue;
        const int32_t count = byName(r, "InstanceCount").toLong();
        for (int32_t i = 1; i <= count; ++i) {
            automation::Args set{Variant(i)};
            r.toObject()->invoke("Instance", automation::CallKind::Let, set);
            if (byName(r, "LineNumber").toLong() == line) {
                ShowReference(usedAs, r.toObject());
                return;
            }
        }
    }
}

void frmAddIn::ShowReference(const std::string& usedAs, const ObjectPtr& reference) {
    const ObjectPtr help = macroHelp();
    const std::string componentName = byName(byName(reference, "Module"), "Name").toString();
    auto project = activeProject();

    std::string pattern = usedAs;
    bool patternSearch = false;
    if (classOf(dataElement_) == "ksDataElement") {
        const std::string elementName = byName(dataElement_, "Name").toString();
        bool arrayLike = false;
        if (byName(dataElement_, "DataClass").toString() == "Control") {
            auto form = project->VBComponents()->Item(Variant(componentName))->Designer();
            if (!form) automation::raise(91, kLibraryTitle);
            auto control = form->findByName(elementName);
            if (!control) automation::raise(9, kLibraryTitle);
            arrayLike = control->Properties()->Item(Variant("Index"))->Value().toLong() != -1;
        } else {
            arrayLike = byName(dataElement_, "IsArray").toBool();
        }
        if (arrayLike) {
            pattern = byName(help, "StringReplace",
                             {Variant(usedAs), Variant(elementName), Variant(elementName + "(*)"), Variant(int32_t(1))})
                          .toString();
            patternSearch = true;
        }
    }

    const int32_t line = convertParserLineNumber(help, Variant(reference));
    auto module = project->VBComponents()->Item(Variant(componentName))->CodeModule();
    const ide::FindRange range{line, 1, line + 1, 1};
    const ide::FindOptions options{!patternSearch, !patternSearch, patternSearch};
    if (!findAndShow(module, pattern, range, options) &&
        !findAndShow(module, byName(reference, "Name").toString(), range, options))
        module->CodePane()->SetSelection(line, 1, line + 1, 1);
    FocusCodePane(module->CodePane());
}

void frmAddIn::cmdDeclaration_Click() {
    const DeclarationTarget target = findDeclarationTarget(readTracedElement());
    switch (target.place) {
    case DeclarationTarget::Place::None: return;
    case DeclarationTarget::Place::Control: GoToControl(target.component); return;
    case DeclarationTarget::Place::Declarations:
    case DeclarationTarget::Place::Procedure: GoToMember(target); return;
    }
}

TracedElement frmAddIn::readTracedElement() const {
    const Variant element(dataElement_);
    auto up = [&](int levels) {
        Variant v = element;
        for (int i = 0; i < levels; ++i) v = byName(v, "Parent");
        return v;
    };
    TracedElement traced;
    traced.elementClass = classOf(element);
    const bool isProcedure = traced.elementClass == "ksProcedure";
    if (!isProcedure && traced.elementClass != "ksDataElement") return traced;
    // Each read on its own: one that fails leaves its field empty.
    automation::ignoringErrors([&] { traced.name = byName(element, "Name").toString(); });
    // A procedure's module is two levels up (through its collection), a
    // data element's four (collection, procedure, collection).
    automation::ignoringErrors([&] { traced.component = byName(up(isProcedure ? 2 : 4), "Name").toString(); });
    if (isProcedure) return traced;
    automation::ignoringErrors([&] { traced.ownerClass = classOf(up(2)); });
    automation::ignoringErrors([&] { traced.ownerName = byName(up(2), "Name").toString(); });
    automation::ignoringErrors([&] { traced.dataClass = byName(element, "DataClass").toString(); });
    if (traced.ownerClass == "ksType")
        automation::ignoringErrors([&] { traced.memberLine = convertParserLineNumber(macroHelp(), element); });
    return traced;
}

void frmAddIn::GoToControl(const std::string& component) {
    // The Tab presses go to the form designer only: when it cannot be
    // brought forward, nothing is pressed.
    automation::ignoringErrors([&] {
        const ide::VBEPtr ide = vbe();
        auto vbComponent = ide->ActiveVBProject()->VBComponents()->Item(Variant(component));
        vbComponent->Activate();
        auto window = vbComponent->DesignerWindow();
        auto form = vbComponent->Designer();
        window->SetFocus();
        if (!form || !window || ide->ActiveWindow() != window) return;
        const std::string wanted = byName(dataElement_, "Name").toString();
        ide->SendKeys("{TAB}");
        waitForKeys();
        const int presses = form->VBControls()->Count();
        for (int i = 0; i < presses; ++i) {
            if (ide->ActiveWindow() != window) return;
            auto selected = form->SelectedVBControls();
            if (selected->Count() > 0 &&
                selected->Item(0)->Properties()->Item(Variant("name"))->Value().toString() == wanted)
                return;
            ide->SendKeys("{TAB}");
            waitForKeys();
        }
    });
}

void frmAddIn::GoToMember(const DeclarationTarget& target) {
    const int32_t kind = target.kind;
    std::shared_ptr<ide::Member> member;
    if (target.place == DeclarationTarget::Place::Declarations) {
        ide::CodeModulePtr module;
        automation::ignoringErrors(
            [&] { module = activeProject()->VBComponents()->Item(Variant(target.component))->CodeModule(); });
        if (!module) return;
        if (target.memberLine > 0) {
            bool shown = false;
            automation::ignoringErrors([&] {
                module->CodePane()->Show();
                shown = findAndShow(module, target.name, ide::FindRange{target.memberLine, 1, target.memberLine + 1, 1},
                                    ide::FindOptions{true, true, false});
            });
            if (shown) {
                automation::ignoringErrors([&] { FocusCodePane(module->CodePane()); });
                return;
            }
        }
        automation::ignoringErrors([&] { member = module->Members()->Item(Variant(target.name)); });
        if (!member) {
            automation::ignoringErrors([&] { showInDeclarations(module, target.name); });
            return;
        }
    } else {
        automation::ignoringErrors([&] {
            member = vbe()
                         ->ActiveVBProject()
                         ->VBComponents()
                         ->Item(Variant(target.component))
                         ->CodeModule()
                         ->Members()
                         ->Item(Variant(target.key));
        });
    }
    automation::ignoringErrors([&] {
        automation::Args a{Variant(kind), Variant(ObjectPtr(member))};
        automation::invoke(Variant(macroHelp()), "ActiveMember", automation::CallKind::Set, a);
    });
    automation::ignoringErrors([&] { ShowDeclaration(target.name, member, kind); });
}

void frmAddIn::ShowDeclaration(const std::string& name, const std::shared_ptr<ide::Member>& member, int32_t kind) {
    if (!member) automation::raise(91, kLibraryTitle);
    auto module = member->Collection()->Parent();
    int startLine = 1, endLine = 0;
    if (member->Type() == ide::vbext_mt_Method || member->Type() == ide::vbext_mt_Property) {
        const auto procKind = static_cast<ide::ProcKind>(kind);
        startLine = module->ProcStartLine(member->Name(), procKind);
        endLine = startLine + module->ProcCountLines(member->Name(), procKind);
    } else {
        endLine = module->CountOfDeclarationLines() + 1;
    }
    if (!findAndShow(module, name, ide::FindRange{startLine, 1, endLine, 1}, ide::FindOptions{true, true, false}))
        message("The selection for " + name + " could not be found.", kTitle, kExclamation);
    FocusCodePane(module->CodePane());
}

void frmAddIn::FocusCodePane(const ide::CodePanePtr& pane) {
    byName(byName(macroHelp(), "Windows", {Variant("Immediate")}), "SetFocus");
    if (!pane || !pane->Window()) automation::raise(91, kLibraryTitle);
    pane->Window()->SetFocus();
}

}  // namespace usetrace
