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
#include <cstring>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parser_engine/name_index.h"
#include "parser_engine/names.h"
#include "parser_engine/ref_instance_list.h"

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

// Items are owned and destroyed as their own classes, never through this
// base, so it has no virtual destructor: a table pointer in each of the tens
// of thousands of references and data elements would be memory for nothing.
class udtItem {
public:
    explicit udtItem(int16_t kind) : Kind(kind) {}
    udtItem(const udtItem&) = delete;
    udtItem& operator=(const udtItem&) = delete;

    udtItem* Parent = nullptr;  // not owned
    // Last, so that a derived class's flags and numbers fill the bytes after it.
    int16_t Kind;

protected:
    ~udtItem() = default;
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
    // Appends `item` under the key of its Name unless an item is under that
    // key already, with one look-up either way. Returns the appended item,
    // or null when `item` stays with the caller.
    T* AppendIfNew(std::unique_ptr<T>& item) {
        T* raw = item.get();
        bool added = false;
        T*& slot = index_.findOrAssign(KeyRule::view(raw->Name), [&] {
            added = true;
            return raw;
        });
        if (!added) {
            if (slot) return nullptr;
            slot = raw;  // a key whose item was taken back
        }
        items_.push_back(std::move(item));
        return raw;
    }
    // Takes back the last item, appended under the key of `keyText`, which
    // then denotes `previous` again (null: nothing).
    void RemoveLast(std::string_view keyText, T* previous) {
        index_.assign(KeyRule::view(keyText), previous);  // `keyText` may be the item's own
        items_.pop_back();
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

// A text field of the model that is usually empty or short: texts of up to
// fifteen bytes are kept inside it, longer ones in storage of their own. It
// is half the size of a std::string, which matters for the data elements and
// procedures that a large project has tens of thousands of.
class ModelText {
public:
    ModelText() { bytes_[kTag] = 0; }
    ModelText(std::string_view text) { set(text); }
    ModelText(const char* text) { set(text); }
    ModelText(const ModelText& other) { set(other.view()); }
    ModelText& operator=(const ModelText& other) {
        if (this != &other) replace(other.view());
        return *this;
    }
    ModelText& operator=(std::string_view text) {
        replace(text);
        return *this;
    }
    ModelText& operator=(const char* text) { return *this = std::string_view(text); }
    ModelText& operator=(const std::string& text) { return *this = std::string_view(text); }
    ~ModelText() { release(); }

    std::string_view view() const {
        if (onHeap()) return {heapData(), heapSize()};
        return {bytes_, static_cast<std::size_t>(bytes_[kTag])};
    }
    operator std::string_view() const { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }
    bool empty() const { return bytes_[kTag] == 0; }
    std::size_t size() const { return view().size(); }
    void clear() { replace({}); }
    void assign(std::string_view text) { replace(text); }

    friend bool operator==(const ModelText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const ModelText& a, const char* b) { return a.view() == std::string_view(b); }
    friend bool operator==(const ModelText& a, const ModelText& b) { return a.view() == b.view(); }
    friend std::string operator+(std::string a, const ModelText& b) { return a.append(b.view()); }
    friend std::string operator+(const char* a, const ModelText& b) { return std::string(a).append(b.view()); }
    friend std::string operator+(const ModelText& a, std::string_view b) { return a.str().append(b); }
    friend std::ostream& operator<<(std::ostream& out, const ModelText& t) { return out << t.view(); }

private:
    static constexpr std::size_t kInline = 15;
    static constexpr std::size_t kTag = 15;
    static constexpr char kHeapTag = static_cast<char>(0x7F);

    bool onHeap() const { return bytes_[kTag] == kHeapTag; }
    char* heapData() const {
        char* p;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    std::size_t heapSize() const {
        uint32_t n;
        std::memcpy(&n, bytes_ + sizeof(char*), sizeof n);
        return n;
    }
    void set(std::string_view text) {
        if (text.size() <= kInline) {
            if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
            bytes_[kTag] = static_cast<char>(text.size());
            return;
        }
        char* p = new char[text.size()];
        std::memcpy(p, text.data(), text.size());
        uint32_t n = static_cast<uint32_t>(text.size());
        std::memcpy(bytes_, &p, sizeof p);
        std::memcpy(bytes_ + sizeof(char*), &n, sizeof n);
        bytes_[kTag] = kHeapTag;
    }
    void replace(std::string_view text) {
        // `text` may be a part of this field's own storage.
        ModelText copy(text);
        release();
        std::memcpy(bytes_, copy.bytes_, sizeof bytes_);
        copy.bytes_[kTag] = 0;
    }
    void release() {
        if (onHeap()) delete[] heapData();
        bytes_[kTag] = 0;
    }

    alignas(8) char bytes_[16];
};

class udtReference : public udtItem {
public:
    udtReference() : udtItem(kKindReference) {}
    explicit udtReference(std::string_view name) : udtItem(kKindReference), Name(name) {}
    ModelText Name;
    // InstanceCount is Instances.size(); one instance per line of use.
    RefInstanceList Instances;
};

class udtDataElement : public udtItem {
public:
    udtDataElement() : udtItem(kKindDataElement) {}
    // Flags and numbers first: they share the base's last eight bytes.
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
    int32_t ReDimCount = 0;
    ModelText ArgOption;
    ModelText ConstantValue;
    ModelText DataClass;
    ModelText DataType;
    ModelText Dimension;
    std::string Name;
    ModelText Scope;
    ModelText TypeName;
    ModelText TypeChar;
};

class udtLabel : public udtItem {
public:
    udtLabel() : udtItem(kKindLabel) {}
    int32_t LineNumber = 0;
    std::string Name;  // without the trailing ":"
};

// A procedure's Keywords, References or Strings: references in order of
// first use, found by name without regard to letter case. The grammar looks
// up a name in one of these for nearly every token it records, so the list
// compares names against the references' own (no key copies) and its index
// is small: per slot a 32-bit hash and the place of the reference, at most
// half of the slots taken. The slots and the references' places share one
// block, so a list that grows allocates once and copies nothing but slots.
class ReferenceList {
public:
    ReferenceList() = default;
    ReferenceList(const ReferenceList&) = delete;
    ReferenceList& operator=(const ReferenceList&) = delete;
    ~ReferenceList();

    // The reference named `name`, letter case aside; where there is none, a
    // new one of that name with `parent` as its parent, appended.
    udtReference* FindOrAdd(std::string_view name, udtItem* parent) {
        uint32_t hash = slotHash(name);
        uint32_t freeSlot = 0;
        uint32_t at = locate(name, hash, freeSlot);
        return at != kNone ? items()[at] : add(name, hash, freeSlot, parent);
    }
    // The reference named `name`, letter case aside, or null.
    udtReference* Find(std::string_view name) const {
        uint32_t freeSlot = 0;
        uint32_t at = locate(name, slotHash(name), freeSlot);
        return at != kNone ? items()[at] : nullptr;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    udtReference* at(std::size_t i) const { return items()[i]; }

private:
    using Slot = HashSlot;
    static constexpr uint32_t kNone = static_cast<uint32_t>(-1);

    static uint32_t slotHash(std::string_view name) {
        uint64_t h = HashedName::hashOf(name);
        uint32_t s = static_cast<uint32_t>(h ^ (h >> 32));
        return s ? s : 1;
    }
    // The references in order, right after the slots.
    udtReference** items() const { return reinterpret_cast<udtReference**>(slots_ + capacity_); }
    // The place of the reference named `name` (hashed to `hash`), or kNone
    // with `freeSlot` set to the slot where it would go.
    uint32_t locate(std::string_view name, uint32_t hash, uint32_t& freeSlot) const;
    // Appends a reference for `name`, which `locate` did not find.
    udtReference* add(std::string_view name, uint32_t hash, uint32_t freeSlot, udtItem* parent);
    void grow();

    static_assert(sizeof(Slot) % alignof(udtReference*) == 0);
    Slot* slots_ = nullptr;  // capacity_ slots, then capacity_ / 2 references
    uint32_t capacity_ = 0;
    uint32_t size_ = 0;
};

inline uint32_t ReferenceList::locate(std::string_view name, uint32_t hash, uint32_t& freeSlot) const {
    if (capacity_ == 0) return kNone;
    uint32_t mask = capacity_ - 1;
    udtReference* const* refs = items();
    for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.hash == hash && SameName(refs[s.entry]->Name.view(), name)) return s.entry;
        if (s.hash == 0) {
            freeSlot = i;
            return kNone;
        }
    }
}

class udtProcedure : public udtItem {
public:
    udtProcedure() : udtItem(kKindProcedure) {}

    ModelText Alias;
    int32_t HelpId = 0;
    bool IsStatic = false;
    bool IsDefaultedDataType = false;
    bool IsUserEvent = false;
    ModelText Library;
    int32_t LineCount = 0;
    int32_t LineNumber = 0;
    std::string Name;
    ModelText ProcedureType;
    ModelText PropertyType;
    ModelText Scope;
    ModelText ReturnType;
    ModelText TypeChar;
    ModelText VBDescription;

    CSymbolList<udtDataElement> DataElements;
    ReferenceList Keywords;
    CLabelList<udtLabel> Labels;
    ReferenceList References;
    ReferenceList Strings;

    // Records one use of `name` on `line` in `list` (one of this procedure's
    // Keywords, References or Strings) and returns its reference. An empty
    // name records nothing and gives null.
    udtReference* AddReference(ReferenceList& list, std::string_view name, int32_t line);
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

// Large projects have tens of thousands of procedures; past 640 bytes each
// would take the program allocator's next block size, 768.
static_assert(sizeof(void*) != 8 || sizeof(udtProcedure) <= 640);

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

// A new module as each source file's starts: named `name`, with its
// "(declarations)" procedure.
std::unique_ptr<udtModule> NewSourceModule(std::string name);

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
