// Tracing: what the user selected in the IDE (text in the active code
// window, else the first selected control of the form designer) becomes one
// object of the latest parse, whose uses the window then lists. Everything
// of the main add-in is reached through its macro helper by member name.
#include <QTreeWidget>

#include "UseTrace/AddInMain.h"
#include "UseTrace/frmAddIn.h"
#include "automation/error.h"

namespace usetrace {

using automation::ObjectPtr;
using automation::Variant;

namespace {

constexpr const char* kNoCodeElement = "No code element has been selected.  Select a control or a variable to browse.";
constexpr const char* kNoControl = "No control has been selected.  Select a control or a variable to browse.";
constexpr int kInformation = 64, kExclamation = 48;

// Runs one statement of a trace; a failure is noted and the trace goes on.
template <class Fn>
bool attempt(bool& failed, Fn&& fn) {
    if (automation::ignoringErrors(std::forward<Fn>(fn))) return true;
    failed = true;
    return false;
}

// The start line of the active code pane's selection; 0 without one.
int32_t selectionStartLine(const ObjectPtr& macroHelp) {
    int32_t line = 0;
    automation::ignoringErrors([&] {
        ObjectPtr pane = byName(macroHelp, "ActiveCodePane").toObject();
        if (!pane) return;
        automation::Args a{Variant(), Variant(), Variant(), Variant()};
        pane->invoke("GetSelection", automation::CallKind::Method, a);
        line = a.values()[0].toLong();
    });
    return line;
}

}  // namespace

void frmAddIn::DoUseTrace() {
    const ObjectPtr& help = AddInMain::MacroHelp;
    bool failed = false;
    attempt(failed, [&] { ActiveProject = byName(help, "ActiveVBProject").toObject(); });

    ObjectPtr pane;
    attempt(failed, [&] { pane = byName(help, "ActiveCodePane").toObject(); });

    std::string name, procedureKey, componentName;
    if (!pane) {
        ObjectPtr form;
        attempt(failed, [&] { form = byName(help, "ActiveForm").toObject(); });
        if (failed) {
            message(kNoCodeElement, kTitle, kInformation);
            return;
        }
        bool selected = false;
        automation::ignoringErrors([&] {
            if (!form) return;
            Variant controls = byName(form, "SelectedVBControls");
            if (byName(controls, "Count").toLong() == 0) return;
            Variant control = byName(controls, "Item", {Variant(int32_t(0))});
            name = byName(byName(control, "Properties", {Variant("Name")}), "Value").toString();
            selected = true;
        });
        if (!selected) {
            message(kNoControl, kTitle, kInformation);
            return;
        }
        procedureKey = "(declarations)";
    } else {
        name = GetSelectedName();
        attempt(failed, [&] { procedureKey = byName(help, "ActiveProcedureName").toString(); });
        if (procedureKey.empty()) procedureKey = "(declarations)";
        attempt(failed, [&] {
            switch (byName(help, "ActiveProcedureType").toLong()) {
            case 1: procedureKey += "(Let)"; break;
            case 2: procedureKey += "(Set)"; break;
            case 3: procedureKey += "(Get)"; break;
            default: break;
            }
        });
    }

    attempt(failed, [&] { componentName = VBInstance->SelectedVBComponent()->Name(); });
    attempt(failed, [&] {
        AddInMain::Parser = byName(help, "GetLatestParser",
                                   {Variant(VBInstance->ActiveVBProject()->FileName()), Variant(true), Variant(true)})
                                .toObject();
    });

    int32_t parserError = 0;
    attempt(failed, [&] { parserError = byName(help, "ParserError").toLong(); });
    if (parserError != 0) {
        std::string description;
        attempt(failed, [&] { description = byName(help, "ParserErrorDescription").toString(); });
        message("Parser error encountered:\r\n" + description, kLibraryTitle, kExclamation);
        return;
    }

    ObjectPtr found;
    if (FindSelection(name, procedureKey, componentName, found)) {
        lvwReferences_->clear();
        setDataElement(found);
        return;
    }

    if (procedureKey == "(declarations)") {
        // A member of a user-defined type or an enumeration, selected on its
        // own declaration line. The name is compared first: the line number
        // costs a parse of the component's code.
        const int32_t startLine = selectionStartLine(help);
        bool shown = false;
        for (const char* kind : {"UserDefinedTypes", "Enumerations"}) {
            automation::ignoringErrors([&] {
                Variant module = byName(byName(byName(AddInMain::Parser, "Project"), "Modules"), "Item",
                                        {Variant(componentName)});
                auto types = byName(module, kind).toObject()->newEnum();
                Variant type;
                while (types->next(type)) {
                    auto members = byName(byName(type, "Members"), "Items").toObject()->newEnum();
                    Variant member;
                    while (members->next(member)) {
                        if (byName(member, "Name").toString() != name) continue;
                        automation::Args a{member};
                        if (help->invoke("ConvertParserLineNumber", automation::CallKind::Method, a).toLong() !=
                            startLine)
                            continue;
                        lvwReferences_->clear();
                        setDataElement(member.toObject());
                        shown = true;
                        return;
                    }
                }
            });
            if (shown) return;
        }
    }

    message("The selected data element " + name + " could not be found.", kTitle, kInformation);
}

std::string frmAddIn::GetSelectedName() {
    const ObjectPtr& help = AddInMain::MacroHelp;
    std::string s;
    automation::ignoringErrors([&] { s = byName(help, "SelectedCode").toString(); });
    if (s.empty()) return "";
    automation::ignoringErrors([&] {
        s = byName(help, "StringReplace", {Variant(s), Variant("!"), Variant("."), Variant(int32_t(0))}).toString();
    });
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') s = s.substr(1, s.size() - 2);
    return StripSubscript(s);
}

std::string frmAddIn::StripSubscript(std::string_view text) {
    std::string out;
    int32_t depth = 0;
    for (char c : text) {
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (depth == 0) out += c;
    }
    return out;
}

bool frmAddIn::FindSelection(const std::string& name, const std::string& procedureKey,
                             const std::string& componentName, ObjectPtr& result) {
    bool found = false;
    automation::ignoringErrors([&] {
        const Variant project = byName(AddInMain::Parser, "Project");
        const Variant module = byName(byName(byName(project, "Modules"), "Items"), "Item", {Variant(componentName)});
        const Variant procedure =
            byName(byName(byName(module, "Procedures"), "Items"), "Item", {Variant(procedureKey)});
        automation::Args a{Variant(name), procedure, module};
        const Variant components =
            automation::invoke(project, "CollectNameComponents", automation::CallKind::Method, a);
        auto e = components.toObject()->newEnum();
        Variant component;
        while (e->next(component))
            if (classOf(component) != "ksUnknownReference") {
                result = component.toObject();
                found = true;
                return;
            }
    });
    return found;
}

}  // namespace usetrace
