// ksMacroHelp: the one object through which macros (bare names, through the
// extension "=") and the where-used browser (by member name) reach the IDE
// and the add-in's services ("VBIDE object model utility and shortcut
// functions"). It wraps the IDE root object it is handed in short named
// shortcuts, offers guards that say why a macro cannot run, and carries the
// macro environment: the tool's command arguments, the IDE event being
// handled with its arguments, a collection all macros share, the shared
// formatter, speller and extension registry, and string helpers.
//
// Its member names, their order and their arguments are an interface: the
// class table lists them alphabetically, a property's let or set before its
// get, with HasOpenCodePane last. Creatable as "VBHalvornex5.ksMacroHelp"
// once registerMacroHelpClasses() has run; an instance nobody handed the IDE
// root fails with error 91 in every member that needs it.
//
// Message boxes go through the prompter of the held IDE root.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "automation/collection.h"
#include "automation/object.h"
#include "addin/macro/help/code_help_members.h"
#include "ide/model.h"

class ksAwk;
class ksSpeller;
class ksMacroEditor;
namespace ksformatter {
class ksCodeLines;
}

class ksMacroHelp : public automation::Object, public macrohelp::HelpHost, public macrohelp::CodeHelpParts {
public:
    static constexpr const char* kTitle = "VB Halvornex";

    // Creates, in this order, the formatter, the speller and the extension
    // registry.
    ksMacroHelp();
    // Lets go of the formatter and the speller before anything else.
    ~ksMacroHelp() override;
    const automation::ClassInfo& classInfo() const override;

    // --- Inside the add-in only (not reachable by name).
    // Null lets go of the IDE. Never fails.
    void SetVBInst(ide::VBEPtr root);
    void setCurrentEvent(std::string name) { currentEvent_ = std::move(name); }
    // A new empty collection; one a caller holds keeps its entries.
    void ClearEventArgs();
    // A failing add (a key already there) is ignored.
    void AddEventArg(const automation::Variant& item, const automation::Variant& key);
    // EventArgs becomes that very collection (null: a new empty one), so
    // that the host reads a request event's answer from the collection it
    // published even when a nested event replaced the helper's.
    void setEventArgs(automation::CollectionPtr args);
    // CommandArgs becomes that very collection (null: a new empty one).
    void SetCommandArgs(automation::CollectionPtr args);
    void setParserError(int32_t number, std::string description);
    int32_t parserErrorValue() const { return parserError_; }

    // --- IDE shortcuts: the root's own members, unchecked.
    const ide::VBEPtr& VBInst() const { return vbInst_; }
    // VBInst for the members that need it: error 91 when none was handed over.
    ide::VBEPtr root() override;
    ide::CodePanePtr ActiveCodePane();
    ide::ProjectPtr ActiveVBProject();
    ide::WindowPtr ActiveWindow();
    ide::WindowPtr MainWindow();
    ide::ComponentPtr SelectedVBComponent();
    std::shared_ptr<ide::VBProjects> VBProjects();
    std::shared_ptr<ide::Windows> Windows();
    // Of the selected component; error 91 when none is selected.
    ide::CodeModulePtr ActiveCodeModule();
    std::shared_ptr<ide::VBForm> ActiveDesigner();
    // The selected component's form designer while its window is visible.
    std::shared_ptr<ide::VBForm> ActiveForm();
    // Focus to the Immediate window, the pane's window shown, focus to it.
    void ActivateCodePane(const ide::CodePanePtr& pane) override;

    // --- The procedure at the selection of the active code pane ("" and
    // null in the declarations section); error 91 without an active pane.
    std::string ActiveProcedureName();
    int32_t ActiveProcedureType() override;
    // Writes the procedure kind into memberType.
    std::shared_ptr<ide::Member> ActiveMember(int32_t& memberType) override;
    // Shows the member's pane at the member's line, with an empty selection
    // at its first column.
    void setActiveMember(int32_t memberType, const std::shared_ptr<ide::Member>& member);
    // A method's or property's start line; for another member, the line of
    // the declarations section where its statement starts (0 when none).
    int32_t CodeModuleLocation(const std::shared_ptr<ide::Member>& member, int32_t memberType = 0) override;
    // Of a component of the active project, by position or name.
    ide::CodeModulePtr GetCodeModule(const automation::Variant& index);
    // The member of exactly that name (letter case counts) of the selected
    // component, or null.
    std::shared_ptr<ide::Member> GetMember(const std::string& name);
    // Whether the member's module has that property procedure; never fails.
    bool HasGet(const automation::ObjectPtr& member) const;
    bool HasLet(const automation::ObjectPtr& member) const;
    bool HasSet(const automation::ObjectPtr& member) const;
    // Whether a code window of that very component is open.
    bool HasOpenCodePane(const ide::ComponentPtr& component) override;
    // "Name", and for a method or property its attributes, each under its
    // own name; an attribute that cannot be read is left out.
    automation::CollectionPtr MemberInformation(const std::shared_ptr<ide::Member>& member) override;
    // Writes the attributes info holds back (never "Name"; StandardMethod
    // only when 0 or less); a failing one is skipped.
    void setMemberInformation(const std::shared_ptr<ide::Member>& member,
                              const automation::CollectionPtr& info) override;

    // --- Guards: True when the test passes; otherwise False, after a
    // message when showMessage is True.
    bool HasActiveCodePane(bool showMessage = true);
    bool HasActiveForm(bool showMessage = true);
    bool HasActiveVBProject(bool showMessage = true);
    bool HasSelectedVBComponent(bool showMessage = true);
    bool HasSelectedVBControls(bool showMessage = true);

    // --- The macro environment. The three collections are made on first
    // use and handed out themselves, never copies.
    automation::CollectionPtr CommandArgs();
    // Errors (a key already there) are ignored.
    void AddCommandArg(const automation::Variant& item, const automation::Variant& key);
    // Moves an existing key to the end with its new item; errors ignored.
    void ReplaceCommandArg(const automation::Variant& item, const automation::Variant& key);
    void ClearCommandArgs();
    automation::CollectionPtr EventArgs();
    const std::string& CurrentEvent() const { return currentEvent_; }
    // Lives as long as this object.
    automation::CollectionPtr GlobalCollection();
    void ReplaceGlobalItem(const automation::Variant& item, const automation::Variant& key);
    automation::CollectionPtr NewCollection() const;
    std::shared_ptr<ksAwk> CreateAwk() const;
    const std::shared_ptr<ksformatter::ksCodeLines>& Formatter() const { return formatter_; }
    const std::shared_ptr<ksSpeller>& Speller() const { return speller_; }
    const std::shared_ptr<ksMacroEditor>& MacroEditor() const { return macroEditor_; }
    std::string MacroPath() const;
    std::string ToolsetPath() const;

    // --- Menus and the IDE's add-in list.
    // Appends a button captioned caption to the command bar and puts the
    // picture on its face; null when menu is null or a step fails (a control
    // already added stays). The clipboard is never touched.
    std::shared_ptr<ide::CommandBarControl> AddMenuEntry(
        const automation::ObjectPtr& menu, const std::string& caption,
        const automation::Variant& bitmap = automation::Variant::missing());
    // Errors reach the caller.
    void AddBitmapToMenuEntry(const automation::ObjectPtr& menu, const automation::Variant& bitmap);
    // Writes ProgId = 1 (value not 0) or 0 to "vbaddin.ini", "Add-Ins32".
    void AddToVbaddinIni(const std::string& progId, int32_t value = 0);
    // Errors (an add-in the IDE does not list) are ignored.
    void DisconnectAddIn(const std::string& progId);

    // --- The last parse's outcome.
    int16_t ParserError() const;
    const std::string& ParserErrorDescription() const { return parserErrorDescription_; }

    // --- Code get and set, Smart Save and parse access.
    macrohelp::HelpHost& helpHost() override { return *this; }
    macrohelp::CodeText& codeText() override { return codeText_; }
    macrohelp::SmartSave& smartSave() override { return smartSave_; }
    macrohelp::ParseAccess& parseAccess() override { return parseAccess_; }
    automation::CollectionPtr globalCollection() override { return GlobalCollection(); }
    int16_t parserError() override { return ParserError(); }
    std::string parserErrorDescription() override { return ParserErrorDescription(); }

private:
    bool guard(bool passed, bool showMessage, const char* message);
    bool hasProcedure(const automation::ObjectPtr& member, int32_t kind) const;

    std::shared_ptr<ksformatter::ksCodeLines> formatter_;
    std::shared_ptr<ksSpeller> speller_;
    std::shared_ptr<ksMacroEditor> macroEditor_;
    ide::VBEPtr vbInst_;
    automation::CollectionPtr globalCollection_;
    automation::CollectionPtr commandArgs_;
    automation::CollectionPtr eventArgs_;
    std::string currentEvent_;
    int32_t parserError_ = pars_rv_Success;
    std::string parserErrorDescription_;
    macrohelp::CodeText codeText_{*this};
    macrohelp::SmartSave smartSave_;
    macrohelp::ParseAccess parseAccess_;
};

using ksMacroHelpPtr = std::shared_ptr<ksMacroHelp>;

// The creatable classes of the macro helper, under the add-in's type library
// name "VBHalvornex5": ksMacroHelp and ksMacroEditor.
void registerMacroHelpClasses();
