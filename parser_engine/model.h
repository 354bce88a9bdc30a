// The engine's model of a parsed project: a project owns its modules, a
// module its procedures, declared procedures, events, Types and Enums, a
// procedure its data elements, labels and the names, keywords and string
// literals it uses. Field names are those of the parse-data records and of
// the parser library's objects. Every child list keeps its items in order and
// an index by upper-cased key; a later item under a key takes the index entry
// while the list keeps both. Text is Windows-1252 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "name_index.h"
#include "names.h"
#include "ref_instance_list.h"

namespace ksvb5p {

enum ItemKind : int16_t {
    kKindModule = 1,
    kKindProcedure = 2,
    kKindDataElement = 3,
    kKindUserType = 4,
    kKindLabel = 5,
    kKindReference = 6,
    kKindProject = 7,
};

class udtItem {
public:
    explicit udtItem(int16_t kind) : Kind(kind) {}
    virtual ~udtItem() = default;
    udtItem(const udtItem&) = delete;
    udtItem& operator=(const udtItem&) = delete;

    int16_t Kind;
    udtItem* Parent = nullptr;  // not owned
};

// How a list turns a name into its key: `view` drops what the key leaves
// out, the index ignores letter case; `key` is the upper-cased key itself.
struct PlainKey {
    static std::string_view view(std::string_view name) { return name; }
    static std::string key(std::string_view name) { return UpperKey(view(name)); }
};
struct SymbolKey {
    static std::string_view view(std::string_view name) { return StripTypeChar(name); }
    static std::string key(std::string_view name) { return UpperKey(view(name)); }
};
struct LabelKey {
    static std::string_view view(std::string_view name) {
        if (!name.empty() && name.back() == ':') name.remove_suffix(1);
        return name;
    }
    static std::string key(std::string_view name) { return UpperKey(view(name)); }
};

// An owner's child list: items in order of addition plus an index by key.
template <class T, class KeyRule>
class KeyedList {
public:
    // Appends `item` under the key of `keyText` (the list's key rule applies)
    // and returns it.
    T* Append(std::unique_ptr<T> item, std::string_view keyText) {
        T* raw = item.get();
        items_.push_back(std::move(item));
        index_.assign(KeyRule::view(keyText), raw);
        return raw;
    }
    // Appends under the key of the item's own Name.
    T* Append(std::unique_ptr<T> item) {
        std::string_view name = item->Name;
        return Append(std::move(item), name);
    }
    // The item under the already formed key `key` (as FindKey); where there
    // is none, the item `make()` returns, appended under `key`.
    template <class Make>
    T* FindOrAppendKey(std::string_view key, Make make) {
        return index_.findOrAssign(key, [&] {
            items_.push_back(make());
            return items_.back().get();
        });
    }
    // The item under the key of `name`, or null.
    T* Find(std::string_view name) const { return FindKey(KeyRule::view(name)); }
    // The item under an already formed key (the key rule is not applied;
    // letter case does not matter), or null.
    T* FindKey(std::string_view key) const { return FindKey(HashedName(key)); }
    // The same for a key hashed once for several look-ups, optionally
    // followed by `tail`.
    T* FindKey(const HashedName& key, std::string_view tail = {}) const {
        T* const* hit = index_.find(key, tail);
        return hit ? *hit : nullptr;
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    T* at(std::size_t i) const { return items_[i].get(); }
    T* front() const { return items_.empty() ? nullptr : items_.front().get(); }
    T* back() const { return items_.empty() ? nullptr : items_.back().get(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<T>> items_;
    NameIndex<T*> index_;
};

template <class T>
using CKeyedObList = KeyedList<T, PlainKey>;
template <class T>
using CSymbolList = KeyedList<T, SymbolKey>;
template <class T>
using CLabelList = KeyedList<T, LabelKey>;

class udtReference : public udtItem {
public:
    udtReference() : udtItem(kKindReference) {}
    std::string Name;
    // InstanceCount is Instances.size(); one instance per line of use.
    RefInstanceList Instances;
};

class udtDataElement : public udtItem {
public:
    udtDataElement() : udtItem(kKindDataElement) {}
    std::string ArgOption;
    std::string ConstantValue;
    std::string DataClass;
    std::string DataType;
    std::string Dimension;
    bool IsStatic = false;
    bool IsArray = false;
    bool IsConstant = false;
    bool IsOptional = false;
    bool IsParamArray = false;
    bool IsPreserved = false;
    bool IsUserType = false;
    bool IsDefaultedDataType = false;
    bool IsWithEvents = false;
    int32_t LineNumber = 0;
    std::string Name;
    int32_t ReDimCount = 0;
    std::string Scope;
    std::string TypeName;
    std::string TypeChar;
};

class udtLabel : public udtItem {
public:
    udtLabel() : udtItem(kKindLabel) {}
    std::string Name;  // without the trailing ":"
    int32_t LineNumber = 0;
};

using ReferenceList = CKeyedObList<udtReference>;

class udtProcedure : public udtItem {
public:
    udtProcedure() : udtItem(kKindProcedure) {}

    std::string Alias;
    int32_t HelpId = 0;
    bool IsStatic = false;
    bool IsDefaultedDataType = false;
    std::string Library;
    int32_t LineCount = 0;
    int32_t LineNumber = 0;
    std::string Name;
    std::string ProcedureType;
    std::string PropertyType;
    std::string Scope;
    std::string ReturnType;
    std::string TypeChar;
    std::string VBDescription;
    bool IsUserEvent = false;

    CSymbolList<udtDataElement> DataElements;
    ReferenceList Keywords;
    CLabelList<udtLabel> Labels;
    ReferenceList References;
    ReferenceList Strings;

    // Records one use of `name` on `line` in `list` (one of this procedure's
    // Keywords, References or Strings). An empty name records nothing.
    void AddReference(ReferenceList& list, std::string_view name, int32_t line);
    // Marks the last use of `name` in `list` as an assignment.
    void MarkModified(ReferenceList& list, std::string_view name);
    // Sets ProcedureType and PropertyType from the head phrase (scope, Static
    // and kind words before the name).
    void SetKindFromHead(std::string_view phrase);
    // Takes `element` when it has no owner yet and no element of its name is
    // declared here: the procedure becomes its parent, `element` is left empty
    // and the stored element is returned. Otherwise returns null and leaves
    // `element` with the caller (the first declaration of a name stays).
    udtDataElement* AddDataElement(std::unique_ptr<udtDataElement>& element);
    udtDataElement* FindDataElement(std::string_view name) const { return DataElements.Find(name); }
    udtLabel* FindLabel(std::string_view name) const { return Labels.Find(name); }
    // Appends a label with this procedure as its parent.
    udtLabel* AddLabel(std::unique_ptr<udtLabel> label);
};

// A Type or an Enum block.
class udtUserType : public udtItem {
public:
    udtUserType() : udtItem(kKindUserType) {}
    std::string Scope;
    std::string Name;
    int32_t LineNumber = 0;
    bool IsEnum = false;
    CSymbolList<udtDataElement> Members;

    // As udtProcedure::AddDataElement, on Members.
    udtDataElement* AddMember(std::unique_ptr<udtDataElement>& member);
    udtDataElement* FindMember(std::string_view name) const { return Members.Find(name); }
};

class udtModule : public udtItem {
public:
    udtModule() : udtItem(kKindModule) { DefType.fill(12); }

    std::array<int16_t, 26> DefType;  // VarType per letter A..Z
    std::string FileName;
    int32_t HelpId = 0;
    bool IsCreatable = false;
    // The class header's MultiUse value as written (-1 for True), kept as a
    // number because that is what the record holds.
    int32_t IsMultiUse = 0;
    bool IsPublic = false;
    int32_t LineCount = 0;
    std::string ModuleType = "Module";
    std::string Name;
    bool OptionExplicit = false;
    std::string OptionCompare = "Binary";
    int32_t OptionBase = 0;
    std::string VBDescription;

    CSymbolList<udtProcedure> DeclaredProcedures;
    CKeyedObList<udtUserType> UserDefinedTypes;
    CKeyedObList<udtUserType> Enumerations;
    CKeyedObList<udtProcedure> UserEvents;
    CSymbolList<udtProcedure> Procedures;  // first entry always "(declarations)"

    // Each sets the child's parent to this module and appends it; `key`
    // defaults to the child's Name.
    udtProcedure* AddProcedure(std::unique_ptr<udtProcedure> p);
    udtProcedure* AddProcedure(std::unique_ptr<udtProcedure> p, std::string_view key);
    udtProcedure* AddDeclaredProcedure(std::unique_ptr<udtProcedure> p);
    udtProcedure* AddUserEvent(std::unique_ptr<udtProcedure> p);
    udtUserType* AddUserDefinedType(std::unique_ptr<udtUserType> t);
    udtUserType* AddEnumeration(std::unique_ptr<udtUserType> t);

    // The "(declarations)" procedure, or null before set-up.
    udtProcedure* Declarations() const { return Procedures.front(); }
};

class udtProject : public udtItem {
public:
    udtProject() : udtItem(kKindProject) {}

    std::string ProjectFile;  // the input path for a project, else ""
    // The file entries as written in the project file; for a single source
    // file its input path alone (FileCount stays 0).
    std::vector<std::string> FileNames;
    int FileCount = 0;
    CKeyedObList<udtModule> Modules;

    udtModule* AddModule(std::unique_ptr<udtModule> m);
    udtModule* FindModule(std::string_view name) const { return Modules.Find(name); }
};

}  // namespace ksvb5p
