// Tracing: what the user selected in the IDE (text in the active code
// window, else the first selected control of the form designer) becomes one
// object of the latest parse, whose uses the window then lists. Everything
// of the main add-in is reached through its macro helper by member name.
#include <QTreeWidget>

#include <algorithm>
#include <cctype>

#include "UseTrace/AddInMain.h"
#include "UseTrace/frmAddIn.h"
#include "automation/error.h"
#include "vbrt/textcase.h"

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

// A character of a name: an ASCII letter or digit, the underscore, or a
// letter of the upper half of Windows-1252.
bool isNameCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) return std::isalnum(u) || c == '_';
    return vbrt::upperCp1252(c) != vbrt::lowerCp1252(c) || u == 0xDF || u == 0xAA || u == 0xBA || u == 0xB5;
}

}  // namespace

std::string frmAddIn::NameAt(std::string_view line, int32_t column) {
    // The caret stands before the character at the column (1-based); a
    // name just before it counts too.
    auto at = static_cast<std::size_t>(std::max<int32_t>(column, 1) - 1);
    if (at > line.size()) return "";
    if (!(at < line.size() && isNameCharacter(line[at])) && !(at > 0 && isNameCharacter(line[at - 1]))) return "";
    std::size_t end = at;
    while (end < line.size() && isNameCharacter(line[end])) ++end;
    // A type-declaration character closes the name; a "!" before a name is
    // a collection access.
    if (end < line.size() && std::string_view("%&!#@$").find(line[end]) != std::string_view::npos &&
        !(end + 1 < line.size() && isNameCharacter(line[end + 1])))
        ++end;
    std::size_t start = std::min(at, end);
    while (start > 0 && isNameCharacter(line[start - 1])) --start;
    // The qualifiers written before it: a.b!c with the caret in c is a.b!c.
    while (start >= 2 && (line[start - 1] == '.' || line[start - 1] == '!') && isNameCharacter(line[start - 2])) {
        start -= 1;
        while (start > 0 && isNameCharacter(line[start - 1])) --start;
    }
    // A number is no name.
    if (std::isdigit(static_cast<unsigned char>(line[start]))) return "";
    return std::string(line.substr(start, end - start));
}

void frmAddIn::DoUseTrace() {
    bool failed = false;
    ObjectPtr help;
    attempt(failed, [&] { help = macroHelp(); });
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
        if (name.empty()) {
            message(kNoCodeElement, kTitle, kInformation);
            return;
        }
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

    attempt(failed, [&] { componentName = vbe()->SelectedVBComponent()->Name(); });
    attempt(failed, [&] {
        AddInMain::Parser = byName(help, "GetLatestParser",
                                   {Variant(vbe()->ActiveVBProject()->FileName()), Variant(true), Variant(true)})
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
                Variant module =
                    byName(byName(byName(AddInMain::Parser, "Project"), "Modules"), "Item", {Variant(componentName)});
                auto types = enumerate(byName(module, kind));
                Variant type;
                while (types->next(type)) {
                    auto members = enumerate(byName(byName(type, "Members"), "Items"));
                    Variant member;
                    while (members->next(member)) {
                        if (byName(member, "Name").toString() != name) continue;
                        if (convertParserLineNumber(help, member) != startLine) continue;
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
    ObjectPtr help;
    automation::ignoringErrors([&] { help = macroHelp(); });
    std::string s;
    automation::ignoringErrors([&] { s = byName(help, "SelectedCode").toString(); });
    if (s.empty()) {
        // No text selected: the name under the caret.
        automation::ignoringErrors([&] {
            const Variant pane = byName(help, "ActiveCodePane");
            automation::Args a{Variant(), Variant(), Variant(), Variant()};
            automation::invoke(pane, "GetSelection", automation::CallKind::Method, a);
            const int32_t line = a.values()[0].toLong();
            if (line != a.values()[2].toLong() || a.values()[1].toLong() != a.values()[3].toLong()) return;
            const std::string text =
                byName(byName(pane, "CodeModule"), "Lines", {Variant(line), Variant(int32_t(1))}).toString();
            s = NameAt(text, a.values()[1].toLong());
        });
        if (s.empty()) return "";
    }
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
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0)
            out += c;
    }
    return out;
}

bool frmAddIn::FindSelection(const std::string& name, const std::string& procedureKey, const std::string& componentName,
                             ObjectPtr& result) {
    bool found = false;
    automation::ignoringErrors([&] {
        const Variant project = byName(AddInMain::Parser, "Project");
        const Variant module = byName(byName(byName(project, "Modules"), "Items"), "Item", {Variant(componentName)});
        const Variant procedure =
            byName(byName(byName(module, "Procedures"), "Items"), "Item", {Variant(procedureKey)});
        automation::Args a{Variant(name), procedure, module};
        const Variant components =
            automation::invoke(project, "CollectNameComponents", automation::CallKind::Method, a);
        auto e = enumerate(components);
        Variant component;
        // Me names the class itself: Me.Value traces Value.
        const std::size_t dot = name.find('.');
        bool skipMe = dot != std::string::npos && vbrt::equalsNoCase(std::string_view(name).substr(0, dot), "Me");
        while (e->next(component)) {
            if (skipMe) {
                skipMe = false;
                continue;
            }
            if (classOf(component) != "ksUnknownReference") {
                result = component.toObject();
                found = true;
                return;
            }
        }
    });
    return found;
}

}  // namespace usetrace
