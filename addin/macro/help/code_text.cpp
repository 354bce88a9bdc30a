/*
 * Reads and rewrites code through the IDE's code modules and panes for CodeText, whose host
 * supplies the selected component, the active member and the active pane. Each setter deletes a
 * range of lines and inserts the new text at its first line. It then brings the pane forward, or,
 * through showPane, only when the component already has one open. Procedure declarations are found
 * by running the text through a formatter that only classifies lines, while other members'
 * declarations are read line by line across " _" continuations.
 */
#include "addin/macro/help/code_text.h"

#include <array>
#include <string_view>

#include "automation/error.h"
#include "addin/formatter/ks_code_lines.h"

namespace macrohelp {

using automation::Variant;

namespace {

// Joins the lines of one statement, as the module's Lines returns them.
constexpr const char* kCrLf = "\r\n";

// Basic's Mid$(s, start) and Mid$(s, start, length), 1-based.
std::string mid(const std::string& s, int start, int length = -1) {
    // Starts before column 1 are clamped, and a start past the end gives "". For example,
    // mid("abcdef", 3, 2) takes from index 2 and returns "cd", and mid("abc", 9) returns "".
    if (start < 1) start = 1;
    auto from = static_cast<std::size_t>(start - 1);
    if (from >= s.size()) return {};
    if (length < 0) return s.substr(from);
    return s.substr(from, static_cast<std::size_t>(length));
}

// A length of zero or less gives "", and a length past the end is capped, so left("abc", 5)
// returns "abc".
std::string left(const std::string& s, int length) {
    if (length <= 0) return {};
    return s.substr(0, std::min(s.size(), static_cast<std::size_t>(length)));
}

// Only the last character counts, so a trailing space after the underscore ends the statement
// here.
bool endsWithUnderscore(const std::string& line) { return !line.empty() && line.back() == '_'; }

// The line kinds the formatter gives a procedure's declaration statement.
bool isDeclarationKind(std::string_view kind) {
    // The match is exact and case-sensitive, so a kind must come from the formatter in these
    // lowercase forms.
    static constexpr std::array<std::string_view, 12> kinds = {"sub",
                                                               "function",
                                                               "property",
                                                               "public sub",
                                                               "private sub",
                                                               "friend sub",
                                                               "public function",
                                                               "private function",
                                                               "friend function",
                                                               "public property",
                                                               "private property",
                                                               "friend property"};
    for (auto k : kinds)
        if (kind == k) return true;
    return false;
}

// A formatter that only classifies: every reshaping switch off, so a
// continued statement stays one item holding its CR LF breaks.
std::shared_ptr<ksformatter::ksCodeLines> classifyingLines(const std::string& code) {
    auto lines = std::make_shared<ksformatter::ksCodeLines>();
    // Switching every reshaping option off means setting Text and reading it back changes only the
    // classified item, not the layout of the rest.
    for (const char* name : {"AlignAsEnable", "BlankEnable", "ContinueEnable", "IndentEnable", "RSCEnable", "SACEnable",
                             "SplitMultiEnable"})
        lines->let(name, Variant(false));
    // Formatting stays on so Format() fills in each item's LineType.
    lines->let("FormatEnable", Variant(true));
    lines->setText(code);
    lines->Format();
    return lines;
}

// Items are 1-based. If no item is a declaration, the loop ends with the last item, and with null
// when there are none.
std::shared_ptr<ksformatter::ksCodeLine> declarationItem(ksformatter::ksCodeLines& lines) {
    auto items = lines.Items();
    std::shared_ptr<ksformatter::ksCodeLine> item;
    for (int32_t i = 1; i <= items->Count(); ++i) {
        item = std::dynamic_pointer_cast<ksformatter::ksCodeLine>(items->Item(Variant(i)).toObject());
        if (item && isDeclarationKind(item->LineType)) break;
    }
    return item;
}

}  // namespace

// Raises error 91 when the member, its collection or that collection's parent module is missing,
// so callers can use the result without checks.
std::shared_ptr<ide::CodeModule> moduleOf(const MemberPtr& member) {
    if (!member) automation::raise(91, "ksMacroHelp");
    auto members = member->Collection();
    if (!members || !members->Parent()) automation::raise(91, "ksMacroHelp");
    return members->Parent();
}

// Only methods and properties have a body of their own. Every other member is a one-statement
// declaration found by location.
bool isProcedureMember(const ide::Member& member) {
    return member.Type() == ide::vbext_mt_Method || member.Type() == ide::vbext_mt_Property;
}

std::string procedureDeclaration(const std::string& procedureCode) {
    auto lines = classifyingLines(procedureCode);
    auto item = declarationItem(*lines);
    return item ? item->Text : std::string();
}

// A missing declaration leaves the text unchanged. The rebuilt text then loses its last two
// characters, and a text shorter than two is returned as it is.
std::string replaceProcedureDeclaration(const std::string& procedureCode, const std::string& declaration) {
    auto lines = classifyingLines(procedureCode);
    auto item = declarationItem(*lines);
    if (item) item->Text = declaration;
    std::string text = lines->Text();
    if (text.size() >= 2) text.resize(text.size() - 2);
    return text;
}

// A pane is activated only when the component already has one open, so writing code never opens a
// new window.
void CodeText::showPane(const ide::ComponentPtr& component, const std::shared_ptr<ide::CodeModule>& module) {
    if (host_.HasOpenCodePane(component)) host_.ActivateCodePane(module->CodePane());
}

// Raises error 91 when no component is selected.
static ide::ComponentPtr selectedComponent(HelpHost& host) {
    auto component = host.root()->SelectedVBComponent();
    if (!component) automation::raise(91, "ksMacroHelp");
    return component;
}

static std::shared_ptr<ide::CodeModule> codeModuleOf(const ide::ComponentPtr& component) {
    if (!component) automation::raise(91, "ksMacroHelp");
    auto module = component->CodeModule();
    if (!module) automation::raise(91, "ksMacroHelp");
    return module;
}

std::string CodeText::ComponentCode(const ide::ComponentPtr& component) {
    auto module = codeModuleOf(component);
    // A module without code has no line 1 to read from.
    const int count = module->CountOfLines();
    return count > 0 ? module->Lines(1, count) : std::string();
}

void CodeText::setComponentCode(const ide::ComponentPtr& component, const std::string& value) {
    auto module = codeModuleOf(component);
    if (const int count = module->CountOfLines(); count > 0) module->DeleteLines(1, count);
    module->InsertLines(1, value);
    showPane(component, module);
}

std::string CodeText::ActiveComponentCode() { return ComponentCode(selectedComponent(host_)); }
void CodeText::setActiveComponentCode(const std::string& value) { setComponentCode(selectedComponent(host_), value); }

std::string CodeText::GeneralDeclarations(const ide::ComponentPtr& component) {
    std::string text;
    // Any failure, such as a null component, leaves the text empty.
    automation::ignoringErrors([&] {
        auto module = codeModuleOf(component);
        text = module->Lines(1, module->CountOfDeclarationLines());
    });
    return text;
}

void CodeText::setGeneralDeclarations(const ide::ComponentPtr& component, const std::string& value) {
    std::shared_ptr<ide::CodeModule> module;
    // Each later step ignores its own errors on its own. A failed delete still inserts, which
    // would leave the old section in place above the new one.
    if (!automation::ignoringErrors([&] { module = codeModuleOf(component); })) return;
    automation::ignoringErrors([&] { module->DeleteLines(1, module->CountOfDeclarationLines()); });
    automation::ignoringErrors([&] { module->InsertLines(1, value); });
    automation::ignoringErrors([&] { showPane(component, module); });
}

std::string CodeText::ActiveGeneralDeclarations() {
    // Without a selected component there is no section to read: an empty text.
    return GeneralDeclarations(host_.root()->SelectedVBComponent());
}

void CodeText::setActiveGeneralDeclarations(const std::string& value) {
    ide::ComponentPtr component;
    // Returns quietly when nothing is selected. The pane is then activated whether or not it was
    // open, unlike showPane.
    if (!automation::ignoringErrors([&] { component = selectedComponent(host_); })) return;
    setGeneralDeclarations(component, value);
    automation::ignoringErrors([&] { host_.ActivateCodePane(codeModuleOf(component)->CodePane()); });
}

std::string CodeText::ProcedureCode(const MemberPtr& member, int32_t procKind) {
    auto module = moduleOf(member);
    auto kind = static_cast<ide::ProcKind>(procKind);
    int start = module->ProcStartLine(member->Name(), kind);
    int count = module->ProcCountLines(member->Name(), kind);
    if (start == 1 && count == module->CountOfDeclarationLines()) return {};
    return module->Lines(start, count);
}

void CodeText::setProcedureCode(const MemberPtr& member, int32_t procKind, const std::string& value) {
    auto module = moduleOf(member);
    auto kind = static_cast<ide::ProcKind>(procKind);
    // Read by name before the lines go: the member object may be rebuilt.
    const std::string name = member->Name();
    int start = module->ProcStartLine(name, kind);
    int count = module->ProcCountLines(name, kind);
    // The attributes are read before the lines go, because deleting the lines drops them.
    auto info = host_.MemberInformation(member);
    module->DeleteLines(start, count);
    module->InsertLines(start, value);
    // The new text carries no attribute lines; the member's attributes come
    // back from what was saved. The member is looked up again by name, as
    // the old object stood for the lines just replaced.
    MemberPtr renewed;
    try {
        renewed = module->Members()->Item(Variant(name));
    } catch (const automation::Error&) {
        renewed = nullptr;  // the new text renamed or dropped the procedure
    }
    if (renewed) host_.setMemberInformation(renewed, info);
    showPane(module->Parent(), module);
}

std::string CodeText::ActiveProcedureCode() {
    int32_t kind = 0;
    // The kind filled in by ActiveMember is not used. The procedure type comes from
    // ActiveProcedureType.
    auto member = host_.ActiveMember(kind);
    return ProcedureCode(member, host_.ActiveProcedureType());
}

void CodeText::setActiveProcedureCode(const std::string& value) {
    int32_t kind = 0;
    auto member = host_.ActiveMember(kind);
    setProcedureCode(member, host_.ActiveProcedureType(), value);
}

int CodeText::declarationLineCount(const std::shared_ptr<ide::CodeModule>& module, int line) {
    int count = 1;
    while (endsWithUnderscore(module->Lines(line + count - 1, 1))) ++count;
    return count;
}

std::string CodeText::MemberDeclaration(const MemberPtr& member, int32_t memberType) {
    auto module = moduleOf(member);
    if (isProcedureMember(*member)) {
        std::string code = ProcedureCode(member, memberType);
        // An empty body, as ProcedureCode returns for a declarations-section hit, gives no
        // declaration.
        if (code.empty()) return {};
        return procedureDeclaration(code);
    }
    int line = host_.CodeModuleLocation(member, memberType);
    std::string declaration = module->Lines(line, 1);
    // Each continued line is appended after a CR LF, so the text matches what declarationLineCount
    // later deletes.
    while (endsWithUnderscore(declaration)) {
        ++line;
        declaration += kCrLf + module->Lines(line, 1);
    }
    return declaration;
}

void CodeText::setMemberDeclaration(const MemberPtr& member, int32_t memberType, const std::string& value) {
    auto module = moduleOf(member);
    if (isProcedureMember(*member)) {
        // The whole procedure is rewritten through setProcedureCode, so its attributes survive the
        // new declaration.
        std::string code = replaceProcedureDeclaration(ProcedureCode(member, memberType), value);
        setProcedureCode(member, memberType, code);
    } else {
        int line = host_.CodeModuleLocation(member, memberType);
        module->DeleteLines(line, declarationLineCount(module, line));
        module->InsertLines(line, value);
    }
    showPane(module->Parent(), module);
}

std::string CodeText::ActiveMemberDeclaration(int32_t& memberType) {
    auto member = host_.ActiveMember(memberType);
    if (!member) return {};
    return MemberDeclaration(member, memberType);
}

void CodeText::setActiveMemberDeclaration(int32_t& memberType, const std::string& value) {
    auto member = host_.ActiveMember(memberType);
    if (member) setMemberDeclaration(member, memberType, value);
}

CodeText::Selection CodeText::activeSelection() {
    Selection s;
    s.pane = host_.root()->ActiveCodePane();
    // Without an active pane, error 91 is raised before any line is read.
    if (!s.pane) automation::raise(91, "ksMacroHelp");
    s.module = s.pane->CodeModule();
    s.pane->GetSelection(s.sl, s.sc, s.el, s.ec);
    return s;
}

std::string CodeText::SelectedCode() {
    Selection s = activeSelection();
    const int n = s.el - s.sl + 1;
    // On one line this is the columns sc up to ec-1. "Dim x As Long" with sc 5 and ec 6 gives "x".
    if (n == 1) return mid(s.module->Lines(s.sl, 1), s.sc, s.ec - s.sc);
    std::string text = mid(s.module->Lines(s.sl, 1), s.sc) + kCrLf;
    if (n > 2) text += s.module->Lines(s.sl + 1, n - 2) + kCrLf;
    // The last line contributes only the columns before ec, so an end column of 1 adds "".
    text += left(s.module->Lines(s.el, 1), s.ec - 1);
    return text;
}

void CodeText::setSelectedCode(const std::string& value) {
    Selection s = activeSelection();
    const int n = s.el - s.sl + 1;
    // The kept text before sc and from ec onward wraps the new value. "Dim x As Long" with sc 5,
    // ec 6 and value "y" becomes "Dim y As Long" as one inserted text.
    std::string prefix = left(s.module->Lines(s.sl, 1), s.sc - 1);
    std::string suffix = mid(s.module->Lines(s.el, 1), s.ec);
    s.module->DeleteLines(s.sl, n);
    s.module->InsertLines(s.sl, prefix + value + suffix);
    showPane(s.module->Parent(), s.module);
}

std::string CodeText::SelectedLines() {
    Selection s = activeSelection();
    if (s.el == s.sl) return s.module->Lines(s.sl, 1);
    if (s.el > s.sl && s.ec == 1) return s.module->Lines(s.sl, s.el - s.sl);
    return s.module->Lines(s.sl, s.el - s.sl + 1);
}

void CodeText::setSelectedLines(const std::string& value) {
    Selection s = activeSelection();
    // The count follows the same rule as SelectedLines, so reading and then setting the lines
    // replaces the same range.
    int count = s.el - s.sl + 1;
    if (s.el == s.sl)
        count = 1;
    else if (s.el > s.sl && s.ec == 1)
        count = s.el - s.sl;
    s.module->DeleteLines(s.sl, count);
    s.module->InsertLines(s.sl, value);
    host_.ActivateCodePane(s.pane);
}

bool CodeText::SelectProcedureText(const std::string& text, const std::string& procedureName, int32_t procedureType,
                                   const std::string& componentName, int16_t instance, bool patternMatch) {
    // A negative instance finds nothing. Instance 0 and instance 1 both select the first match.
    if (instance < 0) return false;
    auto project = host_.root()->ActiveVBProject();
    if (!project) automation::raise(91, "ksMacroHelp");
    auto module = codeModuleOf(project->VBComponents()->Item(Variant(componentName)));
    auto pane = module->CodePane();
    // With a procedure name the window runs from its start line to the line after its last.
    // Without one it covers the declarations section.
    int rangeStart = 1, rangeEnd;
    if (!procedureName.empty()) {
        module->Members()->Item(Variant(procedureName));  // raises when the module holds no such member
        auto kind = static_cast<ide::ProcKind>(procedureType);
        rangeStart = module->ProcStartLine(procedureName, kind);
        rangeEnd = rangeStart + module->ProcCountLines(procedureName, kind);
    } else {
        rangeEnd = module->CountOfDeclarationLines();
        // No declarations: an empty window would stand for the whole module.
        if (rangeEnd < 1) return false;
    }
    ide::FindRange window{rangeStart, 0, rangeEnd, 0};
    ide::FindOptions options{false, false, patternMatch};
    int matches = 0;
    // With instance 3, the first and second matches only move the window on, and the third is
    // selected. A failed search at any point returns false.
    while (matches <= instance) {
        if (!module->Find(text, window, options)) return false;
        ++matches;
        if (instance != 0 && matches != instance) {
            // The next search starts where the last match ended, as Find left it in window, so the
            // same text is not found twice.
            window = ide::FindRange{window.endLine, window.endColumn, rangeEnd, 0};
            continue;
        }
        pane->Show();
        // The selection is taken from window, which Find set to the bounds of the match.
        pane->SetSelection(window.startLine, window.startColumn, window.endLine, window.endColumn);
        host_.ActivateCodePane(pane);
        // The wanted match is selected: looking on would ask for one more.
        return true;
    }
    // Reached only when instance is 0 and the loop somehow does not return, which the body above
    // never allows.
    return false;
}

}  // namespace macrohelp
