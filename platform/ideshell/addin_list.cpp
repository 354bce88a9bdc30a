/*
 * Keeps a fixed table of the suite's add-ins and uses it two ways: to look one up by ProgID,
 * ignoring case, and to seed a new add-in list file with one "Add-Ins32" entry per add-in.
 */
#include "ideshell/addin_list.h"

#include "vbfs/winpath.h"
#include "vbprofile/private_profile.h"
#include "vbrt/textcase.h"

namespace ideshell {

const std::vector<SuiteAddIn>& suiteAddIns() {
    // Built on the first call. The reference and the pointers that suiteAddIn returns stay valid
    // for the rest of the program.
    static const std::vector<SuiteAddIn> list = {
        {"VBHalvornex5.Connect", true, "VB Halvornex",
         "The tool box, the status and message windows, Options, Find Macro and the macro editor, with the "
         "macros that run on IDE events."},
        {"UseTrace.Connect", false, "Where Used Browser",
         "Lists every use of the identifier under the cursor and goes to the line of a use or of its "
         "declaration. Started by a tool of the tool box."},
    };
    return list;
}

const SuiteAddIn* suiteAddIn(std::string_view progId) {
    for (const SuiteAddIn& a : suiteAddIns())
        if (vbrt::equalsNoCase(a.progId, progId)) return &a;
    return nullptr;
}

bool writeAddInListIfMissing(std::string_view listFile) {
    if (profile::privateProfileExists(listFile)) return false;
    bool written = false;
    for (const SuiteAddIn& a : suiteAddIns())
        written =
            profile::WritePrivateProfileString("Add-Ins32", a.progId, a.loadOnStartup ? "1" : "0", listFile) || written;
    return written;
}

}  // namespace ideshell
