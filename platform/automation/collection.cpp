#include "automation/collection.h"

#include <algorithm>
#include <array>
#include <bit>
#include <utility>

#include "vbrt/textcase.h"
#include "automation/error.h"

namespace automation {

namespace {

constexpr int32_t kInvalidArgument = 5;
constexpr int32_t kOutOfMemory = 7;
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

uint32_t foldedHash(std::string_view key) {
    const auto& up = upperTable();
    uint64_t h = 0xcbf29ce484222325ull;
    for (char c : key) h = (h ^ up[static_cast<unsigned char>(c)]) * 0x100000001b3ull;
    return static_cast<uint32_t>(h ^ (h >> 29));
}

// `folded` is already upper case.
bool sameKey(std::string_view key, std::string_view folded) {
    if (key.size() != folded.size()) return false;
    const auto& up = upperTable();
    for (std::size_t i = 0; i < key.size(); ++i)
        if (up[static_cast<unsigned char>(key[i])] != static_cast<unsigned char>(folded[i])) return false;
    return true;
}

}  // namespace

// Stands on a position rather than on an item: the collection moves it on
// every insertion and removal before it, and when the item it stands on is
// removed it waits on the one that followed, as Basic's For Each does.
class CollectionEnumerator : public Enumerator {
public:
    explicit CollectionEnumerator(Collection& collection)
        : owner_(std::static_pointer_cast<Collection>(collection.weak_from_this().lock())), collection_(&collection) {
        collection.attach(this);
    }
    ~CollectionEnumerator() override {
        if (collection_) collection_->detach(this);
    }

    bool next(Variant& item) override {
        if (!collection_) return false;
        std::size_t position = 0;
        switch (state_) {
        case State::Fresh: position = 0; break;
        case State::On: position = position_ + 1; break;
        case State::Waiting: position = position_; break;
        case State::Ended: return false;
        }
        if (position >= collection_->count_) {
            state_ = State::Ended;
            return false;
        }
        state_ = State::On;
        position_ = position;
        item = collection_->entry(collection_->idAt(position)).item;
        return true;
    }

private:
    friend class Collection;
    enum class State : uint8_t {
        Fresh,    // nothing returned yet
        On,       // position_ is the item last returned
        Waiting,  // that item was removed; position_ is the one that followed it
        Ended,    // no item follows, whatever is added later
    };

    // An item now stands at `position`; those from there on moved right.
    void inserted(std::size_t position) {
        if ((state_ == State::On || state_ == State::Waiting) && position <= position_) ++position_;
    }
    // The item at `position` was removed; `last` says it ended the list.
    void removed(std::size_t position, bool last) {
        if (state_ != State::On && state_ != State::Waiting) return;
        if (position < position_) --position_;
        else if (position == position_) state_ = last ? State::Ended : State::Waiting;
    }

    std::shared_ptr<Collection> owner_;  // keeps a shared collection alive while enumerated
    Collection* collection_;             // null once an unshared collection is gone
    CollectionEnumerator* nextInList_ = nullptr;
    CollectionEnumerator* previousInList_ = nullptr;
    std::size_t position_ = 0;
    State state_ = State::Fresh;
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

Collection::~Collection() {
    for (CollectionEnumerator* e = enumerators_; e; e = e->nextInList_) {
        e->collection_ = nullptr;
        e->state_ = CollectionEnumerator::State::Ended;
    }
}

void Collection::attach(CollectionEnumerator* e) {
    e->nextInList_ = enumerators_;
    if (enumerators_) enumerators_->previousInList_ = e;
    enumerators_ = e;
}

void Collection::detach(CollectionEnumerator* e) {
    if (e->previousInList_) e->previousInList_->nextInList_ = e->nextInList_;
    else enumerators_ = e->nextInList_;
    if (e->nextInList_) e->nextInList_->previousInList_ = e->previousInList_;
}

std::size_t Collection::positionOf(const Variant& index, int32_t outOfRangeError) const {
    if (auto key = std::get_if<std::string>(&index.storage())) {
        Id id = findKey(*key, foldedHash(*key));
        if (id == kNoId) raise(kInvalidArgument);
        return positionOfId(id);
    }
    if (!isPositionType(index.type())) raise(kTypeMismatch);
    int32_t position = index.toLong();
    if (position < 1 || position > Count()) raise(outOfRangeError);
    return static_cast<std::size_t>(position - 1);
}

// Searched from both ends at once: a queue's or a stack's items are found
// at once.
std::size_t Collection::positionOfId(Id id) const {
    for (std::size_t front = 0, back = count_; front < back;) {
        if (idAt(front) == id) return front;
        if (idAt(--back) == id) return back;
        ++front;
    }
    return count_;
}

void Collection::Add(const Variant& item, const Variant& key, const Variant& before, const Variant& after) {
    const bool hasBefore = !before.isMissing();
    const bool hasAfter = !after.isMissing();
    if (hasBefore && hasAfter) raise(kInvalidArgument);

    const std::string* text = nullptr;
    uint32_t hash = 0;
    if (!key.isMissing()) {
        text = std::get_if<std::string>(&key.storage());
        if (!text) raise(kTypeMismatch);
        hash = foldedHash(*text);
        if (findKey(*text, hash) != kNoId) raise(kDuplicateKey);
    }

    std::size_t insertAt = count_;
    if (hasBefore)
        insertAt = positionOf(before, kInvalidArgument);
    else if (hasAfter)
        insertAt = positionOf(after, kInvalidArgument) + 1;
    if (count_ >= static_cast<std::size_t>(INT32_MAX)) raise(kOutOfMemory);

    // Everything that can fail comes first, so that a failure leaves the
    // collection as it was.
    if (text && (usedSlots_ + deadSlots_ + 1) * 4 > slotCount_ * 3) growKeys();
    reserveOrder();
    reserveId();
    Variant copy = item;
    const uint32_t keyAt = text ? appendKey(*text) : 0;

    const Id id = newId();
    Entry& e = entry(id);
    e.item = std::move(copy);
    if (text) {
        e.keyAt = keyAt;
        e.keyLength = static_cast<uint32_t>(text->size());
        insertKey(id, hash);
    }
    insertId(insertAt, id);
}

Variant Collection::Item(const Variant& index) const {
    // A key finds its item directly; its position is not needed.
    if (auto key = std::get_if<std::string>(&index.storage())) {
        Id id = findKey(*key, foldedHash(*key));
        if (id == kNoId) raise(kInvalidArgument);
        return entry(id).item;
    }
    return entry(idAt(positionOf(index, kSubscriptOutOfRange))).item;
}

void Collection::Remove(const Variant& index) { removeAt(positionOf(index, kSubscriptOutOfRange)); }

void Collection::removeAt(std::size_t position) {
    const Id id = idAt(position);
    Entry& e = entry(id);
    freeIds_.push_back(id);
    if (e.keyLength != kNoKey) {
        const std::string_view key = keyOf(e);
        slots_[slotOf(id, foldedHash(key))].id = kDeadId;
        --usedSlots_;
        ++deadSlots_;
        deadKeyBytes_ += key.size();
        e.keyLength = kNoKey;
    }
    const bool last = position + 1 == count_;
    eraseId(position);
    for (CollectionEnumerator* en = enumerators_; en; en = en->nextInList_) en->removed(position, last);
    if (deadKeyBytes_ > 4096 && deadKeyBytes_ * 2 > keyText_.size()) packKeys();
    // The item goes last: an object's clean-up may call back into the
    // collection, which is whole again by now.
    Variant gone = std::move(e.item);
    e.item = Variant();
}

bool Collection::containsKey(const std::string& key) const { return findKey(key, foldedHash(key)) != kNoId; }

std::optional<Variant> Collection::find(const std::string& key) const {
    Id id = findKey(key, foldedHash(key));
    if (id == kNoId) return std::nullopt;
    return entry(id).item;
}

void Collection::clear() {
    for (CollectionEnumerator* e = enumerators_; e; e = e->nextInList_)
        if (e->state_ != CollectionEnumerator::State::Fresh) e->state_ = CollectionEnumerator::State::Ended;
    // The items go after the collection is empty, for the same reason as
    // in removeAt.
    auto segments = std::exchange(segments_, {});
    freeIds_ = {};
    nextId_ = 0;
    ring_.reset();
    ringMask_ = head_ = count_ = 0;
    keyText_ = {};
    deadKeyBytes_ = 0;
    slots_.reset();
    slotCount_ = usedSlots_ = deadSlots_ = 0;
}

// --- the store ---------------------------------------------------------------
//
// Segment 0 holds ids 0..7, segment s > 0 the ids 8 * 2^(s-1) up to twice
// that.

namespace {

constexpr unsigned kFirstSegmentBits = 3;

std::size_t segmentOf(uint32_t id) { return static_cast<std::size_t>(std::bit_width(id >> kFirstSegmentBits)); }
uint32_t segmentStart(std::size_t segment) { return segment ? (1u << kFirstSegmentBits) << (segment - 1) : 0; }
std::size_t segmentSize(std::size_t segment) { return segment ? segmentStart(segment) : 1u << kFirstSegmentBits; }

}  // namespace

Collection::Entry& Collection::entry(Id id) {
    const std::size_t s = segmentOf(id);
    return segments_[s][id - segmentStart(s)];
}

const Collection::Entry& Collection::entry(Id id) const {
    const std::size_t s = segmentOf(id);
    return segments_[s][id - segmentStart(s)];
}

void Collection::reserveId() {
    if (!freeIds_.empty()) return;
    const std::size_t s = segmentOf(nextId_);
    if (s >= segments_.size()) segments_.push_back(std::make_unique<Entry[]>(segmentSize(s)));
}

Collection::Id Collection::newId() {
    if (!freeIds_.empty()) {
        Id id = freeIds_.back();
        freeIds_.pop_back();
        return id;
    }
    return nextId_++;
}

// --- the order ---------------------------------------------------------------

void Collection::reserveOrder() {
    if (ring_ && count_ <= ringMask_) return;
    const std::size_t capacity = ring_ ? 2 * (ringMask_ + 1) : 8;
    auto grown = std::make_unique_for_overwrite<Id[]>(capacity);
    for (std::size_t i = 0; i < count_; ++i) grown[i] = idAt(i);
    ring_ = std::move(grown);
    ringMask_ = capacity - 1;
    head_ = 0;
}

void Collection::insertId(std::size_t position, Id id) {
    if (position < count_ / 2) {
        // The items before it move one to the left.
        head_ = (head_ - 1) & ringMask_;
        for (std::size_t i = 0; i < position; ++i) idAt(i) = idAt(i + 1);
    } else {
        for (std::size_t i = count_; i > position; --i) idAt(i) = idAt(i - 1);
    }
    idAt(position) = id;
    ++count_;
    for (CollectionEnumerator* e = enumerators_; e; e = e->nextInList_) e->inserted(position);
}

void Collection::eraseId(std::size_t position) {
    if (position < count_ / 2) {
        for (std::size_t i = position; i > 0; --i) idAt(i) = idAt(i - 1);
        head_ = (head_ + 1) & ringMask_;
    } else {
        for (std::size_t i = position; i + 1 < count_; ++i) idAt(i) = idAt(i + 1);
    }
    --count_;
}

// --- the key table -----------------------------------------------------------

Collection::Id Collection::findKey(std::string_view key, uint32_t hash) const {
    if (!slots_) return kNoId;
    const std::size_t mask = slotCount_ - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.id == kNoId) return kNoId;
        if (s.hash == hash && s.id != kDeadId && sameKey(key, keyOf(entry(s.id)))) return s.id;
    }
}

std::size_t Collection::slotOf(Id id, uint32_t hash) const {
    const std::size_t mask = slotCount_ - 1;
    std::size_t i = hash & mask;
    while (slots_[i].id != id) i = (i + 1) & mask;
    return i;
}

void Collection::insertKey(Id id, uint32_t hash) {
    const std::size_t mask = slotCount_ - 1;
    std::size_t i = hash & mask;
    while (slots_[i].id != kNoId && slots_[i].id != kDeadId) i = (i + 1) & mask;
    if (slots_[i].id == kDeadId) --deadSlots_;
    slots_[i] = {hash, id};
    ++usedSlots_;
}

// Sized for twice the keys there will be after the next one, and cleared
// of the slots removals left.
void Collection::growKeys() {
    std::size_t size = 16;
    while ((usedSlots_ + 1) * 2 > size) size *= 2;
    auto grown = std::make_unique<Slot[]>(size);
    std::fill_n(grown.get(), size, Slot{0, kNoId});
    const std::size_t mask = size - 1;
    for (std::size_t k = 0; k < slotCount_; ++k) {
        const Slot& s = slots_[k];
        if (s.id == kNoId || s.id == kDeadId) continue;
        std::size_t i = s.hash & mask;
        while (grown[i].id != kNoId) i = (i + 1) & mask;
        grown[i] = s;
    }
    slots_ = std::move(grown);
    slotCount_ = size;
    deadSlots_ = 0;
}

uint32_t Collection::appendKey(std::string_view key) {
    if (keyText_.size() + key.size() >= kNoKey) {
        packKeys();
        if (keyText_.size() + key.size() >= kNoKey) raise(kOutOfMemory);
    }
    const auto& up = upperTable();
    const std::size_t at = keyText_.size();
    keyText_.resize(at + key.size());
    for (std::size_t i = 0; i < key.size(); ++i) keyText_[at + i] = static_cast<char>(up[static_cast<unsigned char>(key[i])]);
    return static_cast<uint32_t>(at);
}

// Keys of removed items are left where they were until they are half the
// text; then the live ones are packed together again.
void Collection::packKeys() noexcept {
    std::string packed;
    try {
        packed.reserve(keyText_.size() - deadKeyBytes_);
    } catch (const std::bad_alloc&) {
        return;  // packing can wait
    }
    for (std::size_t p = 0; p < count_; ++p) {
        Entry& e = entry(idAt(p));
        if (e.keyLength == kNoKey) continue;
        const std::size_t at = packed.size();
        packed.append(keyOf(e));
        e.keyAt = static_cast<uint32_t>(at);
    }
    keyText_ = std::move(packed);
    deadKeyBytes_ = 0;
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
