// Basic's keyed Collection: items at positions 1..Count in insertion order,
// optional text keys compared without case, Add with Before/After, Item and
// Remove by position or key. Errors as Basic raises them: 457 for a key
// already present, 5 for a missing key or a bad Before/After, 9 for a
// position out of range, 13 for an index that is neither number nor text.
// Enumeration survives removal of the current item: it goes on with the item
// that followed it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/object.h"

namespace automation {

class CollectionEnumerator;

class Collection : public Object {
public:
    static std::shared_ptr<Collection> create() { return std::make_shared<Collection>(); }
    Collection() = default;
    Collection(const Collection&) = delete;
    Collection& operator=(const Collection&) = delete;
    ~Collection() override;

    const ClassInfo& classInfo() const override;  // "Collection": Add, Count, Item (default), Remove

    // Key, Before and After are Missing when not given. Before/After take a
    // position (number) or a key (text).
    void Add(const Variant& item, const Variant& key = Variant::missing(), const Variant& before = Variant::missing(),
             const Variant& after = Variant::missing());
    int32_t Count() const { return static_cast<int32_t>(count_); }
    // By position (1-based) or by key.
    Variant Item(const Variant& index) const;
    void Remove(const Variant& index);

    // Convenience for C++ callers.
    bool containsKey(const std::string& key) const;
    // nullopt instead of error 5.
    std::optional<Variant> find(const std::string& key) const;
    void clear();

    std::unique_ptr<Enumerator> enumerate();

    // How an item looks to a caller by name (Item, For Each); C++ callers
    // see the items as stored. A holder whose items must keep more alive
    // than themselves while a macro holds them gives them out through one.
    using ItemView = Variant (*)(const Variant&);
    void setItemView(ItemView view) { view_ = view; }
    // For Each as a caller by name sees it.
    std::unique_ptr<Enumerator> enumerateViewed();

private:
    // An item's place in the store, fixed for its life in the collection;
    // positions map to ids through the order ring.
    using Id = uint32_t;
    static constexpr Id kNoId = UINT32_MAX;
    struct Entry;  // the item packed and its key

    // 0-based position of a Before/After/Item/Remove index; raises as Basic
    // does, with outOfRangeError for a bad position.
    std::size_t positionOf(const Variant& index, int32_t outOfRangeError) const;
    std::size_t positionOfId(Id id) const;
    void removeAt(std::size_t position);

    // The store: segments doubling in size, so that items never move and a
    // small collection stays small. Removed items' entries are used again.
    Entry& entry(Id id) const;
    void reserveId();  // newId() cannot fail after it
    Id newId();

    // The order: a ring of ids, cheap to change at either end.
    Id idAt(std::size_t position) const { return ring_[(head_ + position) & ringMask_]; }
    Id& idAt(std::size_t position) { return ring_[(head_ + position) & ringMask_]; }
    void reserveOrder();  // insertId() cannot fail after it
    void insertId(std::size_t position, Id id);
    void eraseId(std::size_t position);

    // The key table: open addressing over the case-folded key's hash,
    // so that a look-up by key allocates nothing.
    struct Slot {
        uint32_t hash;
        Id id;  // kNoId: free
    };
    Id findKey(std::string_view key, uint32_t hash) const;  // kNoId when absent
    // The key's slot, or the free one where it would go; the table exists.
    std::size_t slotFor(std::string_view key, uint32_t hash) const;
    void reserveKey();  // room for one more key; slotFor() stays true until the table changes
    void linkKey(std::size_t slot, Id id, uint32_t hash);
    void unlinkKey(Id id);

    // Enumerators in progress, told of every change of position.
    void attach(CollectionEnumerator* e);
    void detach(CollectionEnumerator* e);

    std::vector<Entry*> segments_;  // each allocated whole, its entries made as ids are first given out
    Id nextId_ = 0;                 // ids from here on were never given out
    Id freeIds_ = kNoId;            // removed items' entries, chained through them

    std::unique_ptr<Id[]> ring_;
    std::size_t ringMask_ = 0, head_ = 0, count_ = 0;

    std::unique_ptr<Slot[]> slots_;
    std::size_t slotMask_ = 0, keyCount_ = 0;

    CollectionEnumerator* enumerators_ = nullptr;
    ItemView view_ = nullptr;
    friend class CollectionEnumerator;
};

using CollectionPtr = std::shared_ptr<Collection>;

}  // namespace automation
