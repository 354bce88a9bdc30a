// Connect ("VBHalvornex5.Connect"): the add-in object that the IDE creates
// for the add-in list entry and drives through OnConnection,
// OnStartupComplete, OnDisconnection and OnAddInsUpdate. Start-up shows the
// splash, subscribes to the IDE's six event sources, puts "VB Halvornex" on
// the "Add-Ins" menu and creates the message, status and tool-box windows;
// shut-down takes them down line by line in the message window. The macro
// language is reached only through its MacroFacility.
#pragma once

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/vbhtoolset/CVBHTools.h"
#include "addin/host/vbhconnect/macro_facility.h"
#include "addin/host/vbhtoolbox/toolbox_connector.h"
#include "common/vbhtoolset/vb_event_table.h"
#include "automation/object.h"
#include "addin/host/vbhtoolbox/dobMain.h"
#include "addin/host/vbhwindows/dobMessage.h"
#include "addin/host/vbhwindows/dobStatus.h"
#include "ide/model.h"

namespace ConnectText {
inline constexpr const char* kProgId = "VBHalvornex5.Connect";
inline constexpr const char* kMenuCaption = "VB Halvornex";
inline constexpr const char* kMenuBar = "Add-Ins";
inline constexpr const char* kMessageProgId = "VBHalvornex5.dobMessage";
inline constexpr const char* kMessageCaption = "VB Halvornex";
inline constexpr const char* kMessageKeyPrefix = "8 3 B D Zuduva Doraru ";
inline constexpr const char* kStatusProgId = "VBHalvornex5.dobStatus";
inline constexpr const char* kStatusCaption = "VB Halvornex Status";
inline constexpr const char* kStatusKey = "1 4 3 Axolotl Status";
inline constexpr const char* kToolBoxProgId = "VBHalvornex5.dobMain";
inline constexpr const char* kToolBoxCaption = "VB Halvornex";
inline constexpr const char* kToolBoxKey = "47 06 15 Fuzzy Ette";
// Where the shell keeps how long the splash stays (milliseconds).
inline constexpr const char* kShellApplication = "Halvornex IDE";
inline constexpr const char* kShellSection = "Add-Ins";
inline constexpr const char* kSplashKey = "Splash Milliseconds";
inline constexpr int kSplashMilliseconds = 3000;
inline constexpr const char* kNoMacroEngine = "No macro engine is installed: macros cannot run.";
}  // namespace ConnectText

namespace options {
class frmDirSel;
}

// By name, macros reach only the public interface (MacroHelp,
// ComponentsHandler_ItemActivated, Hide, Show); the IDE connects and
// disconnects the add-in through its connection interface.
class Connect : public automation::Object, public ide::IDTExtensibility, public ToolBoxConnector {
public:
    Connect();
    ~Connect() override;
    const automation::ClassInfo& classInfo() const override;

    // IDTExtensibility.
    void OnConnection(const ide::VBEPtr& application, int connectMode, const automation::ObjectPtr& addInInst) override;
    void OnStartupComplete() override;
    // A disconnection while an in-process macro runs or stands paused stops
    // the run; the macro editor goes once the interpreter has returned.
    void OnDisconnection(int removeMode) override;
    void OnAddInsUpdate() override {}

    // _Connect.
    automation::ObjectPtr MacroHelp() const;
    void ComponentsHandler_ItemActivated(const automation::Variant& component);
    void Hide();
    void Show();

    void InitializeAddIn();
    void DispatchVBEvent(int32_t mask);

    // Members for the rest of the add-in.
    const ide::VBEPtr& VBInst() const { return vbInst_; }
    const automation::ObjectPtr& AddInInst() const { return addInInst_; }
    const std::shared_ptr<ide::Window>& ToolBoxWindowObject() const { return toolBoxWindow_; }
    const std::shared_ptr<ide::Window>& StatusWindowObject() const { return statusWindow_; }
    const std::shared_ptr<ide::Window>& MessageWindow() const { return messageWindow_; }
    const std::shared_ptr<dobMain>& ToolBoxDocument() const { return toolBox_; }
    const std::shared_ptr<dobMessage>& MessageDocument() const { return message_; }
    const std::shared_ptr<ide::CommandBarControl>& MenuEntry() const { return menuEntry_; }
    const CVBHToolsPtr& EventTools() const { return eventTools_; }
    MacroFacility* Macros() const { return macros_.get(); }
    void setMacroFacility(std::unique_ptr<MacroFacility> facility) { macros_ = std::move(facility); }
    // Every line shown in the message window, in order.
    const std::vector<std::string>& MessagesShown() const { return messagesShown_; }
    // How long the last splash stood.
    std::chrono::milliseconds SplashShownFor() const { return splashShownFor_; }

    // StatusConnector / ToolBoxConnector.
    automation::ObjectPtr StatusWindow() const override { return statusWindow_; }
    dobStatusPtr StatusDocument() const override { return status_; }
    void SetEventTools(const CVBHToolsPtr& tools) override { eventTools_ = tools ? tools : CVBHTools::create(); }
    bool IsIDEInRunMode() const override;
    AddInState FindAddIn(const std::string& progId) override;
    void ConnectAddIn(const std::string& progId) override;
    void ShowAddIn(const std::string& progId) override;
    void ReloadAddInList() override;
    void ActivateCodePane() override;
    void FocusActiveWindow() override;
    ToolWindow CreateToolWindow(const std::string& progId, const std::string& caption,
                                const std::string& positionKey) override;
    MacroEnginePtr Engine(MacroEngine::Kind kind) override;
    void InitOutOfProcessEngine() override;
    void ShowOptionsDialog() override;
    std::optional<FoundMacro> FindMacro() override;
    int PromptForEditor() override;
    void ShowToolHelp(const std::string& toolName, const std::string& helpText) override;

private:
    std::shared_ptr<Connect> self() { return std::static_pointer_cast<Connect>(shared_from_this()); }
    void showMessage(const std::string& text);
    void setMessageWindowVisible(bool visible);
    std::shared_ptr<ide::CommandBar> addInsBar() const;
    void subscribeEvents();
    void onIdeEvent(const VBEventBit::Event& event, automation::Args& args);
    void handleIdeEvent(const VBEventBit::Event& event, automation::Args& args);
    void removeMenuEntries();
    void addMenuEntry();
    void dontLoadOnStartUp();
    void ShutdownOutOfProcessEngine();

    ide::VBEPtr vbInst_;
    automation::ObjectPtr addInInst_;
    CVBHToolsPtr eventTools_;
    std::unique_ptr<MacroFacility> macros_;
    std::shared_ptr<ide::Window> toolBoxWindow_, statusWindow_, messageWindow_;
    std::shared_ptr<dobMain> toolBox_;
    dobStatusPtr status_;
    std::shared_ptr<dobMessage> message_;
    std::shared_ptr<ide::CommandBarControl> menuEntry_;
    std::shared_ptr<ide::EventSource> menuHandler_;
    std::vector<std::shared_ptr<ide::EventSource>> sinks_;
    std::vector<std::string> messagesShown_;
    std::chrono::milliseconds splashShownFor_{0};
    int requestEvents_ = 0;  // request events being dispatched: their macros run to their end
    std::unique_ptr<options::frmDirSel> directoryPicker_;  // the add-in's one, kept between uses
    std::vector<QPointer<QWidget>> toolHelpWindows_;       // closed with the tool box
};

// Registers "VBHalvornex5.Connect" and the classes of its windows.
void registerConnectClasses();
