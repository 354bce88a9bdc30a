// Code get and set: the whole code of a component, its declarations
// section, one procedure, one member's declaration, the selected text or
// lines of the active code window, and a find-and-select inside a
// procedure. Texts use CR LF between lines; line and column numbers are the
// code window's (1-based, a selection's end column is the first column
// after it). IDE failures reach the caller as automation errors, except
// where a member says it ignores them.
#pragma once

#include <cstdint>
#include <string>

#include "addin/macro/help/help_host.h"

namespace macrohelp {

class CodeText {
public:
    explicit CodeText(HelpHost& host) : host_(host) {}

    std::string ComponentCode(const ide::ComponentPtr& component);
    void setComponentCode(const ide::ComponentPtr& component, const std::string& value);
    std::string ActiveComponentCode();
    void setActiveComponentCode(const std::string& value);

    // Both ignore IDE errors ("" when the module cannot be taken).
    std::string GeneralDeclarations(const ide::ComponentPtr& component);
    void setGeneralDeclarations(const ide::ComponentPtr& component, const std::string& value);
    std::string ActiveGeneralDeclarations();
    void setActiveGeneralDeclarations(const std::string& value);

    std::string ProcedureCode(const MemberPtr& member, int32_t procKind = 0);
    // Keeps the member's attributes (description, help context, ...).
    void setProcedureCode(const MemberPtr& member, int32_t procKind, const std::string& value);
    std::string ActiveProcedureCode();
    void setActiveProcedureCode(const std::string& value);

    std::string MemberDeclaration(const MemberPtr& member, int32_t memberType = 0);
    void setMemberDeclaration(const MemberPtr& member, int32_t memberType, const std::string& value);
    // memberType receives the procedure kind at the selection.
    std::string ActiveMemberDeclaration(int32_t& memberType);
    void setActiveMemberDeclaration(int32_t& memberType, const std::string& value);

    std::string SelectedCode();
    void setSelectedCode(const std::string& value);
    std::string SelectedLines();
    void setSelectedLines(const std::string& value);

    bool SelectProcedureText(const std::string& text, const std::string& procedureName, int32_t procedureType,
                             const std::string& componentName, int16_t instance = 0, bool patternMatch = false);

private:
    struct Selection {
        std::shared_ptr<ide::CodePane> pane;
        std::shared_ptr<ide::CodeModule> module;
        int sl, sc, el, ec;
    };
    Selection activeSelection();
    void showPane(const ide::ComponentPtr& component, const std::shared_ptr<ide::CodeModule>& module);
    // The lines of the declaration statement of a declaration member.
    int declarationLineCount(const std::shared_ptr<ide::CodeModule>& module, int line);

    HelpHost& host_;
};

// The declaration statement among a procedure's lines, as the formatter
// classifies them: every line of a statement continued with " _", joined
// by CR LF. The last statement when none is a procedure declaration.
std::string procedureDeclaration(const std::string& procedureCode);
// The procedure's lines with its declaration statement replaced.
std::string replaceProcedureDeclaration(const std::string& procedureCode, const std::string& declaration);

}  // namespace macrohelp
