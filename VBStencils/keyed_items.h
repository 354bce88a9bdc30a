// The keyed collection every collection of the library is: the three
// template collections, CProcedures and CProperties. Items at positions
// 1..Count, string keys without case, Add with Before or After; what
// differs between them is a parameter: how UniqueKey makes a key, and
// whether Remove takes a position too.
#pragma once

#include <string>

#include "automation/collection.h"
#include "automation/object.h"

namespace stencils {

// An item that learns the key it was filed under.
class KeyedItem {
public:
    virtual ~KeyedItem() = default;
    const std::string& Key() const { return key_; }
    void setKey(std::string key) { key_ = std::move(key); }

private:
    std::string key_;
};

struct KeyRules {
    // UniqueKey: Name with its first "#" replaced by n (Template# gives
    // Template1, ...), or Name followed by n (Caption gives Caption1, ...).
    enum class UniqueForm { ReplaceHash, AppendNumber } unique = UniqueForm::ReplaceHash;
    // Remove by key only (the argument is taken as text).
    bool removeByKeyOnly = false;
};

class KeyedItems {
public:
    explicit KeyedItems(KeyRules rules) : rules_(rules) {}

    // Errors are ignored: a key already present leaves the item out. The
    // item's Key is set to Key either way ("" when none).
    void Add(const automation::ObjectPtr& item, const automation::Variant& key,
             const automation::Variant& before = automation::Variant::missing(),
             const automation::Variant& after = automation::Variant::missing());
    int32_t Count() const { return items_->Count(); }
    // True when no item has the key (a number written as text is a key).
    bool IsUniqueKey(const std::string& name) const;
    // By position or key; raises the collection's error for neither.
    automation::Variant Item(const automation::Variant& index) const { return items_->Item(index); }
    // Errors are ignored.
    void Remove(const automation::Variant& index);
    void RemoveAllItems();
    // "" when every one of the 32,766 candidates is taken or Name is missing.
    std::string UniqueKey(const automation::Variant& name) const;
    // The items as the caller's For Each sees them.
    const automation::CollectionPtr& collection() const { return items_; }
    bool containsKey(const std::string& key) const { return items_->containsKey(key); }

    // Adds the shared members (Add, Count, IsUniqueKey, Item, NewEnum,
    // Remove, RemoveAllItems, UniqueKey) to a class of the library by name;
    // `of` gives the holder's KeyedItems.
    template <class T>
    static void addMember(automation::ClassBuilder<T>& b, const std::string& name, KeyedItems& (*of)(T&));

private:
    KeyRules rules_;
    automation::CollectionPtr items_ = automation::Collection::create();
};

template <class T>
void KeyedItems::addMember(automation::ClassBuilder<T>& b, const std::string& name, KeyedItems& (*of)(T&)) {
    using automation::Args;
    using automation::Variant;
    if (name == "Add")
        b.method("Add", [of](T& t, Args& a) {
            of(t).Add(a.get(0).toObject(), a.opt(1, Variant::missing()), a.opt(2, Variant::missing()),
                      a.opt(3, Variant::missing()));
            return Variant();
        });
    else if (name == "Count")
        b.property("Count", [of](T& t) { return Variant(of(t).Count()); });
    else if (name == "IsUniqueKey")
        b.method("IsUniqueKey", [of](T& t, Args& a) { return Variant(of(t).IsUniqueKey(a.get(0).toString())); });
    else if (name == "Item")
        b.indexedProperty("Item", [of](T& t, Args& a) { return of(t).Item(a.get(0)); });
    else if (name == "NewEnum")
        b.method("NewEnum", [of](T& t, Args&) { return Variant(automation::ObjectPtr(of(t).collection())); });
    else if (name == "Remove")
        b.method("Remove", [of](T& t, Args& a) {
            of(t).Remove(a.get(0));
            return Variant();
        });
    else if (name == "RemoveAllItems")
        b.method("RemoveAllItems", [of](T& t, Args&) {
            of(t).RemoveAllItems();
            return Variant();
        });
    else if (name == "UniqueKey")
        b.method("UniqueKey", [of](T& t, Args& a) { return Variant(of(t).UniqueKey(a.opt(0, Variant::missing()))); });
}

// Builds the enumeration of a class over its KeyedItems.
template <class T>
void enumerateKeyed(automation::ClassBuilder<T>& b, KeyedItems& (*of)(T&)) {
    b.defaultMember("Item");
    b.enumerable([of](T& t) { return of(t).collection()->enumerate(); });
}

// The members of a collection kept in a template file (CProcedures,
// CProperties), in their interface order; T has items(), ReadData and
// WriteData.
template <class T>
automation::ClassInfo recordCollectionInfo(const char* className) {
    using automation::Args;
    using automation::Variant;
    auto of = +[](T& c) -> KeyedItems& { return c.items(); };
    automation::ClassBuilder<T> b(className);
    KeyedItems::addMember(b, "Add", of);
    KeyedItems::addMember(b, "Count", of);
    KeyedItems::addMember(b, "IsUniqueKey", of);
    KeyedItems::addMember(b, "Item", of);
    b.property("Key", [](T&) { return Variant(""); });
    KeyedItems::addMember(b, "NewEnum", of);
    b.method("ReadData", &T::ReadData);
    KeyedItems::addMember(b, "Remove", of);
    KeyedItems::addMember(b, "RemoveAllItems", of);
    KeyedItems::addMember(b, "UniqueKey", of);
    b.method("WriteData", &T::WriteData);
    enumerateKeyed(b, of);
    return b.build();
}

}  // namespace stencils
