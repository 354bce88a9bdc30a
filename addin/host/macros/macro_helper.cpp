#include "macro_helper.h"

#include "VBEventTable.h"
#include "ide/model.h"

#ifdef KS_HAVE_MACRO_HELP
#include "ksMacroEditor.h"
#include "ksMacroHelp.h"
#endif

namespace helper {

#ifdef KS_HAVE_MACRO_HELP

namespace {
std::shared_ptr<ksMacroHelp> as(const automation::ObjectPtr& helper) {
    return std::dynamic_pointer_cast<ksMacroHelp>(helper);
}
std::shared_ptr<ksMacroEditor> listOf(const automation::ObjectPtr& helper) {
    auto h = as(helper);
    return h ? h->MacroEditor() : nullptr;
}
}  // namespace

automation::ObjectPtr Create(const automation::ObjectPtr& vbe) {
    auto h = std::make_shared<ksMacroHelp>();
    h->SetVBInst(std::dynamic_pointer_cast<ide::VBE>(vbe));
    return h;
}

void Release(const automation::ObjectPtr& helper) {
    if (auto h = as(helper)) h->SetVBInst(nullptr);
}

automation::ObjectPtr ExtensionList(const automation::ObjectPtr& helper) { return listOf(helper); }

void SetInProcEditor(const automation::ObjectPtr& helper, const automation::ObjectPtr& editor) {
    if (auto list = listOf(helper)) list->setInProcEditor(editor);
}

void SetOutProcEngine(const automation::ObjectPtr& helper, const automation::ObjectPtr& engine) {
    if (auto list = listOf(helper)) list->setOutProcEngine(engine);
}

void ReRegisterAll(const automation::ObjectPtr& helper) {
    if (auto list = listOf(helper)) list->ReRegisterAll();
}

void SetCommandArgs(const automation::ObjectPtr& helper, const automation::CollectionPtr& args) {
    if (auto h = as(helper)) h->SetCommandArgs(args);
}

automation::CollectionPtr PublishEvent(const automation::ObjectPtr& helper, const std::string& name,
                                       const automation::CollectionPtr& args) {
    auto h = as(helper);
    if (!h) return args;
    h->setCurrentEvent(name);
    h->ClearEventArgs();
    // The collection keeps its keys without their case: the event's own
    // table gives them back as macros expect to read them.
    if (const VBEventBit::Event* event = VBEventBit::byName(name); event && args)
        for (std::string_view key : event->argumentKeys)
            if (std::optional<automation::Variant> value = args->find(std::string(key)))
                h->AddEventArg(*value, automation::Variant(std::string(key)));
    return h->EventArgs();
}

#else

// This build has no macro helper: macros run without "=".
automation::ObjectPtr Create(const automation::ObjectPtr&) { return nullptr; }
void Release(const automation::ObjectPtr&) {}
automation::ObjectPtr ExtensionList(const automation::ObjectPtr&) { return nullptr; }
void SetInProcEditor(const automation::ObjectPtr&, const automation::ObjectPtr&) {}
void SetOutProcEngine(const automation::ObjectPtr&, const automation::ObjectPtr&) {}
void ReRegisterAll(const automation::ObjectPtr&) {}
void SetCommandArgs(const automation::ObjectPtr&, const automation::CollectionPtr&) {}
automation::CollectionPtr PublishEvent(const automation::ObjectPtr&, const std::string&,
                                       const automation::CollectionPtr& args) {
    return args;
}

#endif

}  // namespace helper
