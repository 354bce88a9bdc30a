// The IDE's extensibility model: the root `VBE` with its projects,
// components, code modules, members and code panes. Every object is an
// automation::Object reachable by the member names and argument orders of
// VB5's model; C++ callers use the same operations as methods. Designers and
// controls are in designer.h, windows/command bars/add-ins/event sources in
// environment.h.
//
// Ownership: the root owns its projects, a project its components; children
// keep a weak pointer to their parent. An object handed out stays valid while
// held; calls on a component or project that was removed raise error 440
// with a clear description.
//
// Every change the IDE announces raises its event once, after the change;
// request events (RequestWriteFile, RequestChangeFileName, DoGetNewFileName)
// come before it, and a Cancel set by a handler stops the change.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "automation/collection.h"
#include "automation/error.h"
#include "automation/object.h"
#include "ide/code_map.h"
#include "ide/services.h"
#include "ide/source_text.h"

namespace ide {

class VBE;
class VBProject;
class VBProjects;
class VBComponent;
class VBComponents;
class CodeModule;
class CodePane;
class CodePanes;
class VBForm;
class Window;
class Windows;
class CommandBars;
class Addins;
class Events;
class References;
class Reference;

using VBEPtr = std::shared_ptr<VBE>;
using ProjectPtr = std::shared_ptr<VBProject>;
using ComponentPtr = std::shared_ptr<VBComponent>;
using CodeModulePtr = std::shared_ptr<ide::CodeModule>;
using CodePanePtr = std::shared_ptr<ide::CodePane>;
using WindowPtr = std::shared_ptr<ide::Window>;

// vbext_ComponentType
enum ComponentType {
    vbext_ct_StdModule = 1,
    vbext_ct_ClassModule = 2,
    vbext_ct_MSForm = 3,
    vbext_ct_ResFile = 4,
    vbext_ct_VBForm = 5,
    vbext_ct_VBMDIForm = 6,
    vbext_ct_PropPage = 7,
    vbext_ct_UserControl = 8,
    vbext_ct_DocObject = 9,
    vbext_ct_RelatedDocument = 10,
    vbext_ct_ActiveXDesigner = 11
};
// vbext_FileType
enum FileType {
    vbext_ft_Form = 0,
    vbext_ft_Module = 1,
    vbext_ft_Class = 2,
    vbext_ft_Project = 3,
    vbext_ft_Exe = 4,
    vbext_ft_Frx = 5,
    vbext_ft_Res = 6,
    vbext_ft_UserControl = 7,
    vbext_ft_PropertyPage = 8,
    vbext_ft_DocObject = 9,
    vbext_ft_Binary = 10,
    vbext_ft_GroupProject = 11,
    vbext_ft_Designers = 12
};
FileType fileTypeOf(ComponentType type);

// A name VB gives a component or a project: a letter first, then letters,
// digits and "_", at most 40 characters, each letter one Windows-1252 holds
// (the project file and `Attribute VB_Name` are Windows-1252 text). A
// character Windows-1252 lacks, carried as its UTF-8 bytes (vbfs/native_path.h),
// is no such letter. Any other name is refused with 380, "Invalid property value".
bool isValidName(std::string_view name);

// This object as its own class (every model object is made by make_shared).
template <class T>
std::shared_ptr<T> selfOf(const T* p) {
    return std::static_pointer_cast<T>(const_cast<T*>(p)->shared_from_this());
}

// Raised by calls on removed objects.
inline constexpr int32_t kErrRemoved = 440;

// What the shell redraws after a change.
struct Change {
    enum Kind {
        Projects,
        Components,
        SelectedComponent,
        Code,
        Selection,
        Designer,
        Windows,
        CommandBars,
        Addins,
        RunMode,
        ActivePane,
        // A window was given the focus (SetFocus, Show): the shell moves
        // the keyboard there.
        Focus
    };
    Kind kind;
    automation::ObjectPtr object;  // the project, component, pane, ... concerned
};

class VBComponent : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;

    std::string Name() const;
    void setName(const std::string& name);
    ComponentType Type() const { return type_; }
    CodeModulePtr CodeModule();
    // nullptr for a component without a designer.
    std::shared_ptr<VBForm> Designer();
    WindowPtr DesignerWindow();
    void Activate();
    // 1-based; the main file first, then the binary companion when there is one.
    std::string FileNames(int index) const;
    int FileCount() const;
    bool IsDirty() const;
    void setIsDirty(bool dirty);
    void SaveAs(const std::string& fileName);
    void InsertFile(const std::string& fileName);
    void Reload();
    ProjectPtr project() const;
    std::shared_ptr<ide::VBComponents> Collection() const;
    VBEPtr vbe() const;

    // The bytes SaveAs writes for the main file and the companion.
    std::string fileBytes() const;
    const std::string& binaryBytes() const { return binary_; }
    std::string& mutableBinary() { return binary_; }
    bool binaryPresent() const { return binaryPresent_; }
    void setBinaryPresent(bool present) { binaryPresent_ = present; }
    SourceText& source() { return source_; }
    const SourceText& source() const { return source_; }
    // The designer changed its form description.
    void designerEdited();
    bool removed() const { return removed_; }
    void checkAlive() const;
    const std::string& missingFile() const { return missing_; }
    // Why its file was not read whole when it was loaded; empty when it
    // was, and once it is written. Saving such a component over its file
    // asks first: the file may hold more than was read.
    const std::vector<ReadDamage>& loadDamage() const { return damage_; }

    // The captions of its code window ("Project1 - Module1 (Code)") and
    // designer ("Form1 (Form)"), set again after a rename of it or its project.
    std::string codeWindowCaption() const;
    void retitleWindows();

    // The companion file's extension for a main file's extension ("frm" -> "frx").
    static std::string companionExtension(const std::string& ext);

private:
    friend class VBComponents;
    friend class VBProjects;
    friend class VBProject;
    friend class CodeModule;
    // Reads the companion file (.frx) beside the main file; a form that
    // points into one that is not there is damaged where it does.
    void findCompanion();
    std::weak_ptr<VBProject> project_;
    ComponentType type_ = vbext_ct_StdModule;
    std::string name_;
    std::string fileName_;    // full path, "" when never saved
    std::string binaryName_;  // full path of the companion, "" when none
    std::string binary_;
    bool binaryPresent_ = false;
    SourceText source_;
    bool dirty_ = false;
    bool removed_ = false;
    std::string missing_;  // the file the project named that was not found
    std::vector<ReadDamage> damage_;
    std::shared_ptr<ide::CodeModule> code_;
    std::shared_ptr<VBForm> designer_;
    WindowPtr designerWindow_;
};

class VBComponents : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    int Count() const { return static_cast<int>(items_.size()); }
    // By 1-based position or by name (without case); raises 9 when absent.
    ComponentPtr Item(const automation::Variant& index) const;
    ComponentPtr find(const std::string& name) const;
    ComponentPtr Add(ComponentType type);
    ComponentPtr AddFile(const std::string& fileName);
    void Remove(const ComponentPtr& component);
    ProjectPtr Parent() const { return project_.lock(); }
    const std::vector<ComponentPtr>& items() const { return items_; }

private:
    friend class VBProject;
    std::weak_ptr<VBProject> project_;
    std::vector<ComponentPtr> items_;
};

class Reference : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    std::string name, guid, fullPath, description, line;
    int major = 0, minor = 0;
    std::weak_ptr<ide::References> collection;
};

class References : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    int Count() const { return static_cast<int>(items_.size()); }
    std::shared_ptr<Reference> Item(const automation::Variant& index) const;
    std::shared_ptr<Reference> AddFromGuid(const std::string& guid, int major, int minor);
    std::shared_ptr<Reference> AddFromFile(const std::string& fileName);
    void Remove(const std::shared_ptr<Reference>& ref);
    ProjectPtr Parent() const { return project_.lock(); }
    const std::vector<std::shared_ptr<Reference>>& items() const { return items_; }

private:
    friend class VBProject;
    void added(const std::shared_ptr<Reference>& ref);
    std::weak_ptr<VBProject> project_;
    std::vector<std::shared_ptr<Reference>> items_;
};

class VBProject : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;

    std::string Name() const { return name_; }
    void setName(const std::string& name);
    const std::string& FileName() const { return fileName_; }
    bool IsDirty() const;
    void setIsDirty(bool dirty);
    // Writes the project file and every changed component.
    void SaveAs(const std::string& fileName);
    std::shared_ptr<ide::VBComponents> VBComponents() const { return components_; }
    std::shared_ptr<ide::References> References() const { return references_; }
    std::string projectType() const { return type_; }
    VBEPtr vbe() const { return vbe_.lock(); }
    std::shared_ptr<ide::VBProjects> Collection() const;

    // The bytes SaveAs writes for the project file.
    std::string fileBytes() const;
    // Files the project named that were not found or not read whole at
    // load, one line each.
    const std::vector<std::string>& loadProblems() const { return problems_; }
    // The load log that names each such file and what is wrong in it, line
    // by line, and where it goes: beside the project file, under its name.
    std::string loadLog() const;
    std::string loadLogPath() const;
    bool removed() const { return removed_; }
    void checkAlive() const;

    // Project-file line of a component (internal to the model).
    void componentFileChanged(const VBComponent& c);
    void componentAdded(const ComponentPtr& c);
    void componentRemoved(const VBComponent& c);
    void markDirty() { dirty_ = true; }
    std::string folder() const;

private:
    friend class VBProjects;
    friend class VBE;
    friend class References;
    void load(const std::string& path, const std::string& bytes);
    std::string lineFor(const VBComponent& c) const;
    // A component's path as the project file writes it, taken from the
    // project's folder with "." and ".." folded away by name, as Windows
    // does: a folder named on the way need not exist.
    std::string componentPath(const std::string& written) const;
    std::weak_ptr<VBE> vbe_;
    std::string name_, fileName_, type_ = "Exe";
    bool dirty_ = false;
    bool removed_ = false;
    // The project file's lines with their line ends; components and
    // references point into it by the raw line they came from.
    std::vector<std::string> lines_;
    std::vector<std::pair<std::weak_ptr<VBComponent>, std::string>> componentLines_;
    std::string original_;
    std::vector<std::string> problems_;
    std::shared_ptr<ide::VBComponents> components_;
    std::shared_ptr<ide::References> references_;
};

class VBProjects : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;
    int Count() const { return static_cast<int>(items_.size()); }
    ProjectPtr Item(const automation::Variant& index) const;
    // Loads a project file; raises 53 when it is missing and 5 when it
    // holds no project.
    ProjectPtr AddFromFile(const std::string& fileName);
    ProjectPtr Add(const std::string& name);
    void Remove(const ProjectPtr& project);
    const std::vector<ProjectPtr>& items() const { return items_; }
    VBEPtr vbe() const { return vbe_.lock(); }

private:
    friend class VBE;
    std::weak_ptr<VBE> vbe_;
    std::vector<ProjectPtr> items_;
};

}  // namespace ide

#include "ide/code_module.h"
#include "ide/designer.h"
#include "ide/environment.h"
