#include "automation/collection.h"

#include <algorithm>
#include <array>
#include <utility>

#include "vbrt/textcase.h"
#include "automation/error.h"

namespace automation {

namespace {

constexpr int32_t kInvalidArgument = 5;
constexpr int32_t kSubscriptOutOfRange = 9;
constexpr int32_t kTypeMismatch = 13;
constexpr int32_t kWrongArguments = 450;
constexpr int32_t kDuplicateKey = 457;

bool isPositionType(VarType t) {
    switch (t) {
    case VarType::Empty:
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Date:
    case VarType::Boolean:
    case VarType::Byte: return true;
    default: return false;
    }
}

void requireAtMost(const Args& args, std::size_t count) {
    if (args.size() > count) raise(kWrongArguments);
}

// Windows-1252 upper case by table, for hashing and comparing keys.
const std::array<unsigned char, 256>& upperTable() {
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(vbrt::upperCp1252(static_cast<char>(c)));
        return t;
    }();
    return table;
}

uint64_t foldedHash(std::string_view key) {
    const auto& up = upperTable();
    uint64_t h = 0xcbf29ce484222325ull;
    for (char c : key) h = (h ^ up[static_cast<unsigned char>(c)]) * 0x100000001b3ull;
    return h ^ (h >> 29);
}

// `folded` is already upper case.
bool sameKey(std::string_view key, const std::string& folded) {
    if (key.size() != folded.size()) return false;
    const auto& up = upperTable();
    for (std::size_t i = 0; i < key.size(); ++i)
        if (up[static_cast<unsigned char>(key[i])] != static_cast<unsigned char>(folded[i])) return false;
    return true;
}

}  // namespace

class CollectionEnumerator : public Enumerator {
public:
    explicit CollectionEnumerator(Collection& collection)
        : owner_(std::static_pointer_cast<Collection>(collection.weak_from_this().lock())), collection_(&collection) {}
    ~CollectionEnumerator() override { release(std::move(current_)); }

    bool next(Variant& item) override {
        const Collection::NodeList& items = collection_->items_;
        std::size_t position = 0;
        if (started_) {
            if (!current_) return false;
            if (!current_->removed) {
                position = locate(current_) + 1;
            } else {
                std::shared_ptr<Collection::Node> node = current_;
                while (node && node->removed) node = node->follower;
                if (!node) return finish();
                position = locate(node);
            }
        }
        started_ = true;
        if (position >= items.size()) return finish();
        release(std::exchange(current_, items[position]));
        hint_ = position;
        item = current_->item;
        return true;
    }

private:
    bool finish() {
        release(std::move(current_));
        return false;
    }

    // The node is in the list: it was just returned or followed a removed
    // one. Removals shift it left of where it was last seen.
    std::size_t locate(const std::shared_ptr<Collection::Node>& node) const {
        const Collection::NodeList& items = collection_->items_;
        if (hint_ < items.size() && items[hint_] == node) return hint_;
        for (std::size_t i = std::min(hint_, items.size()); i-- > 0;)
            if (items[i] == node) return i;
        for (std::size_t i = hint_ + 1; i < items.size(); ++i)
            if (items[i] == node) return i;
        return items.size();
    }

    // Removed items can form a long chain of followers; freeing it by plain
    // destruction would recurse once per item.
    static void release(std::shared_ptr<Collection::Node> node) {
        while (node && node.use_count() == 1) {
            std::shared_ptr<Collection::Node> next = std::move(node->follower);
            node.reset();
            node = std::move(next);
        }
    }

    std::shared_ptr<Collection> owner_;  // keeps a shared collection alive while enumerated
    Collection* collection_;
    std::shared_ptr<Collection::Node> current_;
    std::size_t hint_ = 0;
    bool started_ = false;
};

const ClassInfo& Collection::classInfo() const {
    static const ClassInfo info =
        ClassBuilder<Collection>("Collection")
            .method("Add",
                    [](Collection& c, Args& a) {
                        requireAtMost(a, 4);
                        static const Variant missing = Variant::missing();
                        auto given = [&a](std::size_t i) -> const Variant& { return i < a.size() ? a.values()[i] : missing; };
                        c.Add(a.get(0), given(1), given(2), given(3));
                        return Variant();
                    })
            .params({"Item", "Key", "Before", "After"})
            .property("Count", [](Collection& c) { return Variant(c.Count()); })
            .method("Item",
                    [](Collection& c, Args& a) {
                        requireAtMost(a, 1);
                        return c.view_ ? c.view_(c.Item(a.get(0))) : c.Item(a.get(0));
                    })
            .params({"Index"})
            .method("Remove",
                    [](Collection& c, Args& a) {
                        requireAtMost(a, 1);
                        c.Remove(a.get(0));
                        return Variant();
                    })
            .params({"Index"})
            .defaultMember("Item")
            .enumerable([](Collection& c) { return c.enumerateViewed(); })
            .build();
    return info;
}

std::size_t Collection::positionOf(const Variant& index, int32_t outOfRangeError) const {
    if (auto key = std::get_if<std::string>(&index.storage())) {
        Node* node = keys_.find(*key);
        if (!node) raise(kInvalidArgument);
        return static_cast<std::size_t>(
            std::find_if(items_.begin(), items_.end(), [&](const std::shared_ptr<Node>& n) { return n.get() == node; }) -
            items_.begin());
    }
    if (!isPositionType(index.type())) raise(kTypeMismatch);
    int32_t position = index.toLong();
    if (position < 1 || position > Count()) raise(outOfRangeError);
    return static_cast<std::size_t>(position - 1);
}

void Collection::Add(const Variant& item, const Variant& key, const Variant& before, const Variant& after) {
    const bool hasBefore = !before.isMissing();
    const bool hasAfter = !after.isMissing();
    if (hasBefore && hasAfter) raise(kInvalidArgument);

    auto node = std::make_shared<Node>();
    node->item = item;
    uint64_t hash = 0;
    if (!key.isMissing()) {
        if (!key.isString()) raise(kTypeMismatch);
        const std::string& text = std::get<std::string>(key.storage());
        hash = foldedHash(text);
        if (keys_.probe(text, hash) != std::string::npos) raise(kDuplicateKey);
        const auto& up = upperTable();
        node->keyUpper.resize(text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            node->keyUpper[i] = static_cast<char>(up[static_cast<unsigned char>(text[i])]);
        node->hasKey = true;
    }

    std::size_t insertAt = items_.size();
    if (hasBefore)
        insertAt = positionOf(before, kInvalidArgument);
    else if (hasAfter)
        insertAt = positionOf(after, kInvalidArgument) + 1;

    Node* added = node.get();
    if (insertAt == items_.size()) items_.push_back(std::move(node));
    else items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(node));
    if (added->hasKey) keys_.insert(added, hash);
}

Variant Collection::Item(const Variant& index) const {
    // A key finds its node directly; its position is not needed.
    if (auto key = std::get_if<std::string>(&index.storage())) {
        Node* node = keys_.find(*key);
        if (!node) raise(kInvalidArgument);
        return node->item;
    }
    return items_[positionOf(index, kSubscriptOutOfRange)]->item;
}

void Collection::Remove(const Variant& index) { removeAt(positionOf(index, kSubscriptOutOfRange)); }

void Collection::removeAt(std::size_t position) {
    std::shared_ptr<Node> node = items_[position];
    node->removed = true;
    if (position + 1 < items_.size()) node->follower = items_[position + 1];
    if (node->hasKey) keys_.erase(node.get());
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
}

bool Collection::containsKey(const std::string& key) const { return keys_.find(key) != nullptr; }

std::optional<Variant> Collection::find(const std::string& key) const {
    Node* node = keys_.find(key);
    if (!node) return std::nullopt;
    return node->item;
}

void Collection::clear() {
    for (const std::shared_ptr<Node>& node : items_) node->removed = true;
    items_.clear();
    keys_.clear();
}

// --- the key table ---------------------------------------------------------

std::size_t Collection::KeyTable::probe(std::string_view key, uint64_t hash) const {
    if (slots_.empty()) return std::string::npos;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (!s.node) return std::string::npos;
        if (s.node != tombstone() && s.hash == hash && sameKey(key, s.node->keyUpper)) return i;
    }
}

Collection::Node* Collection::KeyTable::find(std::string_view key) const {
    std::size_t i = probe(key, foldedHash(key));
    return i == std::string::npos ? nullptr : slots_[i].node;
}

void Collection::KeyTable::insert(Node* node, uint64_t hash) {
    if ((used_ + dead_ + 1) * 4 > slots_.size() * 3) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].node && slots_[i].node != tombstone()) i = (i + 1) & mask;
    if (slots_[i].node == tombstone()) --dead_;
    slots_[i] = {hash, node};
    ++used_;
}

void Collection::KeyTable::erase(const Node* node) {
    std::size_t i = probe(node->keyUpper, foldedHash(node->keyUpper));
    if (i == std::string::npos) return;
    slots_[i].node = tombstone();
    --used_;
    ++dead_;
}

void Collection::KeyTable::clear() {
    slots_.clear();
    used_ = dead_ = 0;
}

void Collection::KeyTable::grow() {
    std::size_t size = slots_.empty() ? 16 : slots_.size();
    while ((used_ + 1) * 2 > size) size *= 2;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    const std::size_t mask = size - 1;
    for (const Slot& s : old) {
        if (!s.node || s.node == tombstone()) continue;
        std::size_t i = s.hash & mask;
        while (slots_[i].node) i = (i + 1) & mask;
        slots_[i] = s;
    }
    dead_ = 0;
}

std::unique_ptr<Enumerator> Collection::enumerate() { return std::make_unique<CollectionEnumerator>(*this); }

namespace {

class ViewedEnumerator : public Enumerator {
public:
    ViewedEnumerator(std::unique_ptr<Enumerator> inner, Collection::ItemView view)
        : inner_(std::move(inner)), view_(view) {}
    bool next(Variant& item) override {
        if (!inner_->next(item)) return false;
        item = view_(item);
        return true;
    }

private:
    std::unique_ptr<Enumerator> inner_;
    Collection::ItemView view_;
};

}  // namespace

std::unique_ptr<Enumerator> Collection::enumerateViewed() {
    if (!view_) return enumerate();
    return std::make_unique<ViewedEnumerator>(enumerate(), view_);
}

}  // namespace automation
