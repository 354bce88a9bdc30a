// MacroFacility: what Connect needs of the macro language. The in-process
// macro editor and the out-of-process editor (its two MacroEngines), the
// macro helper with its language extensions and the start-up macro all live
// behind it, so that the add-in connects, shows its windows and dispatches
// IDE events whether or not a macro engine is installed. Connect owns one for the whole connection, or
// none: then every macro request is answered by a message that says so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "automation/collection.h"
#include "automation/object.h"
#include "addin/host/vbhtoolbox/macro_engine.h"

class Connect;

class MacroFacility {
public:
    virtual ~MacroFacility() = default;

    // --- Start-up, in the order Connect calls them.
    // Creates the hidden in-process editor and the macro helper, and hands
    // the helper the IDE root object.
    virtual void Start(Connect& connect, const automation::ObjectPtr& vbe) = 0;
    // Makes the status document, the IDE root object and the macro helper
    // known to macros ("Status.", "+VBIDE.", "=").
    virtual void AddExtensions(const automation::ObjectPtr& statusDocument, const automation::ObjectPtr& vbe) = 0;
    // Has the start-up macro run once, after start-up has returned to the
    // event loop.
    virtual void ScheduleAutoexec() = 0;

    // --- Shut-down, in the order Connect calls them.
    virtual void DestroyEditor() = 0;  // unloads the in-process editor
    virtual void ReleaseHelper() = 0;  // the helper lets go of the IDE

    // The macro helper that macros see as "=", or null.
    virtual automation::ObjectPtr MacroHelp() const = 0;

    // --- IDE events: the helper's CurrentEvent and EventArgs. Returns the
    // collection that macros see as EventArgs for this event; Connect keeps
    // it and reads a request event's answer back from it.
    virtual automation::CollectionPtr PublishEvent(const std::string& macroName,
                                                   const automation::CollectionPtr& eventArgs) = 0;

    // --- The two engines: the in-process editor and the out-of-process
    // editor program (started by its engine's Start). Never null.
    virtual MacroEnginePtr Engine(MacroEngine::Kind kind) const = 0;
    // While on, a run out of process returns only once it has ended, the
    // event loop turning meanwhile: a request event's answer is read after
    // its macro, as in process.
    virtual void WaitForRunsToEnd(bool on) = 0;

    // How many macro runs, in and out of process, have ended with an error.
    virtual int FailedRuns() const { return 0; }
};

// The facility that the next Connect created takes (the program that links
// a macro engine installs its maker here); null leaves Connect without one.
using MacroFacilityFactory = std::function<std::unique_ptr<MacroFacility>()>;
void setMacroFacilityFactory(MacroFacilityFactory factory);
