// The macro helper's members for code get and set, Smart Save and parse
// access, as macros reach them by name. A class that offers them implements
// CodeHelpParts and puts the members into its table with
// insertCodeHelpMembers, which places each at its slot of the helper's
// interface order.
#pragma once

#include <string>
#include <vector>

#include "automation/object.h"
#include "addin/macro/help/code_text.h"
#include "addin/macro/help/parse_cache.h"
#include "addin/macro/help/smart_save.h"

namespace macrohelp {

class CodeHelpParts {
public:
    virtual ~CodeHelpParts() = default;
    virtual HelpHost& helpHost() = 0;
    virtual CodeText& codeText() = 0;
    virtual SmartSave& smartSave() = 0;
    virtual ParseAccess& parseAccess() = 0;
    // The helper's global collection (created on first use).
    virtual automation::CollectionPtr globalCollection() = 0;
    // The outcome of the last parse request.
    virtual int16_t parserError() = 0;
    virtual std::string parserErrorDescription() = 0;
};

// The helper's whole interface, in order: every member name once, a
// property's let/set and get sharing one place.
const std::vector<std::string>& helperInterfaceOrder();

// These members, in interface order; each reaches its object through
// dynamic_cast<CodeHelpParts&>.
std::vector<automation::MemberInfo> codeHelpMembers();

// Adds the members to `info` before the first member that comes later in
// the interface order (a member already there under the same name is
// replaced).
void insertCodeHelpMembers(automation::ClassInfo& info);

}  // namespace macrohelp
