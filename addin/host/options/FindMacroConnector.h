// FindMacroConnector: what Find Macro needs of the add-in object (Connect)
// for its Edit Macro entry. Running the chosen tool is the tool box's part:
// it reads the dialog's answer (FindMacroResult) and runs the tool itself.
#pragma once

#include <string>

class FindMacroConnector {
public:
    virtual ~FindMacroConnector() = default;
    // The tool box's look-up of a tool's file: in the macro folder, else
    // the name as it stands; "" when neither exists.
    virtual std::string ResolveInMacroPath(const std::string& fileName) = 0;
    // The in-process macro editor's Edit with that file.
    virtual void EditInProcess(const std::string& path) = 0;
};
