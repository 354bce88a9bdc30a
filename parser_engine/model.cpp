/*
 * Implements the model's out-of-line members: growth and insertion for ReferenceList's
 * open-addressed table, and the Add helpers through which procedures, Types, modules and the
 * project give a child its Parent as it joins the owner's keyed list. NewSourceModule builds a
 * module whose first procedure is "(declarations)", which Declarations() relies on.
 */
#include "parser_engine/model.h"

#include <cstring>
#include <new>

namespace ksvb5p {

ReferenceList::~ReferenceList() {
    // The list deletes each reference it created; slots and places share one block, freed once.
    for (uint32_t i = 0; i < size_; ++i) delete items()[i];
    ::operator delete(slots_);
}

void ReferenceList::grow() {
    constexpr uint32_t kFirstCapacity = 8;
    uint32_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
    // Holds capacity slots followed by room for capacity / 2 reference places, since the table is
    // never more than half full. Example: the first growth makes 8 slots and 4 places, and the
    // fifth add grows it to 16 and 8.
    auto* table = static_cast<Slot*>(::operator new(capacity * sizeof(Slot) + capacity / 2 * sizeof(udtReference*)));
    // A zero hash marks an empty slot; slotHash never yields 0.
    std::memset(static_cast<void*>(table), 0, capacity * sizeof(Slot));
    RehashSlots(slots_, capacity_, table, capacity);
    // Places keep their order, so the entry numbers rehashed into the new slots stay valid.
    if (size_ != 0) std::memcpy(static_cast<void*>(table + capacity), items(), size_ * sizeof(udtReference*));
    ::operator delete(slots_);
    slots_ = table;
    capacity_ = capacity;
}

udtReference* ReferenceList::add(std::string_view name, uint32_t hash, uint32_t freeSlot, udtItem* parent) {
    // Staying at most half full guarantees locate's probe reaches an empty slot and stops. After a
    // growth, the free slot locate found belongs to the old table, so it is probed again in the
    // new one.
    if ((size_ + 1) * 2 > capacity_) {
        grow();
        uint32_t mask = capacity_ - 1;
        freeSlot = hash & mask;
        while (slots_[freeSlot].hash != 0) freeSlot = (freeSlot + 1) & mask;
    }
    auto* created = new udtReference(name);
    created->Parent = parent;
    // The slot holds the hash and the new reference's place in items().
    slots_[freeSlot] = Slot{hash, size_};
    items()[size_++] = created;
    return created;
}

udtReference* udtProcedure::AddReference(ReferenceList& list, std::string_view name, int32_t line) {
    if (name.empty()) return nullptr;
    // The type character is stripped, so "x$" and "x" share one reference.
    udtReference* ref = list.FindOrAdd(StripTypeChar(name), this);
    ref->Instances.addUse(line);
    return ref;
}

void udtProcedure::MarkModified(ReferenceList& list, std::string_view name) {
    if (name.empty()) return;
    udtReference* ref = list.Find(StripTypeChar(name));
    // Applies only to a name already recorded, so it follows the AddReference for that use.
    if (ref && !ref->Instances.empty()) ref->Instances.back().Modified = true;
}

void udtProcedure::SetKindFromHead(std::string_view phrase) {
    auto has = [&](std::string_view word) { return phrase.find(word) != std::string_view::npos; };
    PropertyType.clear();
    // Substring tests in this order, first match wins. Example: "Public Property Let" matches none
    // of the first three and gives Property, with PropertyType "Let", its last three bytes.
    if (has("Sub")) {
        ProcedureType = "Sub";
    } else if (has("Function")) {
        ProcedureType = "Function";
    } else if (has("Event")) {
        ProcedureType = "Event";
    } else if (has("Let") || has("Get") || has("Set")) {
        ProcedureType = "Property";
        PropertyType = std::string(phrase.substr(phrase.size() >= 3 ? phrase.size() - 3 : 0));
    } else {
        ProcedureType.clear();
    }
}

udtDataElement* udtProcedure::AddDataElement(std::unique_ptr<udtDataElement>& element) {
    // An element that already has an owner is refused; for a duplicate name the first declaration
    // stays.
    if (!element || element->Parent) return nullptr;
    udtDataElement* stored = DataElements.AppendIfNew(element);
    if (stored) stored->Parent = this;
    return stored;
}

udtLabel* udtProcedure::AddLabel(std::unique_ptr<udtLabel> label) {
    label->Parent = this;
    return Labels.Append(std::move(label));
}

udtDataElement* udtUserType::AddMember(std::unique_ptr<udtDataElement>& member) {
    if (!member || member->Parent) return nullptr;
    udtDataElement* stored = Members.AppendIfNew(member);
    if (stored) stored->Parent = this;
    return stored;
}

std::unique_ptr<udtModule> NewSourceModule(std::string name) {
    auto module = std::make_unique<udtModule>();
    auto declarations = std::make_unique<udtProcedure>();
    // The procedure is added before the module's Name is set; it is keyed by its own Name.
    declarations->Name = "(declarations)";
    declarations->ProcedureType = "Declarations";
    module->AddProcedure(std::move(declarations));
    module->Name = std::move(name);
    return module;
}

udtProcedure* udtModule::AddProcedure(std::unique_ptr<udtProcedure> p) {
    p->Parent = this;
    return Procedures.Append(std::move(p));
}

// Indexes the procedure under `key` instead of its Name.
udtProcedure* udtModule::AddProcedure(std::unique_ptr<udtProcedure> p, std::string_view key) {
    p->Parent = this;
    return Procedures.Append(std::move(p), key);
}

udtProcedure* udtModule::AddDeclaredProcedure(std::unique_ptr<udtProcedure> p) {
    p->Parent = this;
    return DeclaredProcedures.Append(std::move(p));
}

udtProcedure* udtModule::AddUserEvent(std::unique_ptr<udtProcedure> p) {
    p->Parent = this;
    return UserEvents.Append(std::move(p));
}

udtUserType* udtModule::AddUserDefinedType(std::unique_ptr<udtUserType> t) {
    t->Parent = this;
    return UserDefinedTypes.Append(std::move(t));
}

udtUserType* udtModule::AddEnumeration(std::unique_ptr<udtUserType> t) {
    t->Parent = this;
    return Enumerations.Append(std::move(t));
}

udtModule* udtProject::AddModule(std::unique_ptr<udtModule> m) {
    m->Parent = this;
    return Modules.Append(std::move(m));
}

}  // namespace ksvb5p
