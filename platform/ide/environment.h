// The root object `VBE` and what surrounds the projects: windows and tool
// windows, command bars, the add-in collection with its list file, and the
// event sources. Tests raise any event through EventSource::fire and run the
// model's own changes to see it raised.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/enumerations.h"
#include "automation/object.h"
#include "ide/services.h"

namespace ide {

class VBE;
class VBProject;
class VBProjects;
class VBComponent;
class VBForm;
class CodePane;
class CodePanes;
struct Change;

// vbext_WindowType
enum WindowType {
    vbext_wt_CodeWindow = 0,
    vbext_wt_Designer = 1,
    vbext_wt_Browser = 2,
    vbext_wt_Immediate = 5,
    vbext_wt_ProjectWindow = 6,
    vbext_wt_PropertyWindow = 7,
    vbext_wt_Find = 8,
    vbext_wt_ToolWindow = 15,
    vbext_wt_MainWindow = 100
};
// vbext_ConnectMode / vbext_DisconnectMode
enum ConnectMode { vbext_cm_AfterStartup = 0, vbext_cm_Startup = 1, vbext_cm_External = 2, vbext_cm_CommandLine = 3 };
enum DisconnectMode { vbext_dm_HostShutdown = 0, vbext_dm_UserClosed = 1 };

class Window : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    std::string Caption() const { return caption_; }
    void setCaption(const std::string& c);
    WindowType Type() const { return type_; }
    bool Visible() const { return visible_; }
    void setVisible(bool v);
    void SetFocus();
    void Close();
    int left = 0, top = 0, width = 0, height = 0;  // twips
    // A tool window's document and the key its place is kept under.
    automation::ObjectPtr docObject;
    // The add-in instance that created the tool window: the IDE takes it
    // down when that add-in is disconnected.
    std::weak_ptr<automation::Object> addIn;
    std::string positionKey;
    std::string progId;
    // The code pane or component behind a code or designer window.
    std::weak_ptr<automation::Object> owner;
    // The window system's handle of the window the shell shows for it (the
    // main window's), 0 while none shows: add-ins make their own windows
    // its owned windows.
    std::uintptr_t hWnd = 0;
    std::weak_ptr<VBE> vbe;

private:
    friend class Windows;
    friend class VBE;
    std::string caption_;
    WindowType type_ = vbext_wt_ToolWindow;
    bool visible_ = false;
};

class Windows : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    int Count() const { return static_cast<int>(items_.size()); }
    // By 1-based position or caption; raises 9 when absent.
    std::shared_ptr<ide::Window> Item(const automation::Variant& index) const;
    // Creates DocObj from ProgId through the class registry; the position
    // key names the place the shell keeps for the window.
    std::shared_ptr<ide::Window> CreateToolWindow(const automation::ObjectPtr& addInInst, const std::string& progId,
                                                  const std::string& caption, const std::string& positionKey,
                                                  automation::ObjectPtr& docObj);
    // Announced once it is complete.
    std::shared_ptr<ide::Window> add(WindowType type, const std::string& caption,
                                     const std::function<void(Window&)>& setup = {});
    void remove(const std::shared_ptr<ide::Window>& w);
    // Removes every tool window that the add-in instance created.
    void removeToolWindowsOf(const automation::Object* addIn);
    const std::vector<std::shared_ptr<ide::Window>>& items() const { return items_; }
    std::weak_ptr<VBE> vbe;

private:
    std::vector<std::shared_ptr<ide::Window>> items_;
};

class CommandBar;
class CommandBarControls;

// msoControlType: 1 button, 10 pop-up.
class CommandBarControl : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    std::string caption, tag, toolTipText, parameter;
    bool enabled = true, visible = true;
    int type = 1;
    int id = 1;
    std::string face;  // picture bytes set by PasteFace
    void PasteFace();
    void CopyFace();
    void Delete();
    // Raises Click on every CommandBarEvents source of this control.
    void Execute();
    std::shared_ptr<CommandBar> Parent() const { return bar_.lock(); }
    std::shared_ptr<VBE> vbe() const;
    // The sub-bar of a pop-up entry.
    std::shared_ptr<CommandBar> popup;

private:
    friend class CommandBarControls;
    std::weak_ptr<CommandBar> bar_;
};

class CommandBarControls : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    int Count() const { return static_cast<int>(items_.size()); }
    std::shared_ptr<CommandBarControl> Item(const automation::Variant& index) const;  // 1-based or caption
    // Before is 1-based; 0 appends.
    std::shared_ptr<CommandBarControl> Add(int type = 1, int id = 1, const std::string& parameter = "", int before = 0,
                                           bool temporary = false);
    const std::vector<std::shared_ptr<CommandBarControl>>& items() const { return items_; }
    void erase(const CommandBarControl* c);
    std::weak_ptr<CommandBar> bar;

private:
    std::vector<std::shared_ptr<CommandBarControl>> items_;
};

class CommandBar : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    std::string name;
    bool visible = true;
    std::shared_ptr<CommandBarControls> Controls() const { return controls_; }
    std::weak_ptr<VBE> vbe;

private:
    friend class CommandBars;
    friend class CommandBarControls;
    friend class VBE;
    std::shared_ptr<CommandBarControls> controls_;
};

class CommandBars : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    int Count() const { return static_cast<int>(items_.size()); }
    std::shared_ptr<CommandBar> Item(const automation::Variant& index) const;  // 1-based or name
    std::shared_ptr<CommandBar> Add(const std::string& name);
    const std::vector<std::shared_ptr<CommandBar>>& items() const { return items_; }
    std::weak_ptr<VBE> vbe;

private:
    friend class VBE;
    std::vector<std::shared_ptr<CommandBar>> items_;
};

class Addins;

// The IDE's add-in connection interface. An add-in class that implements it
// is connected, told of start-up, updates and disconnection through it, so
// these calls stay out of the members a macro reaches by name; any other
// add-in class is called by member name.
class IDTExtensibility {
public:
    virtual ~IDTExtensibility() = default;
    virtual void OnConnection(const std::shared_ptr<VBE>& application, int connectMode,
                              const automation::ObjectPtr& addInInst) = 0;
    virtual void OnDisconnection(int removeMode) = 0;
    virtual void OnStartupComplete() = 0;
    virtual void OnAddInsUpdate() = 0;
};

class AddIn : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    const std::string& ProgId() const { return progId_; }
    std::string Description() const { return description_.empty() ? progId_ : description_; }
    bool Connect() const { return connected_; }
    // Creates the class through the registry and calls OnConnection; a
    // failure is reported through the prompter and leaves it unconnected.
    void setConnect(bool on, int mode = vbext_cm_AfterStartup);
    automation::ObjectPtr Object() const { return object_; }
    void setObject(const automation::ObjectPtr& o) { object_ = o; }
    bool loadOnStartup = false;
    std::string lastError;
    std::shared_ptr<ide::Addins> Collection() const { return collection_.lock(); }

private:
    friend class Addins;
    std::string progId_, description_;
    bool connected_ = false;
    automation::ObjectPtr instance_;  // the add-in's Connect object
    automation::ObjectPtr object_;    // what the add-in published
    std::weak_ptr<ide::Addins> collection_;
};

// The add-ins of the list file "vbaddin.ini", section "Add-Ins32".
class Addins : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    int Count() const { return static_cast<int>(items_.size()); }
    std::shared_ptr<AddIn> Item(const automation::Variant& index) const;  // 1-based or ProgID
    // Re-reads the list file: new entries are added, entries gone are
    // disconnected and dropped; then every connected add-in hears
    // OnAddInsUpdate.
    void Update();
    // Writes an entry's value (1 loads it at start-up).
    void setLoadOnStartup(const std::string& progId, bool on);
    // Connects every entry marked 1 with mode Startup, then calls
    // OnStartupComplete on them.
    void startup();
    void shutdown();
    const std::vector<std::shared_ptr<AddIn>>& items() const { return items_; }
    std::string listFile = "vbaddin.ini";
    std::weak_ptr<VBE> vbe;

private:
    std::vector<std::shared_ptr<AddIn>> items_;
};

// The event sources. Each names the events it raises; the filters keep
// those of other projects or designers away.
class EventSource : public automation::Object {
public:
    enum Kind { References, SelectedControls, Projects, Controls, Files, Components, CommandBar };
    const automation::ClassInfo& classInfo() const override;
    Kind kind = Projects;
    std::weak_ptr<automation::Object> projectFilter;  // empty: every project
    std::weak_ptr<automation::Object> designerFilter;
    std::weak_ptr<automation::Object> controlFilter;  // the command-bar control
    bool filtered = false, designerFiltered = false;
    // Raises an event by name on this source.
    void fire(std::string_view eventName, automation::Args& args) { raiseEvent(eventName, args); }
};

class Events : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    // A project or designer of nullptr means all.
    std::shared_ptr<EventSource> source(EventSource::Kind kind, const automation::ObjectPtr& project = nullptr,
                                        const automation::ObjectPtr& designer = nullptr);
    // Raises on every live source of the kind whose filters admit the objects.
    void raise(EventSource::Kind kind, const automation::Object* project, const automation::Object* designer,
               std::string_view name, automation::Args& args);
    std::weak_ptr<VBE> vbe;

private:
    std::vector<std::weak_ptr<EventSource>> sources_;
};

// Macros reach the root as "+VBIDE.", so the model's enumerations
// (vbext_ct_StdModule, vbext_pk_Get, ...) are bare constants there.
class VBE : public automation::Object, public automation::EnumerationSource {
public:
    static std::shared_ptr<VBE> create();
    const automation::ClassInfo& classInfo() const override;
    std::vector<std::pair<std::string, int32_t>> enumerations() const override;

    std::shared_ptr<ide::VBProjects> VBProjects() const { return projects_; }
    std::shared_ptr<VBProject> ActiveVBProject() const;
    void setActiveVBProject(const std::shared_ptr<VBProject>& p);
    std::shared_ptr<ide::CodePane> ActiveCodePane() const { return activePane_.lock(); }
    void setActiveCodePane(const std::shared_ptr<ide::CodePane>& pane);
    std::shared_ptr<ide::Window> ActiveWindow() const { return activeWindow_.lock(); }
    std::shared_ptr<ide::Window> MainWindow() const { return mainWindow_; }
    std::shared_ptr<VBComponent> SelectedVBComponent() const { return selected_.lock(); }
    void setSelectedVBComponent(const std::shared_ptr<VBComponent>& c);
    std::shared_ptr<ide::Windows> Windows() const { return windows_; }
    std::shared_ptr<ide::CodePanes> CodePanes() const { return codePanes_; }
    std::shared_ptr<ide::CommandBars> CommandBars() const { return commandBars_; }
    std::shared_ptr<ide::Addins> Addins() const { return addins_; }
    std::shared_ptr<ide::Events> Events() const { return events_; }
    std::string Version() const { return "5.00"; }

    // Run mode: the "Run" bar's "End" control is enabled while running, and
    // the "Project" bar's commands that add, remove and rename components
    // are not.
    void run();
    void end();
    bool running() const { return running_; }

    // The window that has the focus (SetFocus, Show, activation). A form
    // designer taking it leaves no active code pane.
    void focus(const std::shared_ptr<ide::Window>& w);
    // Keystrokes for the window with the focus. A designer takes "{TAB}":
    // the selection moves to the next control in tab order.
    void SendKeys(const std::string& keys);

    Clipboard& clipboard() { return *clipboard_; }
    void setClipboard(std::shared_ptr<Clipboard> c) { clipboard_ = std::move(c); }
    Prompter& prompter() { return *prompter_; }
    void setPrompter(std::shared_ptr<Prompter> p) { prompter_ = std::move(p); }
    // The Immediate window's text: what a macro run inside the IDE prints
    // with Debug.Print goes there. The shell shows it; without one it is
    // dropped.
    void printToImmediate(std::string_view text) {
        if (immediateOutput_) immediateOutput_(text);
    }
    void setImmediateOutput(std::function<void(std::string_view)> output) { immediateOutput_ = std::move(output); }

    // The shell follows the model through these.
    using Listener = std::function<void(const Change&)>;
    int listen(Listener l);
    void unlisten(int token);
    void notify(const Change& change);

    // Work that an add-in holds beside the IDE's files (a macro typed and not
    // saved) has its say before the IDE closes: each guard asks the user
    // about it and answers false to keep the IDE open. mayClose asks every
    // guard in the order they came and stops at the first false.
    int addCloseGuard(std::function<bool()> guard);
    void removeCloseGuard(int token);
    bool mayClose();

    // Raises one model event on the matching sources.
    void raise(int kind, const automation::Object* project, const automation::Object* designer, std::string_view name,
               automation::Args& args);
    // Keeps the code panes' list (CodePanes, Windows).
    void paneOpened(const std::shared_ptr<ide::CodePane>& pane);
    std::vector<std::weak_ptr<ide::CodePane>> panes;

private:
    void enableProjectCommands(bool on);
    std::shared_ptr<ide::VBProjects> projects_;
    std::weak_ptr<VBProject> active_;
    std::weak_ptr<ide::CodePane> activePane_;
    std::weak_ptr<ide::Window> activeWindow_;
    std::weak_ptr<VBComponent> selected_;
    std::shared_ptr<ide::Window> mainWindow_;
    std::shared_ptr<ide::Windows> windows_;
    std::shared_ptr<ide::CodePanes> codePanes_;
    std::shared_ptr<ide::CommandBars> commandBars_;
    std::shared_ptr<ide::Addins> addins_;
    std::shared_ptr<ide::Events> events_;
    std::shared_ptr<Clipboard> clipboard_;
    std::shared_ptr<Prompter> prompter_;
    std::function<void(std::string_view)> immediateOutput_;
    std::vector<std::pair<int, Listener>> listeners_;
    std::vector<std::pair<int, std::function<bool()>>> closeGuards_;
    int nextListener_ = 1;  // listeners and close guards
    bool running_ = false;
};

}  // namespace ide
