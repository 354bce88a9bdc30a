// What code get and set and the parse cache need of the macro helper around
// them: the IDE root and a few of its shortcuts, which ksMacroHelp answers.
#pragma once

#include <cstdint>
#include <memory>

#include "automation/collection.h"
#include "ide/model.h"

namespace macrohelp {

using MemberPtr = std::shared_ptr<ide::Member>;

class HelpHost {
public:
    virtual ~HelpHost() = default;
    // The IDE root; raises 91 when none was set.
    virtual ide::VBEPtr root() = 0;
    virtual automation::CollectionPtr MemberInformation(const MemberPtr& member) = 0;
    virtual void setMemberInformation(const MemberPtr& member, const automation::CollectionPtr& info) = 0;
    virtual int32_t CodeModuleLocation(const MemberPtr& member, int32_t memberType) = 0;
    virtual bool HasOpenCodePane(const ide::ComponentPtr& component) = 0;
    virtual void ActivateCodePane(const ide::CodePanePtr& pane) = 0;
    // Writes the procedure kind at the selection; nullptr in the declarations.
    virtual MemberPtr ActiveMember(int32_t& memberType) = 0;
    virtual int32_t ActiveProcedureType() = 0;
};

// The code module a member belongs to (the parent of its collection);
// raises 91 for a member that is nothing.
std::shared_ptr<ide::CodeModule> moduleOf(const MemberPtr& member);
// Methods and properties are procedures; every other kind is a declaration.
bool isProcedureMember(const ide::Member& member);

}  // namespace macrohelp
