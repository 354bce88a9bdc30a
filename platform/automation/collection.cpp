#include "automation/collection.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>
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
        for (int c = 0; c < 256; ++c)
            t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(vbrt::upperCp1252(static_cast<char>(c)));
        return t;
    }();
    return table;
}

constexpr uint64_t kHashStart = 0xcbf29ce484222325ull;
inline uint64_t hashStep(uint64_t h, unsigned char c) { return (h ^ c) * 0x100000001b3ull; }
inline uint32_t hashEnd(uint64_t h) { return static_cast<uint32_t>(h ^ (h >> 29)); }

// The hash of a key as its case-folded form has it.
uint32_t foldedHash(std::string_view key) {
    const auto& up = upperTable();
    uint64_t h = kHashStart;
    for (char c : key) h = hashStep(h, up[static_cast<unsigned char>(c)]);
    return hashEnd(h);
}

// The same of a key already folded.
uint32_t hashOfFolded(std::string_view folded) {
    uint64_t h = kHashStart;
    for (char c : folded) h = hashStep(h, static_cast<unsigned char>(c));
    return hashEnd(h);
}

// `folded` is already upper case.
bool sameKey(std::string_view key, std::string_view folded) {
    if (key.size() != folded.size()) return false;
    const auto& up = upperTable();
    for (std::size_t i = 0; i < key.size(); ++i)
        if (up[static_cast<unsigned char>(key[i])] != static_cast<unsigned char>(folded[i])) return false;
    return true;
}

// What an entry holds in its 16 bytes.
enum class Kind : uint8_t {
    Empty,
    Null,
    Error,
    Integer,
    Long,
    Single,
    Double,
    Date,
    Boolean,
    Byte,
    Currency,
    ShortText,  // up to 15 bytes in place, the length in the last
    LongText,   // a LongText
    Object,     // an ObjectPtr
    Array,      // a std::shared_ptr<VariantArray>
};
constexpr std::size_t kShortText = 15;

struct LongText {
    char* text;
    std::size_t length;
};
using ArrayPtr = std::shared_ptr<VariantArray>;
static_assert(sizeof(ObjectPtr) <= 16 && sizeof(ArrayPtr) <= 16 && sizeof(LongText) <= 16);

// Storage for a T about to be made in `bytes`.
template <class T>
T* room(unsigned char* bytes) {
    return static_cast<T*>(static_cast<void*>(bytes));
}
// The T that lives in `bytes`.
template <class T>
T* held(unsigned char* bytes) {
    return std::launder(reinterpret_cast<T*>(bytes));
}
template <class T>
const T* held(const unsigned char* bytes) {
    return std::launder(reinterpret_cast<const T*>(bytes));
}
template <class T>
T load(const unsigned char* bytes) {
    T v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}
template <class T>
void put(unsigned char* bytes, T v) {
    std::memcpy(bytes, &v, sizeof v);
}

void release(unsigned char* bytes, Kind kind) noexcept {
    switch (kind) {
    case Kind::LongText: delete[] load<LongText>(bytes).text; break;
    case Kind::Object: {
        ObjectPtr p = std::move(*held<ObjectPtr>(bytes));
        std::destroy_at(held<ObjectPtr>(bytes));
        letGo(std::move(p));
        break;
    }
    case Kind::Array: {
        ArrayPtr p = std::move(*held<ArrayPtr>(bytes));
        std::destroy_at(held<ArrayPtr>(bytes));
        letGo(std::move(p));
        break;
    }
    default: break;
    }
}

// Moves what `from` holds to `to`, which holds nothing.
void relocate(unsigned char* from, unsigned char* to, Kind kind) noexcept {
    switch (kind) {
    case Kind::Object:
        std::construct_at(room<ObjectPtr>(to), std::move(*held<ObjectPtr>(from)));
        std::destroy_at(held<ObjectPtr>(from));
        break;
    case Kind::Array:
        std::construct_at(room<ArrayPtr>(to), std::move(*held<ArrayPtr>(from)));
        std::destroy_at(held<ArrayPtr>(from));
        break;
    default: std::memcpy(to, from, 16); break;
    }
}

// An item taken out of the collection, let go when this goes.
struct HeldItem {
    alignas(8) unsigned char bytes[16];
    Kind kind = Kind::Empty;
    HeldItem() = default;
    HeldItem(const HeldItem&) = delete;
    HeldItem& operator=(const HeldItem&) = delete;
    ~HeldItem() { release(bytes, kind); }
};

}  // namespace

// One item: its value packed into 16 bytes and a kind rather than a whole
// Variant, and its key folded to upper case, in place when short and on the
// heap when long. A free entry holds the next free one's id.
struct Collection::Entry {
    static constexpr uint8_t kNoKey = 255, kLongKey = 254;
    static constexpr std::size_t kInlineKey = 22;

    alignas(8) unsigned char value[16];
    Kind kind = Kind::Empty;
    uint8_t keyLength = kNoKey;  // up to kInlineKey: in `key`; kLongKey: a LongText in `key`
    char key[kInlineKey];

    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
        release(value, kind);
        releaseKey();
    }

    // On an entry that holds nothing.
    void setItem(const Variant& v) {
        std::visit(
            [this](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    kind = Kind::Empty;
                else if constexpr (std::is_same_v<T, NullTag>)
                    kind = Kind::Null;
                else if constexpr (std::is_same_v<T, MissingTag>)
                    set(Kind::Error, x.code);
                else if constexpr (std::is_same_v<T, int16_t>)
                    set(Kind::Integer, x);
                else if constexpr (std::is_same_v<T, int32_t>)
                    set(Kind::Long, x);
                else if constexpr (std::is_same_v<T, float>)
                    set(Kind::Single, x);
                else if constexpr (std::is_same_v<T, double>)
                    set(Kind::Double, x);
                else if constexpr (std::is_same_v<T, DateTag>)
                    set(Kind::Date, x.serial);
                else if constexpr (std::is_same_v<T, bool>)
                    set(Kind::Boolean, x);
                else if constexpr (std::is_same_v<T, uint8_t>)
                    set(Kind::Byte, x);
                else if constexpr (std::is_same_v<T, CurrencyTag>)
                    set(Kind::Currency, x.scaled);
                else if constexpr (std::is_same_v<T, std::string>)
                    setText(x);
                else if constexpr (std::is_same_v<T, ObjectPtr>) {
                    std::construct_at(room<ObjectPtr>(value), x);
                    kind = Kind::Object;
                } else if constexpr (std::is_same_v<T, ArrayPtr>) {
                    std::construct_at(room<ArrayPtr>(value), x);
                    kind = Kind::Array;
                } else {
                    static_assert(!sizeof(T), "a Variant alternative the collection does not pack");
                }
            },
            v.storage());
    }

    Variant item() const {
        Variant v;
        copyItemTo(v);
        return v;
    }
    // Into `out`, whatever it held. What the item owns is copied before
    // `out` lets go of its value, whose clean-up might change the collection.
    void copyItemTo(Variant& out) const {
        auto& s = out.storage();
        switch (kind) {
        case Kind::Empty: s.emplace<std::monostate>(); break;
        case Kind::Null: s.emplace<NullTag>(); break;
        case Kind::Error: s.emplace<MissingTag>(MissingTag{load<int32_t>(value)}); break;
        case Kind::Integer: s.emplace<int16_t>(load<int16_t>(value)); break;
        case Kind::Long: s.emplace<int32_t>(load<int32_t>(value)); break;
        case Kind::Single: s.emplace<float>(load<float>(value)); break;
        case Kind::Double: s.emplace<double>(load<double>(value)); break;
        case Kind::Date: s.emplace<DateTag>(DateTag{load<double>(value)}); break;
        case Kind::Boolean: s.emplace<bool>(load<bool>(value)); break;
        case Kind::Byte: s.emplace<uint8_t>(load<uint8_t>(value)); break;
        case Kind::Currency: s.emplace<CurrencyTag>(CurrencyTag{load<int64_t>(value)}); break;
        case Kind::ShortText: {
            std::string text(reinterpret_cast<const char*>(value), value[kShortText]);
            s.emplace<std::string>(std::move(text));
            break;
        }
        case Kind::LongText: {
            const LongText t = load<LongText>(value);
            std::string text(t.text, t.length);
            s.emplace<std::string>(std::move(text));
            break;
        }
        case Kind::Object: {
            ObjectPtr object = *held<ObjectPtr>(value);
            s.emplace<ObjectPtr>(std::move(object));
            break;
        }
        case Kind::Array: {
            ArrayPtr array = *held<ArrayPtr>(value);
            s.emplace<ArrayPtr>(std::move(array));
            break;
        }
        }
    }

    void takeItem(HeldItem& to) noexcept {
        relocate(value, to.bytes, kind);
        to.kind = std::exchange(kind, Kind::Empty);
    }
    void clearItem() noexcept { release(value, std::exchange(kind, Kind::Empty)); }
    Id nextFree() const { return load<Id>(value); }
    void setNextFree(Id id) { put(value, id); }

    bool hasKey() const { return keyLength != kNoKey; }
    std::string_view folded() const {
        if (keyLength != kLongKey) return {key, keyLength};
        const LongText t = load<LongText>(reinterpret_cast<const unsigned char*>(key));
        return {t.text, t.length};
    }
    // On an entry without a key.
    void setKey(std::string_view text) {
        const auto& up = upperTable();
        char* to = key;
        if (text.size() > kInlineKey) to = new char[text.size()];
        for (std::size_t i = 0; i < text.size(); ++i)
            to[i] = static_cast<char>(up[static_cast<unsigned char>(text[i])]);
        if (to == key) {
            keyLength = static_cast<uint8_t>(text.size());
        } else {
            put(reinterpret_cast<unsigned char*>(key), LongText{to, text.size()});
            keyLength = kLongKey;
        }
    }
    void releaseKey() noexcept {
        if (keyLength == kLongKey) delete[] load<LongText>(reinterpret_cast<const unsigned char*>(key)).text;
        keyLength = kNoKey;
    }

private:
    template <class T>
    void set(Kind k, T v) {
        put(value, v);
        kind = k;
    }
    void setText(const std::string& text) {
        if (text.size() <= kShortText) {
            std::memcpy(value, text.data(), text.size());
            value[kShortText] = static_cast<unsigned char>(text.size());
            kind = Kind::ShortText;
            return;
        }
        char* copy = new char[text.size()];
        std::memcpy(copy, text.data(), text.size());
        put(value, LongText{copy, text.size()});
        kind = Kind::LongText;
    }
};

// --- the store ---------------------------------------------------------------
//
// Segment 0 holds ids 0..7, segment s > 0 the ids 8 * 2^(s-1) up to twice
// that. Entries are made as their ids are first given out, so that the
// untouched end of the newest segment costs no memory.

namespace {

constexpr unsigned kFirstSegmentBits = 3;

std::size_t segmentOf(uint32_t id) { return static_cast<std::size_t>(std::bit_width(id >> kFirstSegmentBits)); }
uint32_t segmentStart(std::size_t segment) { return segment ? (1u << kFirstSegmentBits) << (segment - 1) : 0; }
std::size_t segmentSize(std::size_t segment) { return segment ? segmentStart(segment) : 1u << kFirstSegmentBits; }

template <class E>
E& entryIn(const std::vector<E*>& segments, uint32_t id) {
    const std::size_t s = segmentOf(id);
    return segments[s][id - segmentStart(s)];
}

// Unmakes the entries made (ids below `made`) and frees the segments.
template <class E>
void destroyStore(std::vector<E*>& segments, uint32_t made) {
    for (uint32_t id = 0; id < made; ++id) std::destroy_at(&entryIn(segments, id));
    for (E* s : segments) ::operator delete(static_cast<void*>(s));
    segments.clear();
}

}  // namespace

inline Collection::Entry& Collection::entry(Id id) const {
    static_assert(sizeof(Entry) == 40, "an entry is meant to be 40 bytes");
    return entryIn(segments_, id);
}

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
        std::size_t position = 0;
        switch (state_) {
        case State::Fresh: position = 0; break;
        case State::On: position = position_ + 1; break;
        case State::Waiting: position = position_; break;
        case State::Ended: return false;
        }
        if (!collection_ || position >= collection_->count_) {
            state_ = State::Ended;
            return false;
        }
        state_ = State::On;
        position_ = position;
        collection_->entry(collection_->idAt(position)).copyItemTo(item);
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
        if (position < position_)
            --position_;
        else if (position == position_)
            state_ = last ? State::Ended : State::Waiting;
    }

    std::shared_ptr<Collection> owner_;  // keeps a shared collection alive while enumerated
    Collection* collection_;             // null once an unshared collection is gone
    CollectionEnumerator* nextInList_ = nullptr;
    CollectionEnumerator* previousInList_ = nullptr;
    std::size_t position_ = 0;
    State state_ = State::Fresh;
};

const ClassInfo& Collection::classInfo() const {
    static const ClassInfo info = ClassBuilder<Collection>("Collection")
                                      .method("Add",
                                              [](Collection& c, Args& a) {
                                                  requireAtMost(a, 4);
                                                  static const Variant missing = Variant::missing();
                                                  auto given = [&a](std::size_t i) -> const Variant& {
                                                      return i < a.size() ? a.values()[i] : missing;
                                                  };
                                                  c.Add(a.get(0), given(1), given(2), given(3));
                                                  return Variant();
                                              })
                                      .params({"Item", "Key", "Before", "After"})
                                      .byValue()
                                      .property("Count", [](Collection& c) { return Variant(c.Count()); })
                                      .method("Item",
                                              [](Collection& c, Args& a) {
                                                  requireAtMost(a, 1);
                                                  return c.view_ ? c.view_(c.Item(a.get(0))) : c.Item(a.get(0));
                                              })
                                      .params({"Index"})
                                      .byValue()
                                      .method("Remove",
                                              [](Collection& c, Args& a) {
                                                  requireAtMost(a, 1);
                                                  c.Remove(a.get(0));
                                                  return Variant();
                                              })
                                      .params({"Index"})
                                      .byValue()
                                      .defaultMember("Item")
                                      .enumerable([](Collection& c) { return c.enumerateViewed(); })
                                      .build();
    return info;
}

Collection::~Collection() {
    for (CollectionEnumerator* e = enumerators_; e; e = e->nextInList_) e->collection_ = nullptr;
    destroyStore(segments_, nextId_);
}

void Collection::reserveId() {
    if (freeIds_ != kNoId) return;
    if (nextId_ == kNoId) raise(kOutOfMemory);
    const std::size_t s = segmentOf(nextId_);
    if (s < segments_.size()) return;
    segments_.reserve(s + 1);
    segments_.push_back(static_cast<Entry*>(::operator new(segmentSize(s) * sizeof(Entry))));
}

Collection::Id Collection::newId() {
    if (freeIds_ != kNoId) {
        Id id = freeIds_;
        freeIds_ = entry(id).nextFree();
        return id;
    }
    std::construct_at(&entry(nextId_));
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

// --- the key table -----------------------------------------------------------
//
// Linear probing with the hash kept in the slot, so that a probe past other
// keys reads no entry; a removal moves the slots after it back, which leaves
// no tombstones for queue-like use to pile up.

Collection::Id Collection::findKey(std::string_view key, uint32_t hash) const {
    return slots_ ? slots_[slotFor(key, hash)].id : kNoId;
}

std::size_t Collection::slotFor(std::string_view key, uint32_t hash) const {
    for (std::size_t i = hash & slotMask_;; i = (i + 1) & slotMask_) {
        const Slot& s = slots_[i];
        if (s.id == kNoId || (s.hash == hash && sameKey(key, entry(s.id).folded()))) return i;
    }
}

// Filled to at most four fifths: the table doubles before that.
void Collection::reserveKey() {
    const std::size_t capacity = slots_ ? slotMask_ + 1 : 0;
    if ((keyCount_ + 1) * 5 <= capacity * 4) return;
    const std::size_t size = capacity ? 2 * capacity : 8;
    auto grown = std::make_unique_for_overwrite<Slot[]>(size);
    std::fill_n(grown.get(), size, Slot{0, kNoId});
    for (std::size_t k = 0; k < capacity; ++k) {
        const Slot& s = slots_[k];
        if (s.id == kNoId) continue;
        std::size_t i = s.hash & (size - 1);
        while (grown[i].id != kNoId) i = (i + 1) & (size - 1);
        grown[i] = s;
    }
    slots_ = std::move(grown);
    slotMask_ = size - 1;
}

void Collection::linkKey(std::size_t slot, Id id, uint32_t hash) {
    slots_[slot] = {hash, id};
    ++keyCount_;
}

void Collection::unlinkKey(Id id) {
    std::size_t hole = hashOfFolded(entry(id).folded()) & slotMask_;
    while (slots_[hole].id != id) hole = (hole + 1) & slotMask_;
    // A slot further on moves into the hole when the hole lies on its way
    // from its home slot.
    for (std::size_t j = (hole + 1) & slotMask_; slots_[j].id != kNoId; j = (j + 1) & slotMask_) {
        const std::size_t home = slots_[j].hash & slotMask_;
        if (((j - home) & slotMask_) >= ((j - hole) & slotMask_)) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole].id = kNoId;
    --keyCount_;
}

void Collection::attach(CollectionEnumerator* e) {
    e->nextInList_ = enumerators_;
    if (enumerators_) enumerators_->previousInList_ = e;
    enumerators_ = e;
}

void Collection::detach(CollectionEnumerator* e) {
    if (e->previousInList_)
        e->previousInList_->nextInList_ = e->nextInList_;
    else
        enumerators_ = e->nextInList_;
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

void Collection::Add(const Variant& item, const Variant& key, const Variant& before, const Variant& after) {
    const bool hasBefore = !before.isMissing();
    const bool hasAfter = !after.isMissing();
    if (hasBefore && hasAfter) raise(kInvalidArgument);

    const std::string* text = nullptr;
    uint32_t hash = 0;
    std::size_t slot = 0;
    if (!key.isMissing()) {
        text = std::get_if<std::string>(&key.storage());
        if (!text) raise(kTypeMismatch);
        hash = foldedHash(*text);
        reserveKey();
        slot = slotFor(*text, hash);
        if (slots_[slot].id != kNoId) raise(kDuplicateKey);
    }

    std::size_t insertAt = count_;
    if (hasBefore)
        insertAt = positionOf(before, kInvalidArgument);
    else if (hasAfter)
        insertAt = positionOf(after, kInvalidArgument) + 1;
    if (count_ >= static_cast<std::size_t>(INT32_MAX)) raise(kOutOfMemory);

    // Whatever can fail comes before the collection changes.
    reserveOrder();
    reserveId();
    const Id id = newId();
    Entry& e = entry(id);
    try {
        e.setItem(item);
        if (text) e.setKey(*text);
    } catch (...) {
        e.clearItem();
        e.setNextFree(std::exchange(freeIds_, id));
        throw;
    }
    if (text) linkKey(slot, id, hash);
    insertId(insertAt, id);
}

Variant Collection::Item(const Variant& index) const {
    // A key finds its item directly; its position is not needed.
    if (auto key = std::get_if<std::string>(&index.storage())) {
        Id id = findKey(*key, foldedHash(*key));
        if (id == kNoId) raise(kInvalidArgument);
        return entry(id).item();
    }
    return entry(idAt(positionOf(index, kSubscriptOutOfRange))).item();
}

void Collection::Remove(const Variant& index) { removeAt(positionOf(index, kSubscriptOutOfRange)); }

void Collection::removeAt(std::size_t position) {
    const Id id = idAt(position);
    Entry& e = entry(id);
    if (e.hasKey()) {
        unlinkKey(id);
        e.releaseKey();
    }
    const bool last = position + 1 == count_;
    eraseId(position);
    for (CollectionEnumerator* en = enumerators_; en; en = en->nextInList_) en->removed(position, last);
    // The item goes last: an object's clean-up may call back into the
    // collection, which is whole again by then.
    HeldItem gone;
    e.takeItem(gone);
    e.setNextFree(std::exchange(freeIds_, id));
}

bool Collection::containsKey(const std::string& key) const { return findKey(key, foldedHash(key)) != kNoId; }

std::optional<Variant> Collection::find(const std::string& key) const {
    Id id = findKey(key, foldedHash(key));
    if (id == kNoId) return std::nullopt;
    return entry(id).item();
}

void Collection::clear() {
    for (CollectionEnumerator* e = enumerators_; e; e = e->nextInList_)
        if (e->state_ != CollectionEnumerator::State::Fresh) e->state_ = CollectionEnumerator::State::Ended;
    // The items go once the collection is empty, as in removeAt.
    std::vector<Entry*> segments = std::exchange(segments_, {});
    const Id made = std::exchange(nextId_, 0);
    freeIds_ = kNoId;
    ring_.reset();
    ringMask_ = head_ = count_ = 0;
    slots_.reset();
    slotMask_ = keyCount_ = 0;
    destroyStore(segments, made);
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
