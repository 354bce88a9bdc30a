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
Connect::~Connect() = default;

frmAddIn& Connect::form() {
    if (!window_) window_ = std::make_unique<frmAddIn>();
    return *window_;
}

void Connect::Show() {
    automation::ignoringErrors([&] {
        frmAddIn& w = form();
        w.VBInstance = vbInstance_;
        w.ConnectObject = std::static_pointer_cast<Connect>(shared_from_this());
        w.showLoaded();
    });
}

void Connect::Hide() {
    automation::ignoringErrors([&] { form().hide(); });
}

void Connect::OnConnection(const Variant& application, int, const automation::ObjectPtr& addInInst) {
    automation::ignoringErrors([&] {
        if (auto addIn = std::dynamic_pointer_cast<ide::AddIn>(addInInst)) addIn->setObject(shared_from_this());
    });
    AddInMain::AddToAddinIni(0);
    try {
        vbInstance_ = std::dynamic_pointer_cast<ide::VBE>(application.toObject());
        if (!vbInstance_) automation::raise(13, kLibraryTitle);
        const Variant mainAddIn(vbInstance_->Addins()->Item(Variant(kMainAddInProgId))->Object());
        AddInMain::MacroHelp = byName(mainAddIn, "MacroHelp").toObject();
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
    window_.reset();
    // The main add-in's helper and the last parse go with the connection:
    // held on, they would keep the IDE's root alive past its end.
    AddInMain::MacroHelp.reset();
    AddInMain::Parser.reset();
}

const automation::ClassInfo& Connect::classInfo() const {
    using T = Connect;
    static const automation::ClassInfo info =
        automation::ClassBuilder<T>("Connect")
            .objectProperty("VBInstance", [](T& c) { return Variant(automation::ObjectPtr(c.VBInstance())); },
                            [](T& c, const Variant& v) {
                                auto root = std::dynamic_pointer_cast<ide::VBE>(v.toObject());
                                if (!root && !v.isNothing()) automation::raise(13, kLibraryTitle);
                                c.setVBInstance(root);
                            })
            .method("Hide", [](T& c, Args&) { c.Hide(); return Variant(); })
            .method("Show", [](T& c, Args&) { c.Show(); return Variant(); })
            .method("OnConnection",
                    [](T& c, Args& a) {
                        c.OnConnection(a.get(0), a.opt(1, Variant(int32_t(0))).toLong(),
                                       a.has(2) ? a.get(2).toObject() : nullptr);
                        return Variant();
                    })
            .method("OnDisconnection",
                    [](T& c, Args& a) {
                        c.OnDisconnection(a.opt(0, Variant(int32_t(0))).toLong());
                        return Variant();
                    })
            .method("OnStartupComplete", [](T& c, Args&) { c.OnStartupComplete(); return Variant(); })
            .method("OnAddInsUpdate", [](T& c, Args&) { c.OnAddInsUpdate(); return Variant(); })
            .build();
    return info;
}

}  // namespace usetrace

void registerUseTraceClasses() {
    automation::Registry::instance().registerClass(usetrace::kProgId, [] { return std::make_shared<usetrace::Connect>(); });
}
