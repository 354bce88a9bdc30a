#include "model.h"

#include <limits>

namespace ksvb5p {

void udtProcedure::AddReference(ReferenceList& list, std::string_view name, int32_t line) {
    if (name.empty()) return;
    std::string_view bare = StripTypeChar(name);
    udtReference* ref = list.FindOrAppendKey(bare, [&] {
        auto created = std::make_unique<udtReference>();
        created->Name.assign(bare);
        created->Parent = this;
        return created;
    });
    if (!ref->Instances.empty() && ref->Instances.back().LineNumber == line) {
        int16_t& count = ref->Instances.back().LineReferenceCount;
        if (count < std::numeric_limits<int16_t>::max()) ++count;
        return;
    }
    ref->Instances.push_back(udtRefInstance{line, 1, false});
}

void udtProcedure::MarkModified(ReferenceList& list, std::string_view name) {
    if (name.empty()) return;
    udtReference* ref = list.Find(StripTypeChar(name));
    if (ref && !ref->Instances.empty()) ref->Instances.back().Modified = true;
}

void udtProcedure::SetKindFromHead(std::string_view phrase) {
    auto has = [&](std::string_view word) { return phrase.find(word) != std::string_view::npos; };
    PropertyType.clear();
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
    if (!element || element->Parent || FindDataElement(element->Name)) return nullptr;
    element->Parent = this;
    return DataElements.Append(std::move(element));
}

udtLabel* udtProcedure::AddLabel(std::unique_ptr<udtLabel> label) {
    label->Parent = this;
    return Labels.Append(std::move(label));
}

udtDataElement* udtUserType::AddMember(std::unique_ptr<udtDataElement>& member) {
    if (!member || member->Parent || FindMember(member->Name)) return nullptr;
    member->Parent = this;
    return Members.Append(std::move(member));
}

udtProcedure* udtModule::AddProcedure(std::unique_ptr<udtProcedure> p) {
    p->Parent = this;
    return Procedures.Append(std::move(p));
}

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
