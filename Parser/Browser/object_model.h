// The parse tree that a ksParser loads: project, modules, procedures, data
// elements, user types, labels and the names a procedure uses, each an
// automation object reachable by name (its class name and members in
// interface order) as well as through the C++ accessors below.
//
// Ownership: children are held strongly by their collections, parents only
// weakly, so dropping the project frees the whole tree. A target keeps the
// references to it in ReferencesTo; those point back only through weak
// parents, so no cycle forms. Callers by name get handles that share the
// project's ownership (class_util.h), so what a macro holds keeps its tree.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/collection.h"
#include "automation/object.h"
#include "automation/variant.h"
#include "parser_engine/parsedata/parse_data.h"

namespace ksVBParse {

using automation::Args;
using automation::ClassInfo;
using automation::Collection;
using automation::CollectionPtr;
using automation::Object;
using automation::ObjectPtr;
using automation::Variant;

class ksProject;
class ksModules;
class ksModule;
class ksProcedures;
class ksProcedure;
class ksDataElements;
class ksDataElement;
class ksTypes;
class ksType;
class ksLabels;
class ksCodeLabel;
class ksReferences;
class ksReference;
class ksUnknownReference;

enum eReferenceType : int16_t { RefTypeString = 0, RefTypeKeyword = 1, RefTypeReference = 2 };

template <class T>
Variant objectVariant(const std::shared_ptr<T>& p) {
    return Variant(ObjectPtr(p));
}

// The plain fields of each record of the parse-data file, kept as read,
// under the names of the members that return them.
using ProjectFields = parsedata::ProjectRecord;
using ModuleFields = parsedata::ModuleFields;
using ProcedureFields = parsedata::ProcedureFields;
using DataElementFields = parsedata::DataElementRecord;
using TypeFields = parsedata::TypeFields;
using LabelFields = parsedata::LabelRecord;
using RefInstance = parsedata::InstanceRecord;
using ReferenceFields = parsedata::ReferenceRecord;

// Common ground of every tree object: a weak link to the parent.
class ksNode : public Object {
public:
    ObjectPtr parent() const { return parent_.lock(); }
    void setParent(const ObjectPtr& p) { parent_ = p; }
    template <class T>
    std::shared_ptr<T> parentAs() const {
        return std::dynamic_pointer_cast<T>(parent_.lock());
    }

protected:
    Variant parentVariant() const { return Variant(parent_.lock()); }
    void parentFromVariant(const Variant& v) { parent_ = v.toObject(); }

private:
    std::weak_ptr<Object> parent_;
};

// A target of references: holds the ksReference objects that denote it.
class ksReferencedNode : public ksNode {
public:
    ksReferencedNode() : referencesTo_(Collection::create()) {}
    // Nothing after the tree was released.
    const CollectionPtr& ReferencesTo() const { return referencesTo_; }
    void setReferencesTo(CollectionPtr c) { referencesTo_ = std::move(c); }

private:
    CollectionPtr referencesTo_;
};

// Read-only wrapper of a keyed Collection shared by the six collection
// classes; each keeps its own class name, member order and key rule.
class ksCollectionBase : public ksNode {
public:
    ksCollectionBase() : items_(Collection::create()) {}

    // By 1-based position for a number, by key for a text; null when absent.
    ObjectPtr Item(const Variant& key) const;
    int32_t Count() const { return items_ ? items_->Count() : 0; }
    const CollectionPtr& Items() const { return items_; }

    // Adds under `key`; false when the key is taken (the item is then not added).
    bool addItem(const ObjectPtr& item, const std::string& key);
    // Typed items in position order.
    template <class T>
    std::vector<std::shared_ptr<T>> itemsAs() const;
    // Lookup by key exactly as given, without the class's normalisation.
    ObjectPtr findExact(const std::string& key) const;

protected:
    // How a text key is normalised before lookup.
    virtual std::string normaliseKey(const std::string& key) const { return key; }
    void replaceItems(CollectionPtr c) { items_ = std::move(c); }
    Variant itemsGetter(Args& a) const;

    template <class T>
    static automation::ClassBuilder<T>& addCommonMembers(automation::ClassBuilder<T>& b, bool withKsTypes);

private:
    CollectionPtr items_;
};

class ksModules : public ksCollectionBase {
public:
    const ClassInfo& classInfo() const override;
    std::shared_ptr<ksModule> module(const Variant& key) const;
};

class ksProcedures : public ksCollectionBase {
public:
    const ClassInfo& classInfo() const override;
    std::shared_ptr<ksProcedure> procedure(const Variant& key) const;
    static std::string keyFor(const std::string& name, bool isProperty);

protected:
    std::string normaliseKey(const std::string& key) const override;
};

class ksDataElements : public ksCollectionBase {
public:
    const ClassInfo& classInfo() const override;
    std::shared_ptr<ksDataElement> element(const Variant& key) const;
    static std::string keyFor(const std::string& name);

protected:
    std::string normaliseKey(const std::string& key) const override;
};

class ksTypes : public ksCollectionBase {
public:
    const ClassInfo& classInfo() const override;
    std::shared_ptr<ksType> type(const Variant& key) const;
    void setKsTypes(CollectionPtr c) { replaceItems(std::move(c)); }
};

class ksLabels : public ksCollectionBase {
public:
    const ClassInfo& classInfo() const override;
    std::shared_ptr<ksCodeLabel> label(const Variant& key) const;
};

class ksReferences : public ksCollectionBase {
public:
    const ClassInfo& classInfo() const override;
    std::shared_ptr<ksReference> reference(const Variant& key) const;
    eReferenceType ReferenceType() const { return referenceType_; }
    void setReferenceType(eReferenceType t) { referenceType_ = t; }

private:
    eReferenceType referenceType_ = RefTypeString;
};

class ksProject : public Object {
public:
    ksProject();
    const ClassInfo& classInfo() const override;

    ProjectFields fields;

    const std::string& ProjectFile() const { return fields.ProjectFile; }
    int16_t FileCount() const { return fields.FileCount; }
    std::string FileNames(int32_t index) const;
    // Raises error 6 when the sum leaves the Long range.
    int32_t LineCount() const;
    int16_t ModulesCount() const { return fields.ModuleCount; }
    const std::shared_ptr<ksModules>& Modules() const { return modules_; }

    // One object per component of the dotted name; `referenceName` is
    // emptied as the components are taken off.
    CollectionPtr CollectNameComponents(std::string& referenceName,
                                        const std::shared_ptr<ksProcedure>& currentProcedure,
                                        const std::shared_ptr<ksModule>& currentModule,
                                        const Variant& modified = Variant::missing());
    // The object the first component denotes, or a ksUnknownReference.
    // `modified` says whether the name is written; nullopt when that is not
    // known, which matters only inside the name's own property procedure.
    ObjectPtr ResolveName(const std::string& referenceName, const std::shared_ptr<ksProcedure>& currentProcedure,
                          const std::shared_ptr<ksModule>& currentModule, std::optional<bool> modified = false);

private:
    std::shared_ptr<ksModules> modules_;
};

class ksModule : public ksReferencedNode {
public:
    ksModule();
    const ClassInfo& classInfo() const override;

    ModuleFields fields;

    std::string Description() const;
    std::string DefType(const std::string& letter) const;
    bool IsMultiUse() const { return fields.IsMultiUse != 0; }
    // Nothing (null) when the module holds nothing of that name.
    ObjectPtr Item(const std::string& itemName, bool modified = false);
    ObjectPtr FollowReference(std::string& referenceName, const std::shared_ptr<ksProject>& project,
                              const Variant& modified = Variant::missing());

    const std::string& Name() const { return fields.Name; }
    void setName(std::string n) { fields.Name = std::move(n); }
    const std::shared_ptr<ksProcedures>& Procedures() const { return procedures_; }
    const std::shared_ptr<ksProcedures>& DeclaredProcedures() const { return declaredProcedures_; }
    const std::shared_ptr<ksProcedures>& UserEvents() const { return userEvents_; }
    const std::shared_ptr<ksTypes>& UserDefinedTypes() const { return userDefinedTypes_; }
    const std::shared_ptr<ksTypes>& Enumerations() const { return enumerations_; }
    // The declarations section (item 1 of Procedures); raises 9 when absent.
    std::shared_ptr<ksProcedure> declarations() const;
    std::shared_ptr<ksProject> project() const;

private:
    std::shared_ptr<ksProcedures> procedures_, declaredProcedures_, userEvents_;
    std::shared_ptr<ksTypes> userDefinedTypes_, enumerations_;
};

class ksProcedure : public ksReferencedNode {
public:
    ksProcedure();
    const ClassInfo& classInfo() const override;

    ProcedureFields fields;

    std::string Description() const;
    ObjectPtr FollowReference(std::string& referenceName, const std::shared_ptr<ksProject>& project,
                              const Variant& isModified = Variant::missing());
    bool IsControlEvent() const;
    bool IsComponentEvent() const;
    bool IsUserEvent() const;

    const std::string& Name() const { return fields.Name; }
    void setName(std::string n) { fields.Name = std::move(n); }
    const std::shared_ptr<ksDataElements>& DataElements() const { return dataElements_; }
    const std::shared_ptr<ksReferences>& References() const { return references_; }
    const std::shared_ptr<ksReferences>& Strings() const { return strings_; }
    const std::shared_ptr<ksReferences>& Keywords() const { return keywords_; }
    const std::shared_ptr<ksLabels>& Labels() const { return labels_; }
    // Parent.Parent; null when the tree was released.
    std::shared_ptr<ksModule> module() const;

private:
    std::shared_ptr<ksDataElements> dataElements_;
    std::shared_ptr<ksReferences> references_, strings_, keywords_;
    std::shared_ptr<ksLabels> labels_;
};

class ksDataElement : public ksReferencedNode {
public:
    const ClassInfo& classInfo() const override;

    DataElementFields fields;

    std::string Description() const;
    ObjectPtr FollowReference(std::string& referenceName, const std::shared_ptr<ksProject>& project,
                              const Variant& modified = Variant::missing());
    const std::string& Name() const { return fields.Name; }
    // The module above the element's procedure or type; raises 91 when the
    // chain was released.
    std::shared_ptr<ksModule> module() const;
};

class ksType : public ksReferencedNode {
public:
    ksType();
    const ClassInfo& classInfo() const override;

    TypeFields fields;
    bool IsEnum = false;

    std::string Description() const;
    const std::string& Name() const { return fields.Name; }
    const std::shared_ptr<ksDataElements>& Members() const { return members_; }

private:
    std::shared_ptr<ksDataElements> members_;
};

class ksCodeLabel : public ksReferencedNode {
public:
    const ClassInfo& classInfo() const override;

    LabelFields fields;

    std::string Description() const;
    const std::string& Name() const { return fields.Name; }
};

class ksReference : public ksNode {
public:
    const ClassInfo& classInfo() const override;

    ReferenceFields fields;

    CollectionPtr RefersTo(const Variant& index = Variant::missing());
    std::string Description();
    int32_t InstanceCount() const { return static_cast<int32_t>(fields.Instances.size()); }
    int32_t LineReferenceCount() const;
    int32_t LineNumber() const;
    bool Modified() const;
    int16_t Instance() const { return instance_; }
    // Values outside 1..InstanceCount are ignored.
    void setInstance(int32_t i);
    // Raise 91 when the tree was released.
    std::shared_ptr<ksProcedure> Procedure() const;
    std::shared_ptr<ksModule> Module() const;
    int16_t HowReferenced() const;
    const std::string& Name() const { return fields.Name; }

private:
    const RefInstance* current() const;
    int16_t instance_ = 0;
};

class ksUnknownReference : public Object {
public:
    explicit ksUnknownReference(std::string name = "") : name_(std::move(name)) {}
    const ClassInfo& classInfo() const override;
    std::string Description() const;
    const std::string& Name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

private:
    std::string name_;
};

template <class T>
std::vector<std::shared_ptr<T>> ksCollectionBase::itemsAs() const {
    std::vector<std::shared_ptr<T>> out;
    if (!items_) return out;
    out.reserve(static_cast<std::size_t>(items_->Count()));
    auto e = items_->enumerate();
    Variant v;
    while (e->next(v))
        if (auto p = std::dynamic_pointer_cast<T>(v.isObject() ? v.toObject() : ObjectPtr()))
            out.push_back(std::move(p));
    return out;
}

}  // namespace ksVBParse
