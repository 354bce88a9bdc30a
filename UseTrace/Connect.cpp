#include "UseTrace/Connect.h"

#include "UseTrace/AddInMain.h"
#include "automation/error.h"
#include "automation/registry.h"
#include "UseTrace/frmAddIn.h"
#include "UseTrace/register_usetrace.h"

namespace usetrace {

using automation::Args;
using automation::Variant;

Connect::Connect() = default;
Connect::~Connect() { delete window_.data(); }

frmAddIn& Connect::form() {
    if (!window_) window_ = new frmAddIn();
    return *window_;
}

void Connect::Show() { show(false); }

void Connect::show(bool quietLoad) {
    automation::ignoringErrors([&] {
        frmAddIn& w = form();
        w.VBInstance = vbInstance_;
        w.ConnectObject = std::static_pointer_cast<Connect>(shared_from_this());
        w.showLoaded(quietLoad);
    });
}

void Connect::Hide() {
    automation::ignoringErrors([&] { form().hide(); });
}

void Connect::OnConnection(const ide::VBEPtr& application, int connectMode, const automation::ObjectPtr& addInInst) {
    automation::ignoringErrors([&] {
        if (auto addIn = std::dynamic_pointer_cast<ide::AddIn>(addInInst)) addIn->setObject(shared_from_this());
    });
    AddInMain::AddToAddinIni(0);
    vbInstance_ = application;
    if (connectMode == ide::vbext_cm_Startup) {
        // The main add-in makes its macro helper when the IDE's start-up is
        // complete: until then a trace has nothing to ask, and a message
        // would stand in front of the IDE as it starts.
        automation::ignoringErrors([&] { AddInMain::ReachMacroHelp(vbInstance_); });
        show(true);
        return;
    }
    try {
        if (!vbInstance_) automation::raise(91, kLibraryTitle);
        AddInMain::ReachMacroHelp(vbInstance_);
        Show();
    } catch (const automation::Error& e) {
        if (vbInstance_) vbInstance_->prompter().message(e.description(), kLibraryTitle, 0);
    } catch (const std::exception& e) {
        if (vbInstance_) vbInstance_->prompter().message(e.what(), kLibraryTitle, 0);
    }
}

void Connect::OnDisconnection(int) {
    automation::ignoringErrors([&] {
        if (window_) window_->unload(vbAppWindows);
    });
    delete window_.data();
    // The main add-in's helper and the last parse go with the connection:
    // held on, they would keep the IDE's root alive past its end.
    AddInMain::MacroHelp.reset();
    AddInMain::Parser.reset();
}

const automation::ClassInfo& Connect::classInfo() const {
    using T = Connect;
    static const automation::ClassInfo info =
        automation::ClassBuilder<T>("Connect")
            .objectProperty(
                "VBInstance", [](T& c) { return Variant(automation::ObjectPtr(c.VBInstance())); },
                [](T& c, const Variant& v) {
                    auto root = std::dynamic_pointer_cast<ide::VBE>(v.toObject());
                    if (!root && !v.isNothing()) automation::raise(13, kLibraryTitle);
                    c.setVBInstance(root);
                })
            .method("Hide", &T::Hide)
            .method("Show", &T::Show)
            .build();
    return info;
}

}  // namespace usetrace

void registerUseTraceClasses() {
    automation::Registry::instance().registerClass(usetrace::kProgId,
                                                   [] { return std::make_shared<usetrace::Connect>(); });
}
