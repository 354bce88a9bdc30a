// ksMacroEditor: the registry of the language extensions that macros add
// ("Extends the macro language objects"). It keeps every extension in both
// macro engines at once: the in-process editor, and the out-of-process
// editor while one is attached and the setting "Run out of process" is on.
// Both engines are reached by name (AddExtension, RemoveExtension), and
// every error of either is ignored: an engine that is missing or refuses a
// call leaves the other engine and the registry updated all the same.
//
// The names the add-in itself gives the engines at start-up ("Status.",
// "+VBIDE.", "=") do not pass through here; only what macros add does.
// Creatable as "VBHalvornex5.ksMacroEditor" once registerMacroHelpClasses()
// has run; the one the add-in wires is ksMacroHelp.MacroEditor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "automation/object.h"

class ksMacroEditor : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;  // AddExtension, RemoveExtension

    // Adding a name that is already there replaces its object in both
    // engines and moves the name to the end of the order.
    void AddExtension(const std::string& name, const automation::ObjectPtr& item);
    // A name that is not there only reaches the engines.
    void RemoveExtension(const std::string& name);

    // Inside the add-in only.
    const automation::ObjectPtr& InProcEditor() const { return inProc_; }
    void setInProcEditor(automation::ObjectPtr editor) { inProc_ = std::move(editor); }
    const automation::ObjectPtr& OutProcEngine() const { return outProc_; }
    void setOutProcEngine(automation::ObjectPtr engine) { outProc_ = std::move(engine); }
    // Takes every registered extension out of both engines and puts it back
    // in name order, whatever the setting says: for an out-of-process
    // editor that was just (re)created.
    void ReRegisterAll();

    // The registered names in order, and the object of one (null when the
    // name is not registered).
    std::vector<std::string> ExtensionNames() const;
    automation::ObjectPtr ExtensionObject(const std::string& name) const;

private:
    struct Extension {
        std::string name;
        automation::ObjectPtr object;
    };
    void forget(const std::string& name);

    automation::ObjectPtr inProc_;
    automation::ObjectPtr outProc_;
    std::vector<Extension> extensions_;
};

using ksMacroEditorPtr = std::shared_ptr<ksMacroEditor>;
