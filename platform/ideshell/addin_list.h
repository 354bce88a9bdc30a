// The suite's own add-ins as its installer lists them: the add-in list the
// shell writes when a user's list does not exist yet, and the names and
// descriptions the Add-In Manager shows for them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ideshell {

struct SuiteAddIn {
    const char* progId;
    bool loadOnStartup;  // the list's value: 1 loads it when the IDE starts
    const char* name;    // what the Add-In Manager lists
    const char* description;
};

const std::vector<SuiteAddIn>& suiteAddIns();
// nullptr for an add-in that is not one of the suite's.
const SuiteAddIn* suiteAddIn(std::string_view progId);

// Writes the add-in list with the suite's add-ins when the file does not
// exist yet; an existing list, even an empty one, is the user's and stays
// as it is. True when it wrote the list.
bool writeAddInListIfMissing(std::string_view listFile = "vbaddin.ini");

}  // namespace ideshell
