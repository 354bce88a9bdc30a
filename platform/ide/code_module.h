// Code modules, their members and code panes. Line numbers are the code
// window's: the file's header and attribute lines are not counted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "automation/object.h"
#include "ide/code_map.h"
#include "ide/find.h"

namespace ide {

class VBE;
class VBComponent;
class CodeModule;
class CodePane;
class Members;
class Window;

// One member of a module. Its attributes live in the module's hidden
// "Attribute Name.VB_..." lines: reading one reads them, writing one writes
// them (and marks the component changed).
class Member : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    const std::string& Name() const { return name_; }
    MemberType Type() const { return type_; }
    Scope scope() const { return scope_; }
    bool isStatic() const { return static_; }
    int CodeLocation() const { return codeLocation_; }
    // The collection the member came from; once that is gone (a member
    // held on its own), a fresh one of the same module, so that
    // Collection.Parent still reaches the module.
    std::shared_ptr<ide::Members> Collection() const;

    std::string Description() const;
    void setDescription(const std::string& v);
    int32_t HelpContextID() const;
    void setHelpContextID(int32_t v);
    int32_t StandardMethod() const;
    void setStandardMethod(int32_t v);
    std::string Category() const;
    void setCategory(const std::string& v);
    std::string PropertyPage() const;
    void setPropertyPage(const std::string& v);
    // The member-flag attributes.
    bool flag(int32_t bit) const;
    void setFlag(int32_t bit, bool on);

private:
    friend class Members;
    friend class CodeModule;
    std::string name_;
    MemberType type_ = vbext_mt_Method;
    Scope scope_ = vbext_Public;
    bool static_ = false;
    int codeLocation_ = 0;
    std::weak_ptr<ide::CodeModule> module_;
    std::weak_ptr<ide::Members> collection_;
    std::shared_ptr<ide::CodeModule> module() const;
};

// Member flags as the attribute VB_MemberFlags stores them.
enum MemberFlag : int32_t {
    kFlagBindable = 0x4,
    kFlagRequestEdit = 0x8,
    kFlagDisplayBind = 0x10,
    kFlagDefaultBind = 0x20,
    kFlagHidden = 0x40,
    kFlagUIDefault = 0x200,
    kFlagNonBrowsable = 0x400
};

class Members : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    int Count() const { return static_cast<int>(items_.size()); }
    // By 1-based position or by name (without case); raises 9 when absent.
    std::shared_ptr<Member> Item(const automation::Variant& index) const;
    std::shared_ptr<ide::CodeModule> Parent() const { return module_; }
    const std::vector<std::shared_ptr<Member>>& items() const { return items_; }

private:
    friend class CodeModule;
    std::shared_ptr<ide::CodeModule> module_;
    std::vector<std::shared_ptr<Member>> items_;
};

class CodeModule : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    std::shared_ptr<VBComponent> Parent() const;
    std::shared_ptr<ide::CodePane> CodePane();
    // nullptr when no code window was opened.
    std::shared_ptr<ide::CodePane> openPane() const { return pane_; }

    int CountOfLines() const;
    int CountOfDeclarationLines() const;
    std::string Lines(int startLine, int count) const;
    void InsertLines(int line, const std::string& text);
    void DeleteLines(int startLine, int count = 1);
    void ReplaceLine(int line, const std::string& text);
    void AddFromString(const std::string& text);
    void AddFromFile(const std::string& fileName);
    std::string ProcOfLine(int line, ProcKind& kind) const;
    int ProcStartLine(const std::string& name, ProcKind kind) const;
    int ProcBodyLine(const std::string& name, ProcKind kind) const;
    int ProcCountLines(const std::string& name, ProcKind kind) const;
    bool Find(const std::string& target, FindRange& range, const FindOptions& options) const;
    std::shared_ptr<ide::Members> Members();

    const CodeMap& map() const;
    // Hidden attribute lines of a member, for Member.
    std::string attribute(const std::string& member, const std::string& attr) const;
    void setAttribute(const std::string& member, const std::string& attr, const std::string& value);

private:
    friend class VBComponent;
    void edited();
    // The member attribute lines that follow lines about to be deleted wait
    // in the source for their member's declaration to stand again.
    void detachMemberAttributes(int startLine, int count);
    void checkLine(int line, int upper) const;
    const ProcInfo& proc(const std::string& name, ProcKind kind) const;
    std::vector<CodeLine>& lines() const;
    std::weak_ptr<VBComponent> component_;
    mutable CodeMap map_;
    mutable bool mapValid_ = false;
    std::shared_ptr<ide::CodePane> pane_;
};

class CodePane : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    std::shared_ptr<ide::CodeModule> CodeModule() const { return module_.lock(); }
    std::shared_ptr<ide::Window> Window() const { return window_; }
    // The line last put at the top, kept through edits; while the module
    // is shorter (its text deleted before the new is inserted) its last
    // line.
    int TopLine() const;
    void setTopLine(int line);
    int CountOfVisibleLines() const { return visibleLines_; }
    void setCountOfVisibleLines(int n) { visibleLines_ = n < 1 ? 1 : n; }
    void GetSelection(int& startLine, int& startColumn, int& endLine, int& endColumn) const;
    void SetSelection(int startLine, int startColumn, int endLine, int endColumn);
    // Makes the window visible and the pane the active one.
    void Show();
    std::shared_ptr<VBE> vbe() const;

private:
    friend class CodeModule;
    int lastLine() const;
    std::weak_ptr<ide::CodeModule> module_;
    std::shared_ptr<ide::Window> window_;
    int topLine_ = 1, visibleLines_ = 40;
    int sl_ = 1, sc_ = 1, el_ = 1, ec_ = 1;
};

class CodePanes : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    int Count() const;
    std::shared_ptr<ide::CodePane> Item(const automation::Variant& index) const;
    std::vector<std::shared_ptr<ide::CodePane>> items() const;
    std::weak_ptr<VBE> vbe;
};

}  // namespace ide
