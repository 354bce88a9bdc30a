// Navigation: the code window moved to the use a row stands for, or to the
// traced element's declaration; for a control, its form designer brought
// forward with the control selected by Tab presses.
#include <QCoreApplication>
#include <QTreeWidget>

#include "UseTrace/AddInMain.h"
#include "UseTrace/frmAddIn.h"
#include "automation/error.h"
#include "ide/find.h"
#include "vbrt/cp1252.h"

namespace usetrace {

using automation::ObjectPtr;
using automation::Variant;

namespace {

constexpr int kInformation = 64, kExclamation = 48;

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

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
    const ObjectPtr element = dataElement_;
    const std::string elementClass = classOf(element);
    std::string name, key, component;
    bool isControl = false;
    int32_t memberLine = 0;
    if (elementClass == "ksProcedure") {
        automation::ignoringErrors([&] { name = key = byName(element, "Name").toString(); });
        automation::ignoringErrors(
            [&] { component = byName(byName(byName(element, "Parent"), "Parent"), "Name").toString(); });
    } else if (elementClass == "ksDataElement") {
        std::string ownerClass;
        automation::ignoringErrors([&] { ownerClass = classOf(byName(byName(element, "Parent"), "Parent")); });
        auto componentOf = [&] {
            Variant up = element;
            for (int i = 0; i < 4; ++i) up = byName(up, "Parent");
            return byName(up, "Name").toString();
        };
        if (ownerClass == "ksProcedure") {
            automation::ignoringErrors([&] { isControl = byName(element, "DataClass").toString() == "Control"; });
            if (!isControl) {
                automation::ignoringErrors([&] { name = byName(element, "Name").toString(); });
                automation::ignoringErrors(
                    [&] { key = byName(byName(byName(element, "Parent"), "Parent"), "Name").toString(); });
            }
            automation::ignoringErrors([&] { component = componentOf(); });
        } else if (ownerClass == "ksType") {
            automation::ignoringErrors([&] { name = byName(element, "Name").toString(); });
            key = "(declarations)";
            automation::ignoringErrors([&] { component = componentOf(); });
            // Two enumerations may both have a member of this name: the
            // member's own line tells which.
            automation::ignoringErrors([&] { memberLine = convertParserLineNumber(macroHelp(), Variant(element)); });
        }
    }
    // A module, a type or enumeration itself, a line label or nothing has no
    // declaration to go to here; nor has a data element whose owner could
    // not be read.
    if (!isControl && key.empty()) return;

    key = AddInMain::StripTypeSuffix(key);
    int32_t kind = 0;
    if (key.size() > 5) {
        const std::string tail = key.substr(key.size() - 5);
        kind = tail == "(Get)" ? 3 : tail == "(Let)" ? 1 : tail == "(Set)" ? 2 : 0;
        if (kind != 0) {
            key.erase(key.size() - 5);
            if (endsWith(name, tail)) name.erase(name.size() - 5);
        }
    }

    if (isControl) {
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
            const std::string wanted = byName(element, "Name").toString();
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
        return;
    }

    auto setActiveMember = [&](const std::shared_ptr<ide::Member>& member) {
        automation::Args a{Variant(kind), Variant(ObjectPtr(member))};
        automation::invoke(Variant(macroHelp()), "ActiveMember", automation::CallKind::Set, a);
    };
    if (key == "(declarations)") {
        ide::CodeModulePtr module;
        std::shared_ptr<ide::Member> member;
        automation::ignoringErrors(
            [&] { module = activeProject()->VBComponents()->Item(Variant(component))->CodeModule(); });
        if (!module) return;
        if (memberLine > 0) {
            bool shown = false;
            automation::ignoringErrors([&] {
                module->CodePane()->Show();
                shown = findAndShow(module, name, ide::FindRange{memberLine, 1, memberLine + 1, 1},
                                    ide::FindOptions{true, true, false});
            });
            if (shown) {
                automation::ignoringErrors([&] { FocusCodePane(module->CodePane()); });
                return;
            }
        }
        automation::ignoringErrors([&] { member = module->Members()->Item(Variant(name)); });
        if (!member) {
            automation::ignoringErrors([&] {
                auto pane = module->CodePane();
                pane->Show();
                ide::FindRange range{1, 1, module->CountOfDeclarationLines() + 1, 1};
                if (module->Find(name, range, ide::FindOptions{true, true, false})) {
                    pane->Show();
                    pane->SetSelection(range.startLine, range.startColumn, range.endLine, range.endColumn);
                }
            });
            return;
        }
        automation::ignoringErrors([&] { setActiveMember(member); });
        automation::ignoringErrors([&] { ShowDeclaration(name, member, kind); });
        return;
    }
    std::shared_ptr<ide::Member> member;
    automation::ignoringErrors([&] {
        member = vbe()
                     ->ActiveVBProject()
                     ->VBComponents()
                     ->Item(Variant(component))
                     ->CodeModule()
                     ->Members()
                     ->Item(Variant(key));
    });
    automation::ignoringErrors([&] { setActiveMember(member); });
    automation::ignoringErrors([&] { ShowDeclaration(name, member, kind); });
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
