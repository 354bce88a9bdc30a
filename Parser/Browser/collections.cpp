// The six collection classes of the parse tree: keyed, read-only wrappers
// of a Collection, each with its own key rule and default member.
#include "Parser/Browser/class_util.h"
#include "Parser/Browser/object_model.h"

#include "automation/error.h"

#include <type_traits>

namespace ksVBParse {

using automation::ClassBuilder;

namespace {

// Only these variant types count as positions; a string, even "2", is looked up as a key.
bool isNumericKey(const Variant& key) {
    switch (key.type()) {
    case automation::VarType::Integer:
    case automation::VarType::Long:
    case automation::VarType::Single:
    case automation::VarType::Double:
    case automation::VarType::Byte: return true;
    default: return false;
    }
}

// Drops one type character directly before a property suffix such as
// "(Get)", or at the end of a plain name.
std::string procedureKey(const std::string& text, bool keepSuffix) {
    // The last five characters are taken as the suffix: "Value$(Get)" splits into "Value$" and
    // "(Get)" and becomes "Value(Get)". Without keepSuffix, or for a text shorter than five, only
    // a trailing type character is dropped, so "Count%" gives "Count".
    if (keepSuffix && text.size() >= 5) {
        std::string head = text.substr(0, text.size() - 5);
        return dropTypeChar(head) + text.substr(text.size() - 5);
    }
    return dropTypeChar(text);
}

}  // namespace

// Numeric keys select by 1-based position, other keys by text; a missing collection, an
// out-of-range position, a non-object item or any error raised during lookup gives null instead of
// an error.
ObjectPtr ksCollectionBase::Item(const Variant& key) const {
    if (!items_) return nullptr;
    ObjectPtr found;
    automation::ignoringErrors([&] {
        if (isNumericKey(key)) {
            const int32_t pos = key.toLong();
            // Positions run from 1 to Count, so key 0 or Count+1 gives null rather than an error.
            if (pos < 1 || pos > items_->Count()) return;
            const Variant v = items_->Item(Variant(pos));
            if (v.isObject()) found = v.toObject();
            return;
        }
        const std::string text = key.toString();
        // Text that reads as a number is used as the key exactly as given; other text passes
        // through normaliseKey first, so the stored and the looked-up forms follow the same rule.
        const std::string lookup = Variant(text).isNumeric() ? text : normaliseKey(text);
        found = findExact(lookup);
    });
    return found;
}

ObjectPtr ksCollectionBase::findExact(const std::string& key) const {
    if (!items_) return nullptr;
    const auto v = items_->find(key);
    // An entry that is not an object is treated as not found.
    return v && v->isObject() ? v->toObject() : nullptr;
}

bool ksCollectionBase::addItem(const ObjectPtr& item, const std::string& key) {
    // A duplicate key leaves the collection unchanged and returns false, so the first item added
    // under a key is the one that stays.
    if (items_->containsKey(key)) return false;
    items_->Add(Variant(item), Variant(key));
    return true;
}

Variant ksCollectionBase::itemsGetter(Args& a) const {
    // Arguments after the property go to the collection's own default
    // member, as Basic applies them to the returned object.
    if (a.has(0)) return items_->Item(a.get(0));
    // Without arguments the inner collection goes out as a handle owned through this object's
    // project, and its items then come out as handles too.
    return ownedHandle(*this, items_);
}

template <class T>
ClassBuilder<T>& ksCollectionBase::addCommonMembers(ClassBuilder<T>& b, bool withKsTypes) {
    b.indexedProperty("Item", [](T& o, Args& a) { return Variant(o.Item(a.get(0))); })
        .property("Count", [](T& o) { return Variant(o.Count()); })
        .indexedProperty("Items", [](T& o, Args& a) { return o.itemsGetter(a); })
        .objectProperty(
            "Parent", [](T& o) { return o.parentVariant(); }, [](T& o, const Variant& v) { o.parentFromVariant(v); });
    // if constexpr keeps the setKsTypes call out of each instantiation except ksTypes; withKsTypes
    // still decides whether that member is added.
    if constexpr (std::is_same_v<T, ksTypes>) {
        if (withKsTypes)
            b.objectProperty(
                "ksTypes", [](T& o) { return ownedHandle(o, o.Items()); },
                [](T& o, const Variant& v) { o.setKsTypes(std::dynamic_pointer_cast<Collection>(v.toObject())); });
    }
    // NewEnum returns the inner collection as a handle, while For Each goes through enumerable,
    // which raises error 91 when there is no inner collection.
    b.method("NewEnum", [](T& o, Args&) {
         return ownedHandle(o, o.Items());
     }).enumerable([](T& o) -> std::unique_ptr<automation::Enumerator> {
        if (!o.Items()) automation::raise(91, o.className());
        return o.Items()->enumerate();
    });
    return b;
}

const ClassInfo& ksModules::classInfo() const {
    // A function-local static is initialised once, even with concurrent first calls;
    // handingOutHandles makes each getter, method and For Each of the class return handles.
    static const ClassInfo info = [] {
        ClassBuilder<ksModules> b("ksModules");
        // Items is the default member, so an argument written after the object is passed on to the
        // inner collection's Item.
        addCommonMembers(b, false).defaultMember("Items");
        return handingOutHandles(b.build());
    }();
    return info;
}

std::shared_ptr<ksModule> ksModules::module(const Variant& key) const {
    // A found object of another class comes back as null from dynamic_pointer_cast, like a missing
    // one.
    return std::dynamic_pointer_cast<ksModule>(Item(key));
}

const ClassInfo& ksProcedures::classInfo() const {
    static const ClassInfo info = [] {
        ClassBuilder<ksProcedures> b("ksProcedures");
        addCommonMembers(b, false).defaultMember("Items");
        return handingOutHandles(b.build());
    }();
    return info;
}

// A property keeps its five-character suffix in its key, so "Value(Get)" and a plain "Value" are
// different entries.
std::string ksProcedures::keyFor(const std::string& name, bool isProperty) { return procedureKey(name, isProperty); }

std::string ksProcedures::normaliseKey(const std::string& key) const {
    // A key ending in ")" is treated as carrying a suffix, matching keyFor with isProperty true;
    // an empty key is not.
    return procedureKey(key, !key.empty() && key.back() == ')');
}

std::shared_ptr<ksProcedure> ksProcedures::procedure(const Variant& key) const {
    return std::dynamic_pointer_cast<ksProcedure>(Item(key));
}

const ClassInfo& ksDataElements::classInfo() const {
    static const ClassInfo info = [] {
        ClassBuilder<ksDataElements> b("ksDataElements");
        addCommonMembers(b, false).defaultMember("Items");
        return handingOutHandles(b.build());
    }();
    return info;
}

std::string ksDataElements::keyFor(const std::string& name) { return dropTypeChar(name); }

// Storage and lookup use the same rule, so "Total#" and "Total" name the same element.
std::string ksDataElements::normaliseKey(const std::string& key) const { return dropTypeChar(key); }

std::shared_ptr<ksDataElement> ksDataElements::element(const Variant& key) const {
    return std::dynamic_pointer_cast<ksDataElement>(Item(key));
}

const ClassInfo& ksTypes::classInfo() const {
    static const ClassInfo info = [] {
        ClassBuilder<ksTypes> b("ksTypes");
        // Only ksTypes passes true here, adding its writable ksTypes member.
        addCommonMembers(b, true).defaultMember("Items");
        return handingOutHandles(b.build());
    }();
    return info;
}

std::shared_ptr<ksType> ksTypes::type(const Variant& key) const { return std::dynamic_pointer_cast<ksType>(Item(key)); }

const ClassInfo& ksLabels::classInfo() const {
    static const ClassInfo info = [] {
        ClassBuilder<ksLabels> b("ksLabels");
        // Unlike the other collections, ksLabels defaults to Item, so an argument after the object
        // selects a label directly.
        addCommonMembers(b, false).defaultMember("Item");
        return handingOutHandles(b.build());
    }();
    return info;
}

std::shared_ptr<ksCodeLabel> ksLabels::label(const Variant& key) const {
    return std::dynamic_pointer_cast<ksCodeLabel>(Item(key));
}

const ClassInfo& ksReferences::classInfo() const {
    // ksReferences is assembled without addCommonMembers: it has References in place of Items,
    // adds ReferenceType and defaults to Item.
    static const ClassInfo info = handingOutHandles(
        ClassBuilder<ksReferences>("ksReferences")
            .indexedProperty("Item", [](ksReferences& o, Args& a) { return Variant(o.Item(a.get(0))); })
            .property("Count", [](ksReferences& o) { return Variant(o.Count()); })
            .objectProperty(
                "Parent", [](ksReferences& o) { return o.parentVariant(); },
                [](ksReferences& o, const Variant& v) { o.parentFromVariant(v); })
            .property("References", [](ksReferences& o) { return ownedHandle(o, o.Items()); })
            .method("NewEnum", [](ksReferences& o, Args&) { return ownedHandle(o, o.Items()); })
            // An enumeration of the type library is a Long.
            .property("ReferenceType", [](ksReferences& o) { return Variant(static_cast<int32_t>(o.ReferenceType())); })
            .defaultMember("Item")
            .enumerable([](ksReferences& o) { return o.Items()->enumerate(); })
            .build());
    return info;
}

std::shared_ptr<ksReference> ksReferences::reference(const Variant& key) const {
    return std::dynamic_pointer_cast<ksReference>(Item(key));
}

}  // namespace ksVBParse
