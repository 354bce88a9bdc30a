// A code template: a named piece of source text kept as a ".cdt" file (the
// text's bytes, nothing else), inserted into a component or pasted into a
// code pane. "VBStencils.CCodeTemplate".
#pragma once

#include <string>

#include "VBStencils/template_folder.h"

class CCodeTemplate : public stencils::TemplateItem {
public:
    const automation::ClassInfo& classInfo() const override;

    const std::string& Code() const { return code_; }
    void setCode(std::string code) { code_ = std::move(code); }
    std::string Description() const override { return description_; }
    void setDescription(const std::string& description) override;
    // Shows frmEditCodeTemplate; OK takes its code and description.
    void Edit();
    // Through a private temporary file that the component reads in; every
    // failure is ignored and the file is removed.
    void InsertCode(const automation::Variant& component);
    // Inserts the code above the selection's first line; the IDE's errors
    // reach the caller.
    void PasteCode(const automation::Variant& codePane);
    static bool IsValidDescription(const std::string& description);
    bool LoadTemplate(const std::string& fileName) override;
    bool SaveTemplate(const std::string& fileName) override;

private:
    std::string code_;
    std::string description_;
};
