// Basic's keyed Collection: items at positions 1..Count in insertion order,
// optional text keys compared without case, Add with Before/After, Item and
// Remove by position or key. Errors as Basic raises them: 457 for a key
// already present, 5 for a missing key or a bad Before/After, 9 for a
// position out of range, 13 for an index that is neither number nor text.
// Enumeration survives removal of the current item: it goes on with the item
// that followed it.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/object.h"

namespace automation {

class Collection : public Object {
public:
    static std::shared_ptr<Collection> create() { return std::make_shared<Collection>(); }

    const ClassInfo& classInfo() const override;  // "Collection": Add, Count, Item (default), Remove

    // Key, Before and After are Missing when not given. Before/After take a
    // position (number) or a key (text).
    void Add(const Variant& item, const Variant& key = Variant::missing(), const Variant& before = Variant::missing(),
             const Variant& after = Variant::missing());
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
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
    struct Node {
        Variant item;
        std::string keyUpper;  // case-folded key; meaningful only with hasKey
        bool hasKey = false;
        bool removed = false;
        // Set on removal: the item that followed, so an enumeration standing
        // on a removed item goes on from there.
        std::shared_ptr<Node> follower;
    };
    using NodeList = std::deque<std::shared_ptr<Node>>;  // cheap removal at either end

    // 0-based position of a Before/After/Item/Remove index; raises as Basic
    // does, with outOfRangeError for a bad position.
    std::size_t positionOf(const Variant& index, int32_t outOfRangeError) const;
    void removeAt(std::size_t position);

    // Keys to their nodes, without regard to case: open addressing over
    // the case-folded hash, so a look-up by key allocates nothing. The
    // nodes belong to items_.
    class KeyTable {
    public:
        Node* find(std::string_view key) const;
        std::size_t probe(std::string_view key, uint64_t hash) const;  // slot of the key, or npos
        void insert(Node* node, uint64_t hash);  // `hash`: foldedHash of the node's key
        void erase(const Node* node);
        void clear();

    private:
        struct Slot {
            uint64_t hash = 0;
            Node* node = nullptr;  // null: free; tombstone(): removed
        };
        static Node* tombstone() { return reinterpret_cast<Node*>(alignof(Node)); }
        void grow();
        std::vector<Slot> slots_;
        std::size_t used_ = 0, dead_ = 0;
    };

    NodeList items_;
    ItemView view_ = nullptr;
    KeyTable keys_;
    friend class CollectionEnumerator;
};

using CollectionPtr = std::shared_ptr<Collection>;

}  // namespace automation
