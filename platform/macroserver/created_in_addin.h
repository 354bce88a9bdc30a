// Classes whose objects live in the add-in's process even when a macro of
// the out-of-process editor creates them: the template library works on
// the IDE's designers and clipboard, which only the add-in's process has.
// In the editor, CreateObject of such a ProgID asks the add-in over the
// pipe and hands back a proxy of the object made there.
#pragma once

#include <memory>
#include <string>

#include "automation/object.h"

namespace macroserver {

class Channel;

// The ProgID prefixes the add-in creates for the editor.
bool createdInAddIn(const std::string& progId);

// The add-in's end of the pipe: the object the editor reaches as handle 0.
// Its one member CreateObject(ProgID) creates such a class through the
// add-in's registry and refuses (429) any other ProgID.
automation::ObjectPtr makeAddInRoot();

// The editor's end: CreateObject of such a ProgID goes to the add-in.
void createInAddIn(const std::shared_ptr<Channel>& channel);

}  // namespace macroserver
