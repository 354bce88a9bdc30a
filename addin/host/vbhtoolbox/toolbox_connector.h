// ToolBoxConnector: what the tool box needs of the add-in object (Connect)
// that hosts it. Connect implements it; the tool box holds it weakly, as its
// back reference, from the moment the IDE creates the document (through
// setCurrentAddIn) and again when Connect sets dobMain::Connector. Members
// may raise automation errors; the tool box handles them as its callers say.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/vbhtoolset/CVBHTools.h"
#include "addin/host/vbhtoolbox/macro_engine.h"
#include "automation/collection.h"
#include "addin/host/vbhwindows/dobStatus.h"

class ToolBoxConnector : public StatusConnector {
public:
    // StatusWindow() (from StatusConnector): the status tool window, whose
    // Visible the "Tool Status" button and entry set.

    // The status document, whose Message the tool runner sets; may be null.
    virtual dobStatusPtr StatusDocument() const = 0;
    // Connect.EventTools: replaced at every load of the tools.
    virtual void SetEventTools(const CVBHToolsPtr& tools) = 0;

    // --- The IDE.
    // True while the IDE runs the user's program: tool buttons do nothing.
    virtual bool IsIDEInRunMode() const = 0;
    enum class AddInState { NotListed, Disconnected, Connected };
    // The add-in of that ProgID in the IDE's add-in collection.
    virtual AddInState FindAddIn(const std::string& progId) = 0;
    virtual void ConnectAddIn(const std::string& progId) = 0;
    // Calls the connected add-in's object's Show by name, without arguments.
    virtual void ShowAddIn(const std::string& progId) = 0;
    // Makes the add-in collection read the add-in list again.
    virtual void ReloadAddInList() = 0;
    // When the IDE has an active code pane, gives it the focus back
    // (ksMacroHelp.ActivateCodePane); otherwise nothing.
    virtual void ActivateCodePane() = 0;
    // Gives the keys to the code window or designer in front of the IDE,
    // the one a tool acts on; otherwise nothing.
    virtual void FocusActiveWindow() = 0;
    // Creates an IDE tool window holding a new document of the ProgID, with
    // this add-in as its owner; the window has Visible and SetFocus.
    struct ToolWindow {
        automation::ObjectPtr window;
        automation::ObjectPtr document;
    };
    virtual ToolWindow CreateToolWindow(const std::string& progId, const std::string& caption,
                                        const std::string& positionKey) = 0;

    // --- The macro engines.
    // The engine of that kind; never null (see MacroEngine).
    virtual MacroEnginePtr Engine(MacroEngine::Kind kind) = 0;
    // Starts the out-of-process editor as the add-in's start-up does, in
    // its message window; one that cannot start is reported and the
    // setting that asks for it turned off.
    virtual void InitOutOfProcessEngine() = 0;

    // --- The add-in's dialogs that the tool box opens.
    // frmOption, modal; the tool box compares the settings afterwards.
    virtual void ShowOptionsDialog() = 0;
    // frmFindMacro, modal; nullopt unless closed with OK.
    struct FoundMacro {
        std::string toolDescription;  // SelectedTool
        std::string toolSetFile;      // ToolSetFile
        bool loadToolSet = false;     // LoadToolSet
    };
    virtual std::optional<FoundMacro> FindMacro() = 0;
    // frmEditorPrompt, modal: its Result (1 in-process, 2 out-of-process,
    // 0 closed otherwise).
    virtual int PromptForEditor() = 0;
    // frmToolHelp centred on the screen with the tool's rich-text help.
    virtual void ShowToolHelp(const std::string& toolName, const std::string& helpText) = 0;
};

// The add-in object that is starting up: the tool box document takes its
// back reference from here when the IDE creates it by ProgID.
void setCurrentAddIn(const std::shared_ptr<ToolBoxConnector>& addIn);
std::shared_ptr<ToolBoxConnector> currentAddIn();
