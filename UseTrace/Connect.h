// Connect ("UseTrace.Connect"): the where-used browser's add-in object.
// Every connection writes the add-in's list entry with 0 (listed, not
// loaded at start-up), takes the main add-in's macro helper by name and
// shows the browser window, which traces the current selection when it
// loads. Other add-ins (the tool box's "Where Used" tool) reach Show and
// Hide on the object it publishes. Disconnection unloads the window and
// lets go of the helper and the last parse. By name, macros reach only the
// public interface (VBInstance, Hide, Show); the IDE connects and
// disconnects the add-in through its connection interface. A connection at
// the IDE's start-up shows the window without a message: the main add-in
// may not have its macro helper yet, and a trace takes it when it needs it.
#pragma once

#include <QPointer>

#include <memory>

#include "UseTrace/frmAddIn.h"
#include "automation/object.h"
#include "ide/environment.h"
#include "ide/model.h"

namespace usetrace {

class Connect : public automation::Object, public ide::IDTExtensibility {
public:
    Connect();
    ~Connect() override;
    const automation::ClassInfo& classInfo() const override;

    // _Connect.
    const ide::VBEPtr& VBInstance() const { return vbInstance_; }
    void setVBInstance(ide::VBEPtr root) { vbInstance_ = std::move(root); }
    // Errors in both are ignored.
    void Hide();
    void Show();

    // IDTExtensibility. A failure to reach the main add-in's macro helper
    // is shown as a message (none at start-up); the connection itself
    // succeeds.
    void OnConnection(const ide::VBEPtr& application, int connectMode, const automation::ObjectPtr& addInInst) override;
    void OnDisconnection(int removeMode) override;
    void OnStartupComplete() override {}
    void OnAddInsUpdate() override {}

    // The browser window; null before the first Show or Hide.
    frmAddIn* window() const { return window_.data(); }

private:
    frmAddIn& form();
    // A quiet load traces without messages.
    void show(bool quietLoad);
    ide::VBEPtr vbInstance_;
    // The IDE's main window owns it once shown, and may end it first.
    QPointer<frmAddIn> window_;
};

}  // namespace usetrace
