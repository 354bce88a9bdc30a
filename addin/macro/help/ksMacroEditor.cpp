/*
 * Keeps an ordered list of named extension objects and mirrors each change into two macro engines,
 * one in-process and one out-of-process, by calling their AddExtension and RemoveExtension methods
 * by name. Engine calls go through tell, which skips a null engine and swallows its errors, so the
 * list is updated whatever the engines do. Names are matched without regard to letter case, and
 * forget keeps at most one entry per name. The out-of-process engine is called only while
 * Settings::RunOutOfProcess() is true, except in ReRegisterAll.
 */
#include "addin/macro/help/ksMacroEditor.h"

#include <algorithm>
#include <exception>

#include "common/vbhsettings/Settings.h"
#include "automation/error.h"
#include "vbrt/textcase.h"

using automation::Args;
using automation::ObjectPtr;
using automation::Variant;

namespace {

// One call into an engine; a missing engine or any error it raises is
// skipped so that the next step still runs.
void tell(const ObjectPtr& engine, const char* member, Args args) {
    if (!engine) return;
    automation::ignoringErrors([&] { engine->invoke(member, automation::CallKind::Method, args); });
}

void addTo(const ObjectPtr& engine, const std::string& name, const ObjectPtr& item) {
    tell(engine, "AddExtension", Args{Variant(name), Variant(item)});
}

void removeFrom(const ObjectPtr& engine, const std::string& name) {
    tell(engine, "RemoveExtension", Args{Variant(name)});
}

// The setting is read on each call, so a change takes effect at the next add or remove.
bool outOfProcessOn() { return Settings::RunOutOfProcess(); }

}  // namespace

void ksMacroEditor::forget(const std::string& name) {
    // Removes every entry whose name equals this one ignoring case; when none does, nothing
    // changes.
    std::erase_if(extensions_, [&](const Extension& e) { return vbrt::equalsNoCase(e.name, name); });
}

void ksMacroEditor::AddExtension(const std::string& name, const ObjectPtr& item) {
    // Each engine gets RemoveExtension before AddExtension, so a name it already holds is taken
    // out before the new object goes in.
    removeFrom(inProc_, name);
    addTo(inProc_, name, item);
    if (outOfProcessOn()) {
        removeFrom(outProc_, name);
        addTo(outProc_, name, item);
    }
    // Example: with Foo and Bar registered, AddExtension("foo", x) leaves Bar, then foo with x;
    // the stored name takes the new spelling.
    forget(name);
    extensions_.push_back({name, item});
}

void ksMacroEditor::RemoveExtension(const std::string& name) {
    removeFrom(inProc_, name);
    if (outOfProcessOn()) removeFrom(outProc_, name);
    forget(name);
}

void ksMacroEditor::ReRegisterAll() {
    // A copy: an engine called by name may call back into the registry.
    const std::vector<Extension> all = extensions_;
    // Both engines are called here whatever the setting says, and every removal finishes before
    // the first add.
    for (const Extension& e : all) {
        removeFrom(inProc_, e.name);
        removeFrom(outProc_, e.name);
    }
    // The adds follow list order, oldest registration first.
    for (const Extension& e : all) {
        addTo(inProc_, e.name, e.object);
        addTo(outProc_, e.name, e.object);
    }
}

std::vector<std::string> ksMacroEditor::ExtensionNames() const {
    std::vector<std::string> names;
    // Names come out in the spelling they were last added with.
    for (const Extension& e : extensions_) names.push_back(e.name);
    return names;
}

ObjectPtr ksMacroEditor::ExtensionObject(const std::string& name) const {
    // At most one entry can match, because AddExtension forgets a name before appending it.
    auto it = std::find_if(extensions_.begin(), extensions_.end(),
                           [&](const Extension& e) { return vbrt::equalsNoCase(e.name, name); });
    return it == extensions_.end() ? nullptr : it->object;
}

const automation::ClassInfo& ksMacroEditor::classInfo() const {
    // The table is built once, on the first call. Argument 0 is read as text and argument 1 as an
    // object, and both members return an empty Variant.
    static const automation::ClassInfo info = automation::ClassBuilder<ksMacroEditor>("ksMacroEditor")
                                                  .method("AddExtension",
                                                          [](ksMacroEditor& e, Args& a) {
                                                              e.AddExtension(a.get(0).toString(), a.get(1).toObject());
                                                              return Variant();
                                                          })
                                                  .method("RemoveExtension",
                                                          [](ksMacroEditor& e, Args& a) {
                                                              e.RemoveExtension(a.get(0).toString());
                                                              return Variant();
                                                          })
                                                  .build();
    return info;
}
