// The macro helper as the facility uses it: its creation and the internal
// setters through which the add-in hands it the IDE, the command arguments
// of a run and the IDE event being dispatched. Every function takes a null
// helper as "no helper" and does nothing then.
#pragma once

#include <string>

#include "automation/collection.h"
#include "automation/object.h"

namespace helper {

// A new macro helper holding the IDE root object, or null when none can be made.
automation::ObjectPtr Create(const automation::ObjectPtr& vbe);
// Lets go of the IDE.
void Release(const automation::ObjectPtr& helper);
// The helper's list of language extensions (ksMacroEditor), or null.
automation::ObjectPtr ExtensionList(const automation::ObjectPtr& helper);
void SetInProcEditor(const automation::ObjectPtr& helper, const automation::ObjectPtr& editor);
void SetOutProcEngine(const automation::ObjectPtr& helper, const automation::ObjectPtr& engine);
void ReRegisterAll(const automation::ObjectPtr& helper);
void SetCommandArgs(const automation::ObjectPtr& helper, const automation::CollectionPtr& args);
// CurrentEvent and EventArgs for the macros the event runs.
// Returns the collection macros see as EventArgs, from which a request
// event's answer is read back.
automation::CollectionPtr PublishEvent(const automation::ObjectPtr& helper, const std::string& name,
                                       const automation::CollectionPtr& args);

}  // namespace helper
