// The root object, windows, command bars, add-ins and event sources.
#include <algorithm>

#include "automation/registry.h"
#include "ide/model.h"
#include "ide/model_util.h"
#include "vbprofile/folders.h"
#include "vbprofile/ini_document.h"
#include "vbprofile/private_profile.h"
#include "vbrt/textcase.h"

namespace ide {

using automation::Args;
using automation::ClassBuilder;
using automation::ClassInfo;
using automation::Variant;

namespace {

// The "Project" bar's own commands.
const char* const kProjectCommands[] = {"Add &Module",  "Add &Class Module", "Add &Form",
                                        "Add F&ile...", "&Remove",           "Re&name..."};

}  // namespace

// --------------------------------------------------------------------- Window

void Window::setCaption(const std::string& c) {
    // Setting the caption notifies listeners with a Windows change that names this window. A
    // window whose VBE is gone changes silently.
    caption_ = c;
    if (auto v = vbe.lock()) v->notify({Change::Windows, selfOf(this)});
}

void Window::setVisible(bool on) {
    visible_ = on;
    // Visible uses the same notification as Caption, so listeners see a Windows change each time
    // it is assigned, even when the value is unchanged.
    if (auto v = vbe.lock()) v->notify({Change::Windows, selfOf(this)});
}

void Window::SetFocus() {
    // Focusing a hidden window shows it first, so listeners receive a Windows change for the
    // visibility before any change that focus sends.
    if (!visible_) setVisible(true);
    // VBE::focus records this as the active window and, for code and designer windows, may also
    // change or clear the active code pane.
    if (auto v = vbe.lock()) v->focus(selfOf(this));
}

void Window::Close() {
    // Without a live VBE, Close does nothing at all, not even hiding the window.
    auto v = vbe.lock();
    if (!v) return;
    // Code, designer and tool windows are only hidden, not removed from the Windows collection. A
    // code window also gives up its pane below.
    if (type_ == vbext_wt_CodeWindow || type_ == vbext_wt_Designer || type_ == vbext_wt_ToolWindow) {
        setVisible(false);
        if (type_ == vbext_wt_CodeWindow)
            if (auto pane = std::dynamic_pointer_cast<CodePane>(owner.lock())) {
                // The active pane is cleared before the pane leaves the list, so listeners get an
                // ActivePane change carrying null while the pane is still listed.
                if (v->ActiveCodePane() == pane) v->setActiveCodePane(nullptr);
                // Drops every entry that resolves to this pane. Entries whose pane has already
                // expired are left in place.
                v->panes.erase(std::remove_if(v->panes.begin(), v->panes.end(),
                                              [&](const std::weak_ptr<CodePane>& w) { return w.lock() == pane; }),
                               v->panes.end());
            }
    } else {
        // Every other window type is only hidden, so Close never removes a window from the Windows
        // collection.
        setVisible(false);
    }
}

const ClassInfo& Window::classInfo() const {
    // The member table is built once, on the first call, and shared by every Window.
    static const ClassInfo info = ClassBuilder<Window>("Window")
                                      .property("Caption", &Window::Caption, &Window::setCaption)
                                      .property("Type", &Window::Type)
                                      .property("Visible", &Window::Visible, &Window::setVisible)
                                      .method("SetFocus", &Window::SetFocus)
                                      .method("Close", &Window::Close)
                                      .field("Left", &Window::left)
                                      .field("Top", &Window::top)
                                      .field("Width", &Window::width)
                                      .field("Height", &Window::height)
                                      .property("WindowState", [](Window&) { return Variant(int32_t(0)); })
                                      .property("Collection",
                                                [](Window& w) {
                                                    // Collection goes through the weak VBE link, so it
                                                    // yields a null object once the VBE has been
                                                    // destroyed.
                                                    auto v = w.vbe.lock();
                                                    return obj(v ? v->Windows() : nullptr);
                                                })
                                      .property("VBE", &Window::vbe)
                                      .defaultMember("Caption")
                                      .build();
    return info;
}

std::shared_ptr<Window> Windows::add(WindowType type, const std::string& caption,
                                     const std::function<void(Window&)>& setup) {
    // The new window shares the collection's VBE link, so its own notifications reach the same
    // listeners.
    auto w = std::make_shared<Window>();
    w->type_ = type;
    w->caption_ = caption;
    w->vbe = vbe;
    // Setup runs before the window is listed or announced, so listeners never see a
    // half-configured window. CreateToolWindow relies on this to attach the add-in and document
    // object.
    if (setup) setup(*w);
    items_.push_back(w);
    // Listeners learn of the new window only after it is in items_, so a listener that enumerates
    // Windows will find it.
    if (auto v = vbe.lock()) v->notify({Change::Windows, w});
    return w;
}

void Windows::remove(const std::shared_ptr<Window>& w) {
    // Every entry equal to w is erased. Removing a window that is not listed still sends the
    // notification below.
    items_.erase(std::remove(items_.begin(), items_.end(), w), items_.end());
    if (auto v = vbe.lock()) {
        // If the removed window was active, focus moves to none. That call sends its own Windows
        // and Focus changes before the final Windows change naming the removed window.
        if (v->ActiveWindow() == w) v->focus(nullptr);
        v->notify({Change::Windows, w});
    }
}

void Windows::removeToolWindowsOf(const automation::Object* addIn) {
    // Matches are gathered first because remove erases from items_, which would invalidate the
    // loop iterating it.
    std::vector<std::shared_ptr<Window>> owned;
    for (const auto& w : items_)
        if (w->type_ == vbext_wt_ToolWindow && w->addIn.lock().get() == addIn) owned.push_back(w);
    for (const auto& w : owned) remove(w);
}

std::shared_ptr<Window> Windows::Item(const Variant& index) const {
    // Lookup by position or by caption is done by itemOf, which also raises the not-found error
    // named "Windows".
    return itemOf(
        items_, index, [](const auto& x) { return x.Caption(); }, "Windows");
}

std::shared_ptr<Window> Windows::CreateToolWindow(const automation::ObjectPtr& addInInst, const std::string& progId,
                                                  const std::string& caption, const std::string& positionKey,
                                                  automation::ObjectPtr& docObj) {
    // A missing add-in instance raises before anything is created, so no window or document object
    // appears.
    if (!addInInst) automation::raise(5, "Windows", "CreateToolWindow needs the add-in instance");
    // The document object is created before the window exists. If createObject throws, no tool
    // window is added and docObj keeps whatever it held.
    docObj = automation::createObject(progId);
    return add(vbext_wt_ToolWindow, caption, [&](Window& w) {
        w.addIn = addInInst;
        w.docObject = docObj;
        w.positionKey = positionKey;
        w.progId = progId;
    });
}

const ClassInfo& Windows::classInfo() const {
    static const ClassInfo info = ClassBuilder<Windows>("Windows")
                                      .property("Count", &Windows::Count)
                                      .indexedProperty("Item", &Windows::Item)
                                      .method("CreateToolWindow",
                                              [](Windows& w, Args& a) {
                                                  // CreateToolWindow hands the created document object
                                                  // back through doc, and the script wrapper passes it
                                                  // on.
                                                  automation::ObjectPtr doc;
                                                  auto win =
                                                      w.CreateToolWindow(a.get(0).toObject(), a.get(1).toString(),
                                                                         a.get(2).toString(), a.get(3).toString(), doc);
                                                  // The fifth script argument is a by-reference out
                                                  // parameter, written only when the caller supplied
                                                  // it.
                                                  if (a.size() > 4) a.ref(4) = Variant(doc);
                                                  return obj(win);
                                              })
                                      .property("Parent", &Windows::vbe)
                                      .property("VBE", &Windows::vbe)
                                      .defaultMember("Item")
                                      .enumerable([](Windows& w) { return enumerateAll(w.items()); })
                                      .build();
    return info;
}

// --------------------------------------------------------------- Command bars

std::shared_ptr<VBE> CommandBarControl::vbe() const {
    // A control reaches its VBE through its bar. It gets null if either the bar or the VBE has
    // gone.
    auto b = bar_.lock();
    return b ? b->vbe.lock() : nullptr;
}

void CommandBarControl::PasteFace() {
    auto v = vbe();
    // With no VBE the clipboard is never read, and the call fails with the same error as an empty
    // clipboard.
    auto pic = v ? v->clipboard().data(kPictureFormat) : std::nullopt;
    if (!pic) automation::raise(5, "CommandBarControl", "The clipboard holds no picture");
    face = *pic;
    // The face is only replaced once a picture was found, and the notification names this control.
    v->notify({Change::CommandBars, selfOf(this)});
}

void CommandBarControl::CopyFace() {
    if (auto v = vbe()) v->clipboard().setData(kPictureFormat, face);
}

void CommandBarControl::Delete() {
    auto b = bar_.lock();
    if (!b) return;
    // keep holds a strong reference so the control outlives its removal from the bar's list, which
    // may have held the last one.
    auto keep = selfOf(this);
    // Removal is by pointer identity, so only this exact control goes, even when another has the
    // same caption.
    b->Controls()->erase(this);
    // Deleting notifies with the bar, not with the deleted control.
    if (auto v = b->vbe.lock()) v->notify({Change::CommandBars, b});
}

void CommandBarControl::Execute() {
    auto v = vbe();
    if (!v) return;
    // The Click arguments are the control followed by two False values. They are passed by
    // reference, so handlers may change them, but Execute reads nothing back.
    Args a{obj(selfOf(this)), Variant(false), Variant(false)};
    // The control is passed in the project slot. Events::raise compares it with each CommandBar
    // source's controlFilter, so only sources made for this control fire.
    v->Events()->raise(EventSource::CommandBar, this, nullptr, "Click", a);
}

const ClassInfo& CommandBarControl::classInfo() const {
    static const ClassInfo info = ClassBuilder<CommandBarControl>("CommandBarControl")
                                      .property(
                                          "Caption", [](CommandBarControl& c) { return Variant(c.caption); },
                                          [](CommandBarControl& c, const Variant& v) {
                                              // Caption and Enabled notify through their setters.
                                              // The plain fields such as Visible, Tag and
                                              // Parameter change without telling listeners.
                                              c.caption = v.toString();
                                              if (auto e = c.vbe()) e->notify({Change::CommandBars, selfOf(&c)});
                                          })
                                      .property(
                                          "Enabled", [](CommandBarControl& c) { return Variant(c.enabled); },
                                          [](CommandBarControl& c, const Variant& v) {
                                              c.enabled = v.toBool();
                                              if (auto e = c.vbe()) e->notify({Change::CommandBars, selfOf(&c)});
                                          })
                                      .field("Visible", &CommandBarControl::visible)
                                      .field("Tag", &CommandBarControl::tag)
                                      .field("ToolTipText", &CommandBarControl::toolTipText)
                                      .property("Type", &CommandBarControl::type)
                                      .property("Id", &CommandBarControl::id)
                                      .field("Parameter", &CommandBarControl::parameter)
                                      .method("PasteFace", &CommandBarControl::PasteFace)
                                      .method("CopyFace", &CommandBarControl::CopyFace)
                                      .method("Delete", &CommandBarControl::Delete)
                                      .method("Execute", &CommandBarControl::Execute)
                                      .property("Parent", &CommandBarControl::Parent)
                                      .property("CommandBar", &CommandBarControl::popup)
                                      .defaultMember("Caption")
                                      .build();
    return info;
}

std::shared_ptr<CommandBarControl> CommandBarControls::Item(const Variant& index) const {
    // A negative position means the index is not a number. It is then compared exactly, case
    // included, with each caption, and the first match wins.
    int pos = positionOf(index);
    if (pos < 0) {
        for (const auto& c : items_)
            if (c->caption == index.toString()) return c;
        raiseNotFound("CommandBarControls");
    }
    // Positions are 1-based: with three controls Item(3) returns items_[2], while Item(0) and
    // Item(4) raise not found.
    if (pos < 1 || pos > Count()) raiseNotFound("CommandBarControls");
    return items_[static_cast<std::size_t>(pos - 1)];
}

std::shared_ptr<CommandBarControl> CommandBarControls::Add(int type, int id, const std::string& parameter, int before,
                                                           bool) {
    auto c = std::make_shared<CommandBarControl>();
    c->type = type;
    c->id = id;
    c->parameter = parameter;
    c->bar_ = bar;
    // A type-10 control gets its own popup bar whose controls point back to the popup and which
    // shares this bar's VBE. The popup is not added to CommandBars here.
    if (type == 10) {
        c->popup = std::make_shared<CommandBar>();
        c->popup->controls_ = std::make_shared<CommandBarControls>();
        c->popup->controls_->bar = c->popup;
        if (auto b = bar.lock()) c->popup->vbe = b->vbe;
    }
    // before is a 1-based insert position: with three controls, before=2 puts the new one at
    // items_[1]. A value of 0, a negative value or one above Count appends.
    if (before >= 1 && before <= Count())
        items_.insert(items_.begin() + (before - 1), c);
    else
        items_.push_back(c);
    // The notification names the owning bar and is skipped when the bar or its VBE has gone.
    if (auto b = bar.lock())
        if (auto v = b->vbe.lock()) v->notify({Change::CommandBars, b});
    return c;
}

void CommandBarControls::erase(const CommandBarControl* c) {
    // erase only edits the list. Notifying is left to callers such as Delete.
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == c; }),
                 items_.end());
}

const ClassInfo& CommandBarControls::classInfo() const {
    static const ClassInfo info =
        ClassBuilder<CommandBarControls>("CommandBarControls")
            .property("Count", &CommandBarControls::Count)
            .indexedProperty("Item", &CommandBarControls::Item)
            .method("Add",
                    [](CommandBarControls& c, Args& a) {
                        // Omitted script arguments default to type 1, id 1, an empty parameter,
                        // before 0 (append) and False.
                        return obj(c.Add(a.opt(0, Variant(int32_t(1))).toLong(), a.opt(1, Variant(int32_t(1))).toLong(),
                                         a.opt(2, Variant("")).toString(), a.opt(3, Variant(int32_t(0))).toLong(),
                                         a.opt(4, Variant(false)).toBool()));
                    })
            .property("Parent", &CommandBarControls::bar)
            .defaultMember("Item")
            .enumerable([](CommandBarControls& c) { return enumerateAll(c.items()); })
            .build();
    return info;
}

const ClassInfo& CommandBar::classInfo() const {
    static const ClassInfo info = ClassBuilder<CommandBar>("CommandBar")
                                      .property("Name", &CommandBar::name)
                                      .property("Controls", &CommandBar::Controls)
                                      .field("Visible", &CommandBar::visible)
                                      .property("Parent",
                                                [](CommandBar& b) {
                                                    // Parent resolves to the VBE's CommandBars
                                                    // collection, or to a null object once the VBE is
                                                    // gone.
                                                    auto v = b.vbe.lock();
                                                    return obj(v ? v->CommandBars() : nullptr);
                                                })
                                      .defaultMember("Name")
                                      .build();
    return info;
}

std::shared_ptr<CommandBar> CommandBars::Item(const Variant& index) const {
    // CommandBars are found by position or by name through itemOf.
    return itemOf(
        items_, index, [](const auto& x) { return x.name; }, "CommandBars");
}

std::shared_ptr<CommandBar> CommandBars::Add(const std::string& name) {
    // Add sends no notification and does not check for an existing bar of the same name.
    auto b = std::make_shared<CommandBar>();
    b->name = name;
    b->vbe = vbe;
    b->controls_ = std::make_shared<CommandBarControls>();
    // The controls collection points back to its bar, so controls added to it can find the VBE
    // through CommandBarControl::vbe.
    b->controls_->bar = b;
    items_.push_back(b);
    return b;
}

const ClassInfo& CommandBars::classInfo() const {
    static const ClassInfo info = ClassBuilder<CommandBars>("CommandBars")
                                      .property("Count", &CommandBars::Count)
                                      .indexedProperty("Item", &CommandBars::Item)
                                      .method("Add", &CommandBars::Add)
                                      .defaultMember("Item")
                                      .enumerable([](CommandBars& c) { return enumerateAll(c.items()); })
                                      .build();
    return info;
}

// --------------------------------------------------------------------- Addins

namespace {

void disconnectAddIn(automation::Object& instance, int removeMode) {
    // Add-ins implementing the native interface are called directly. Any other object is called
    // late-bound with the mode and an empty custom array.
    if (auto* x = dynamic_cast<IDTExtensibility*>(&instance)) {
        x->OnDisconnection(removeMode);
        return;
    }
    Args a{Variant(int32_t(removeMode)), Variant(automation::VariantArray{})};
    instance.invoke("OnDisconnection", automation::CallKind::Method, a);
}

}  // namespace

void AddIn::setConnect(bool on, int mode) {
    // Asking for the current state does nothing: no connection attempt and no notification.
    if (on == connected_) return;
    auto coll = collection_.lock();
    auto v = coll ? coll->vbe.lock() : nullptr;
    automation::VariantArray custom;
    if (on) {
        try {
            // connected_ becomes true only after both the object's creation and its OnConnection
            // return. Any exception leaves the add-in disconnected.
            instance_ = automation::createObject(progId_);
            if (auto* x = dynamic_cast<IDTExtensibility*>(instance_.get())) {
                // The native call gets the VBE (null if gone), the connect mode and this AddIn.
                x->OnConnection(v, mode, selfOf(this));
            } else {
                Args a{obj(v), Variant(int32_t(mode)), obj(selfOf(this)), Variant(custom)};
                instance_->invoke("OnConnection", automation::CallKind::Method, a);
            }
            connected_ = true;
            lastError.clear();
        } catch (const std::exception& e) {
            instance_ = nullptr;
            object_ = nullptr;
            // The message is taken from what() first and replaced by the automation error's
            // description when the exception is one.
            lastError = e.what();
            if (auto err = dynamic_cast<const automation::Error*>(&e)) lastError = err->description();
            // A failed connection is reported in a message box only when a VBE is still alive to
            // show it.
            if (v)
                v->prompter().message("'" + progId_ + "' could not be loaded.\r\n" + lastError, "Add-In Manager", 48);
        }
    } else {
        // connected_ is cleared before OnDisconnection runs. During that call Connect reads False,
        // and a nested setConnect(false) returns at once.
        connected_ = false;
        try {
            // The add-in stays alive until its disconnection has returned.
            const automation::ObjectPtr instance = instance_;
            if (instance) disconnectAddIn(*instance, vbext_dm_UserClosed);
        } catch (const std::exception& e) {
            // An exception from the disconnection is recorded but does not stop the teardown that
            // follows.
            lastError = e.what();
        }
        instance_ = nullptr;
        object_ = nullptr;
        // The tool windows the add-in made go with it, whatever it did with
        // them: a later connection makes its own.
        if (v) v->Windows()->removeToolWindowsOf(this);
    }
    // Listeners hear of every change of state, and also of a connection attempt that failed.
    if (v) v->notify({Change::Addins, selfOf(this)});
}

const ClassInfo& AddIn::classInfo() const {
    static const ClassInfo info = ClassBuilder<AddIn>("AddIn")
                                      .property("ProgId", &AddIn::ProgId)
                                      .property("Guid", [](AddIn&) { return Variant(""); })
                                      .property(
                                          "Description", [](AddIn& a) { return Variant(a.Description()); },
                                          [](AddIn& a, const Variant& v) { a.description_ = v.toString(); })
                                      .property(
                                          "Connect", [](AddIn& a) { return Variant(a.Connect()); },
                                          [](AddIn& a, const Variant& v) { a.setConnect(v.toBool()); })
                                      .objectProperty("Object", &AddIn::Object, &AddIn::setObject)
                                      .property("Collection", &AddIn::Collection)
                                      .property("VBE",
                                                [](AddIn& a) {
                                                    auto c = a.Collection();
                                                    return obj(c ? c->vbe.lock() : nullptr);
                                                })
                                      .defaultMember("ProgId")
                                      .build();
    return info;
}

std::shared_ptr<AddIn> Addins::Item(const Variant& index) const {
    return itemOf(
        items_, index, [](const auto& x) { return x.ProgId(); }, "Addins");
}

void Addins::Update() {
    // A missing list file reads as empty text. Every entry then disappears and any connected
    // add-in is disconnected below.
    auto text = profile::readPrivateProfileText(listFile).value_or(std::string());
    profile::IniDocument doc(profile::IniDocument::Style::PrivateProfile, text, "\r\n");
    auto entries = doc.entries("Add-Ins32");
    std::vector<std::shared_ptr<AddIn>> next;
    for (const auto& [key, value] : entries) {
        std::shared_ptr<AddIn> a;
        for (const auto& old : items_)
            if (vbrt::equalsNoCase(old->progId_, key)) a = old;
        if (!a) {
            a = std::make_shared<AddIn>();
            a->progId_ = key;
            // Only newly made AddIns need the link back to this collection; reused ones already
            // have it.
            a->collection_ = selfOf(this);
        }
        // Only the exact value "1" enables loading on startup: "0", "yes" and an empty value all
        // read as off.
        a->loadOnStartup = value == "1";
        next.push_back(a);
    }
    for (const auto& old : items_)
        if (std::find(next.begin(), next.end(), old) == next.end() && old->Connect()) old->setConnect(false);
    items_ = std::move(next);
    // Every add-in still connected is told of the update. A failure is recorded on that add-in and
    // does not stop the others.
    for (const auto& a : items_)
        if (a->Connect() && a->instance_) {
            try {
                // The local copy keeps the instance alive if the add-in disconnects itself during
                // the call.
                const automation::ObjectPtr instance = a->instance_;
                if (auto* x = dynamic_cast<IDTExtensibility*>(instance.get())) {
                    x->OnAddInsUpdate();
                } else {
                    Args args{Variant(automation::VariantArray{})};
                    instance->invoke("OnAddInsUpdate", automation::CallKind::Method, args);
                }
            } catch (const std::exception& e) {
                a->lastError = e.what();
            }
        }
    // The notification names the collection itself, not any one add-in.
    if (auto v = vbe.lock()) v->notify({Change::Addins, selfOf(this)});
}

void Addins::setLoadOnStartup(const std::string& progId, bool on) {
    // The choice is written to the list file at once, and matching items change without being
    // connected or disconnected.
    profile::WritePrivateProfileString("Add-Ins32", progId, on ? "1" : "0", listFile);
    for (const auto& a : items_)
        if (vbrt::equalsNoCase(a->progId_, progId)) a->loadOnStartup = on;
}

void Addins::startup() {
    // The list is refreshed from the file before deciding which add-ins to load.
    Update();
    std::vector<std::shared_ptr<AddIn>> started;
    for (const auto& a : items_)
        if (a->loadOnStartup && !a->Connect()) {
            // Add-ins already connected are skipped. A failed connection has already been reported
            // by setConnect, so it is left out of started.
            a->setConnect(true, vbext_cm_Startup);
            if (a->Connect()) started.push_back(a);
        }
    // OnStartupComplete goes out only after every startup add-in has connected, and only to those
    // that did.
    for (const auto& a : started) {
        try {
            const automation::ObjectPtr instance = a->instance_;
            if (auto* x = dynamic_cast<IDTExtensibility*>(instance.get())) {
                x->OnStartupComplete();
            } else {
                Args args{Variant(automation::VariantArray{})};
                instance->invoke("OnStartupComplete", automation::CallKind::Method, args);
            }
        } catch (const automation::Error& e) {
            a->lastError = e.description();
            if (auto v = vbe.lock())
                v->prompter().message("'" + a->ProgId() + "' failed to start.\r\n" + e.description(), "Add-In Manager",
                                      48);
        }
    }
}

void Addins::shutdown() {
    // Shutdown disconnects with the host-shutdown mode. Unlike setConnect(false), it removes no
    // tool windows and sends no notifications.
    for (const auto& a : items_)
        if (a->Connect()) {
            const automation::ObjectPtr instance = a->instance_;
            try {
                disconnectAddIn(*instance, vbext_dm_HostShutdown);
            } catch (const automation::Error& e) {
                a->lastError = e.description();
            }
            // The state is cleared even when the disconnection raised, so each connected add-in
            // ends disconnected.
            a->connected_ = false;
            a->instance_ = nullptr;
            a->object_ = nullptr;
        }
}

const ClassInfo& Addins::classInfo() const {
    static const ClassInfo info = ClassBuilder<Addins>("Addins")
                                      .property("Count", &Addins::Count)
                                      .indexedProperty("Item", &Addins::Item)
                                      .method("Update", &Addins::Update)
                                      .property("Parent", &Addins::vbe)
                                      .property("VBE", &Addins::vbe)
                                      .defaultMember("Item")
                                      .enumerable([](Addins& a) { return enumerateAll(a.items()); })
                                      .build();
    return info;
}

// ------------------------------------------------------------- Event sources

const ClassInfo& EventSource::classInfo() const {
    // The array is indexed by kind, so each EventSource::Kind value must equal the position of its
    // name here.
    static const ClassInfo infos[] = {ClassBuilder<EventSource>("ReferencesEvents").build(),
                                      ClassBuilder<EventSource>("SelectedVBControlsEvents").build(),
                                      ClassBuilder<EventSource>("VBProjectsEvents").build(),
                                      ClassBuilder<EventSource>("VBControlsEvents").build(),
                                      ClassBuilder<EventSource>("FileControlEvents").build(),
                                      ClassBuilder<EventSource>("VBComponentsEvents").build(),
                                      ClassBuilder<EventSource>("CommandBarEvents").build()};
    return infos[kind];
}

std::shared_ptr<EventSource> Events::source(EventSource::Kind kind, const automation::ObjectPtr& project,
                                            const automation::ObjectPtr& designer) {
    auto s = std::make_shared<EventSource>();
    s->kind = kind;
    // For CommandBar sources the project argument holds the control to watch. That filter is
    // always compared, unlike the optional project filter.
    if (kind == EventSource::CommandBar) {
        s->controlFilter = project;
    } else if (project) {
        s->projectFilter = project;
        s->filtered = true;
    }
    // The designer filter is independent of the project filter and applies only when a designer is
    // supplied.
    if (designer) {
        s->designerFilter = designer;
        s->designerFiltered = true;
    }
    // sources_ holds weak references, so a source lives only while a caller holds it. Expired
    // entries are pruned each time a source is made.
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [](const auto& w) { return w.expired(); }),
                   sources_.end());
    sources_.push_back(s);
    return s;
}

void Events::raise(EventSource::Kind kind, const automation::Object* project, const automation::Object* designer,
                   std::string_view name, Args& args) {
    // Live sources are copied first, so a handler that creates or drops a source cannot disturb
    // this loop.
    std::vector<std::shared_ptr<EventSource>> live;
    for (const auto& w : sources_)
        if (auto s = w.lock()) live.push_back(s);
    for (const auto& s : live) {
        if (s->kind != kind) continue;
        if (kind == EventSource::CommandBar) {
            // CommandBar sources match on the identity of the control passed as project.
            if (s->controlFilter.lock().get() != project) continue;
        } else {
            // For example, a VBComponentsEvents source made with project P fires only when raise
            // passes P, while one made without a project fires for all.
            if (s->filtered && s->projectFilter.lock().get() != project) continue;
            if (s->designerFiltered && s->designerFilter.lock().get() != designer) continue;
        }
        s->fire(name, args);
    }
}

const ClassInfo& Events::classInfo() const {
    // A missing script argument reads as a null object, which means no filter.
    auto objArg = [](Args& a, std::size_t i) { return a.has(i) ? a.get(i).toObject() : automation::ObjectPtr(); };
    static const ClassInfo info =
        ClassBuilder<Events>("Events")
            .indexedProperty(
                "ReferencesEvents",
                [objArg](Events& e, Args& a) { return obj(e.source(EventSource::References, objArg(a, 0))); })
            .indexedProperty("CommandBarEvents",
                             [objArg](Events& e, Args& a) {
                                 auto c = objArg(a, 0);
                                 // CommandBarEvents requires a control. Without one it raises
                                 // error 91 before any source is made.
                                 if (!c) automation::raise(91, "Events");
                                 return obj(e.source(EventSource::CommandBar, c));
                             })
            .indexedProperty("FileControlEvents",
                             [objArg](Events& e, Args& a) { return obj(e.source(EventSource::Files, objArg(a, 0))); })
            .indexedProperty(
                "VBComponentsEvents",
                [objArg](Events& e, Args& a) { return obj(e.source(EventSource::Components, objArg(a, 0))); })
            .indexedProperty("VBControlsEvents",
                             [objArg](Events& e, Args& a) {
                                 // Control events take an optional project and an optional
                                 // designer, each filtering on its own.
                                 return obj(e.source(EventSource::Controls, objArg(a, 0), objArg(a, 1)));
                             })
            .indexedProperty("SelectedVBControlsEvents",
                             [objArg](Events& e, Args& a) {
                                 return obj(e.source(EventSource::SelectedControls, objArg(a, 0), objArg(a, 1)));
                             })
            .property("VBProjectsEvents", [](Events& e) { return obj(e.source(EventSource::Projects)); })
            .build();
    return info;
}

// ------------------------------------------------------------------------ VBE

std::shared_ptr<VBE> VBE::create() {
    // Each collection is linked back to the VBE before any window or bar is added, since add and
    // notify reach the VBE through those links.
    auto v = std::make_shared<VBE>();
    v->projects_ = std::make_shared<class VBProjects>();
    v->projects_->vbe_ = v;
    v->windows_ = std::make_shared<class Windows>();
    v->windows_->vbe = v;
    v->codePanes_ = std::make_shared<class CodePanes>();
    v->codePanes_->vbe = v;
    v->commandBars_ = std::make_shared<class CommandBars>();
    v->commandBars_->vbe = v;
    v->addins_ = std::make_shared<class Addins>();
    v->addins_->vbe = v;
    v->events_ = std::make_shared<class Events>();
    v->events_->vbe = v;
    // The clipboard and prompter are in-memory; message boxes go to the prompter instead of a
    // screen.
    v->clipboard_ = std::make_shared<MemoryClipboard>();
    v->prompter_ = std::make_shared<RecordingPrompter>();
    // The main window is configured field by field, not through Windows::add, so it is not in the
    // Windows collection and no notification is sent.
    v->mainWindow_ = std::make_shared<Window>();
    v->mainWindow_->type_ = vbext_wt_MainWindow;
    v->mainWindow_->caption_ = "Halvornex IDE";
    v->mainWindow_->visible_ = true;
    v->mainWindow_->vbe = v;
    // These two are added through the collection and appear in Windows in this order.
    v->windows_->add(vbext_wt_Immediate, "Immediate");
    v->windows_->add(vbext_wt_ProjectWindow, "Project");
    auto menu = v->commandBars_->Add("Menu Bar");
    for (const char* name : {"File", "View", "Project", "Run", "Add-Ins"}) {
        // Each top-level menu is a type-10 control whose caption carries an ampersand. Its popup
        // is named without one and also pushed into CommandBars, so Item("File") finds it.
        auto c = menu->Controls()->Add(10);
        c->caption = std::string("&") + name;
        c->popup->name = name;
        v->commandBars_->items_.push_back(c->popup);
    }
    // The lookups below depend on the popup names set in the loop above.
    auto file = v->commandBars_->Item(Variant("File"));
    for (const char* caption :
         {"&Open Project...", "&Save Project", "Sav&e Project As...", "Save F&ile", "Save File &As...", "E&xit"})
        file->Controls()->Add()->caption = caption;
    for (const char* caption : {"&Code", "O&bject", "&Immediate Window", "&Project Explorer"})
        v->commandBars_->Item(Variant("View"))->Controls()->Add()->caption = caption;
    // The Project bar is filled from kProjectCommands so that enableProjectCommands later finds
    // the same captions.
    for (const char* caption : kProjectCommands)
        v->commandBars_->Item(Variant("Project"))->Controls()->Add()->caption = caption;
    auto run = v->commandBars_->Item(Variant("Run"));
    auto start = run->Controls()->Add();
    start->caption = "Start";
    auto end = run->Controls()->Add();
    end->caption = "End";
    // The program starts idle, so End begins disabled; run and end swap Start and End.
    end->enabled = false;
    auto manager = v->commandBars_->Item(Variant("Add-Ins"))->Controls()->Add();
    manager->caption = "&Add-In Manager...";
    return v;
}

// The active project is held weakly and reads as null once the project has been destroyed.
std::shared_ptr<VBProject> VBE::ActiveVBProject() const { return active_.lock(); }

void VBE::setActiveVBProject(const std::shared_ptr<VBProject>& p) {
    // Re-activating the current project does nothing, so no event or notification repeats.
    if (active_.lock() == p) return;
    active_ = p;
    if (p) {
        Args a{obj(p)};
        // ItemActivated goes out only for a real project, with no project or designer filter. The
        // Projects change is sent even when clearing to null.
        raise(EventSource::Projects, nullptr, nullptr, "ItemActivated", a);
    }
    notify({Change::Projects, p});
}

void VBE::setActiveCodePane(const std::shared_ptr<CodePane>& pane) {
    // A pane whose component was removed is refused. Null is accepted and clears the active pane.
    if (pane && pane->CodeModule()->Parent()->removed())
        automation::raise(kErrRemoved, "VBE", "The pane's component has been removed");
    activePane_ = pane;
    // Unlike the project and component setters, this one does not compare with the current pane,
    // so every assignment notifies.
    notify({Change::ActivePane, pane});
}

void VBE::setSelectedVBComponent(const std::shared_ptr<VBComponent>& c) {
    if (selected_.lock() == c) return;
    selected_ = c;
    if (c) {
        Args a{obj(c)};
        // ItemSelected reaches only component sources with no project filter or with this
        // component's project.
        raise(EventSource::Components, c->project().get(), nullptr, "ItemSelected", a);
    }
    notify({Change::SelectedComponent, c});
}

void VBE::focus(const std::shared_ptr<Window>& w) {
    // The active window is always replaced, even with null or the same window, and the Windows and
    // Focus changes below always follow.
    activeWindow_ = w;
    // A form designer in front means no code window is active: what a
    // caller then finds selected is the designer's controls. A code window
    // in front makes its pane the active one.
    if (w && w->Type() == vbext_wt_Designer && !activePane_.expired()) {
        activePane_.reset();
        notify({Change::ActivePane, nullptr});
    } else if (w && w->Type() == vbext_wt_CodeWindow) {
        auto pane = std::dynamic_pointer_cast<CodePane>(w->owner.lock());
        // A code window whose pane is already active, or whose component was removed, leaves the
        // active pane alone, so no ActivePane change is sent.
        if (pane && activePane_.lock() != pane && !pane->CodeModule()->Parent()->removed()) {
            activePane_ = pane;
            notify({Change::ActivePane, pane});
        }
    }
    // Any ActivePane change goes out before these two, so Focus listeners already see the final
    // active pane.
    notify({Change::Windows, w});
    notify({Change::Focus, w});
}

void VBE::SendKeys(const std::string& keys) {
    auto w = ActiveWindow();
    // Keys act only when a designer window is active and its owner is a component with a designer
    // form. Otherwise the call does nothing.
    auto comp = w && w->Type() == vbext_wt_Designer ? std::dynamic_pointer_cast<VBComponent>(w->owner.lock()) : nullptr;
    auto form = comp ? comp->Designer() : nullptr;
    if (!form) return;
    // Only {TAB} is acted on, and other text is ignored. The search resumes five characters on,
    // the length of "{TAB}", so "{TAB}{TAB}" finds positions 0 and 5 and moves twice.
    for (std::size_t pos = keys.find("{TAB}"); pos != std::string::npos; pos = keys.find("{TAB}", pos + 5)) {
        // The tab order is read again for each step, and a form without stops ends the whole call.
        const std::vector<std::shared_ptr<VBControl>> stops = form->tabOrder(false);
        if (stops.empty()) return;
        auto selected = form->selected();
        // With no selection, or a selected control outside the tab order, the first stop is
        // chosen. With stops A, B, C and C selected, (2+1)%3 gives 0, so A.
        std::size_t next = 0;
        if (!selected.empty()) {
            auto at = std::find(stops.begin(), stops.end(), selected.front());
            if (at != stops.end()) next = (static_cast<std::size_t>(at - stops.begin()) + 1) % stops.size();
        }
        form->selectOnly(stops[next]);
    }
}

// Panes are tracked weakly. Window::Close takes a pane out of this list again.
void VBE::paneOpened(const std::shared_ptr<CodePane>& pane) { panes.push_back(pane); }

// Commands are matched by caption, so a control renamed away from its kProjectCommands caption is
// no longer switched.
void VBE::enableProjectCommands(bool on) {
    auto project = commandBars_->Item(Variant("Project"));
    for (const char* caption : kProjectCommands)
        for (const auto& c : project->Controls()->items())
            if (c->caption == caption) c->enabled = on;
}

void VBE::run() {
    // Calling run while already running changes nothing and sends no notification.
    if (running_) return;
    running_ = true;
    auto run = commandBars_->Item(Variant("Run"));
    // Start and End are found by exact caption through CommandBarControls::Item, which raises if
    // either is missing.
    run->Controls()->Item(Variant("End"))->enabled = true;
    run->Controls()->Item(Variant("Start"))->enabled = false;
    // A running program's components are not added, removed or renamed.
    enableProjectCommands(false);
    notify({Change::RunMode, nullptr});
}

void VBE::end() {
    // end mirrors run, restoring Start, End and the Project commands, and ignores a call when
    // nothing is running.
    if (!running_) return;
    running_ = false;
    auto run = commandBars_->Item(Variant("Run"));
    run->Controls()->Item(Variant("End"))->enabled = false;
    run->Controls()->Item(Variant("Start"))->enabled = true;
    enableProjectCommands(true);
    notify({Change::RunMode, nullptr});
}

int VBE::listen(Listener l) {
    // Listeners and close guards draw tokens from one counter, so a token is unique across both
    // lists.
    listeners_.emplace_back(nextListener_, std::move(l));
    return nextListener_++;
}

void VBE::unlisten(int token) {
    // An unknown token removes nothing.
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [&](const auto& p) { return p.first == token; }),
        listeners_.end());
}

int VBE::addCloseGuard(std::function<bool()> guard) {
    closeGuards_.emplace_back(nextListener_, std::move(guard));
    return nextListener_++;
}

void VBE::removeCloseGuard(int token) {
    closeGuards_.erase(
        std::remove_if(closeGuards_.begin(), closeGuards_.end(), [&](const auto& p) { return p.first == token; }),
        closeGuards_.end());
}

bool VBE::mayClose() {
    // A guard may go (its add-in disconnected) while another asks.
    auto copy = closeGuards_;
    for (const auto& [token, guard] : copy)
        if (!guard()) return false;
    return true;
}

void VBE::notify(const Change& change) {
    // The list is copied, so a listener may listen or unlisten during delivery. One removed
    // mid-pass still receives this change.
    auto copy = listeners_;
    for (const auto& [token, l] : copy) l(change);
}

void VBE::raise(int kind, const automation::Object* project, const automation::Object* designer, std::string_view name,
                Args& args) {
    // kind is cast straight to EventSource::Kind, so callers pass one of that enumeration's
    // values.
    events_->raise(static_cast<EventSource::Kind>(kind), project, designer, name, args);
}

namespace {

// The model's enumerations: bare constants for macros, and members of the
// root, so that the library-qualified form (VBIDE.vbext_ct_ClassModule)
// reads the same value.
const std::vector<std::pair<std::string, int32_t>>& enumerationTable() {
#define KS_ENUM(name) \
    { #name, name }
    // Each name is produced by stringizing its constant, so the script name always matches the
    // value it reads.
    static const std::vector<std::pair<std::string, int32_t>> table = {
        KS_ENUM(vbext_ct_StdModule),
        KS_ENUM(vbext_ct_ClassModule),
        KS_ENUM(vbext_ct_MSForm),
        KS_ENUM(vbext_ct_ResFile),
        KS_ENUM(vbext_ct_VBForm),
        KS_ENUM(vbext_ct_VBMDIForm),
        KS_ENUM(vbext_ct_PropPage),
        KS_ENUM(vbext_ct_UserControl),
        KS_ENUM(vbext_ct_DocObject),
        KS_ENUM(vbext_ct_RelatedDocument),
        KS_ENUM(vbext_ct_ActiveXDesigner),
        KS_ENUM(vbext_ft_Form),
        KS_ENUM(vbext_ft_Module),
        KS_ENUM(vbext_ft_Class),
        KS_ENUM(vbext_ft_Project),
        KS_ENUM(vbext_ft_Exe),
        KS_ENUM(vbext_ft_Frx),
        KS_ENUM(vbext_ft_Res),
        KS_ENUM(vbext_ft_UserControl),
        KS_ENUM(vbext_ft_PropertyPage),
        KS_ENUM(vbext_ft_DocObject),
        KS_ENUM(vbext_ft_Binary),
        KS_ENUM(vbext_ft_GroupProject),
        KS_ENUM(vbext_ft_Designers),
        KS_ENUM(vbext_pk_Proc),
        KS_ENUM(vbext_pk_Let),
        KS_ENUM(vbext_pk_Set),
        KS_ENUM(vbext_pk_Get),
        KS_ENUM(vbext_mt_Method),
        KS_ENUM(vbext_mt_Property),
        KS_ENUM(vbext_mt_Variable),
        KS_ENUM(vbext_mt_Event),
        KS_ENUM(vbext_mt_Const),
        KS_ENUM(vbext_Private),
        KS_ENUM(vbext_Public),
        KS_ENUM(vbext_Friend),
        KS_ENUM(vbext_wt_CodeWindow),
        KS_ENUM(vbext_wt_Designer),
        KS_ENUM(vbext_wt_Browser),
        KS_ENUM(vbext_wt_Immediate),
        KS_ENUM(vbext_wt_ProjectWindow),
        KS_ENUM(vbext_wt_PropertyWindow),
        KS_ENUM(vbext_wt_Find),
        KS_ENUM(vbext_wt_ToolWindow),
        KS_ENUM(vbext_wt_MainWindow),
        KS_ENUM(vbext_cm_AfterStartup),
        KS_ENUM(vbext_cm_Startup),
        KS_ENUM(vbext_cm_External),
        KS_ENUM(vbext_cm_CommandLine),
        KS_ENUM(vbext_dm_HostShutdown),
        KS_ENUM(vbext_dm_UserClosed),
    };
#undef KS_ENUM
    return table;
}

}  // namespace

// Each call returns its own copy of the table.
std::vector<std::pair<std::string, int32_t>> VBE::enumerations() const { return enumerationTable(); }

namespace {

Variant clipboardBytes(const Clipboard& clipboard, const std::string& format) {
    auto bytes = clipboard.data(format);
    // A format the clipboard does not hold reads as Empty, not as an empty array.
    if (!bytes) return Variant();
    automation::VariantArray a;
    std::vector<Variant>& items = a.variants();
    items.reserve(bytes->size());
    // Each char goes through uint8_t, so bytes come out as 0 to 255: a char of -1 becomes 255, not
    // -1.
    for (char c : *bytes) items.emplace_back(static_cast<uint8_t>(c));
    return Variant(std::move(a));
}

void setClipboardBytes(Clipboard& clipboard, const std::string& format, const Variant& value) {
    // Anything other than an array raises a type mismatch, and each element is narrowed through
    // toByte.
    if (!value.isArray()) automation::raise(13, "VBE");
    std::string bytes;
    for (const Variant& item : value.array().values()) bytes.push_back(static_cast<char>(item.toByte()));
    clipboard.setData(format, bytes);
}

}  // namespace

const ClassInfo& VBE::classInfo() const {
    static const ClassInfo info =
        ClassBuilder<VBE>("VBE")
            .objectProperty("ActiveVBProject", &VBE::ActiveVBProject, &VBE::setActiveVBProject)
            .objectProperty("ActiveCodePane", &VBE::ActiveCodePane, &VBE::setActiveCodePane)
            .property("ActiveWindow", &VBE::ActiveWindow)
            .property("MainWindow", &VBE::MainWindow)
            .property("SelectedVBComponent", &VBE::SelectedVBComponent)
            .property("VBProjects", &VBE::VBProjects)
            .property("Windows", &VBE::Windows)
            .property("CodePanes", &VBE::CodePanes)
            .property("CommandBars", &VBE::CommandBars)
            .property("Addins", &VBE::Addins)
            .property("Events", &VBE::Events)
            .property("Version", &VBE::Version)
            .method("SendKeys", &VBE::SendKeys)
            // The clipboard's bytes in a named format, as a Byte array (Empty
            // when it holds none); assigning replaces the clipboard's content.
            .indexedProperty(
                "ClipboardData", [](VBE& v, Args& a) { return clipboardBytes(v.clipboard(), a.get(0).toString()); },
                [](VBE& v, Args& a, const Variant& bytes) {
                    setClipboardBytes(v.clipboard(), a.get(0).toString(), bytes);
                })
            .property("VBE", [](VBE& v) { return obj(selfOf(&v)); })
            .build();
    // The enumeration constants are appended after the members above as read-only properties. Each
    // property captures its own copy of the value.
    static const ClassInfo withEnumerations = [] {
        ClassBuilder<VBE> builder("VBE");
        for (const auto& [name, value] : enumerationTable())
            builder.property(name, [value = value](VBE&) { return Variant(value); });
        ClassInfo all = info;
        for (automation::MemberInfo& m : builder.build().members) all.members.push_back(std::move(m));
        return all;
    }();
    return withEnumerations;
}

}  // namespace ide
