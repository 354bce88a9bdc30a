// An index from names to values, names compared without regard to letter
// case (Windows-1252, as UpperKey sees them). The grammar looks a name up in
// it for every token it records and the cross-reference pass for every
// component it resolves, so a look-up forms no key string and allocates
// nothing: the names are hashed and compared through the case table, and the
// index keeps its keys upper-cased in one buffer of its own.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parser_engine/names.h"

namespace ksvb5p {

namespace name_words {

// Names are hashed and compared eight bytes at a time. A name shorter than
// eight bytes is read as one word made of loads that stay inside it (they
// may overlap); a longer one as whole words with its last eight bytes as the
// final word. Either way the word depends only on the bytes and the length.
inline uint64_t load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}
inline uint64_t shortWord(const char* p, std::size_t n) {
    if (n >= 4) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
        return lo | uint64_t(hi) << 32;
    }
    if (n == 0) return 0;
    return uint64_t(static_cast<unsigned char>(p[0])) | uint64_t(static_cast<unsigned char>(p[n / 2])) << 8 |
           uint64_t(static_cast<unsigned char>(p[n - 1])) << 16;
}

// The word with each byte upper-cased as UpperChar does. A word with a byte
// from 0x80 up goes through the case table, the rest upper-cases its ASCII
// letters in one step.
inline uint64_t upperWord(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    if (w & kHigh) [[unlikely]] {
        uint64_t u = 0;
        for (int i = 0; i < 64; i += 8)
            u |= uint64_t(static_cast<unsigned char>(UpperChar(static_cast<char>(w >> i)))) << i;
        return u;
    }
    uint64_t lower = (w + (0x80 - 'a') * kOnes) & ~(w + (0x80 - 'z' - 1) * kOnes) & kHigh;
    return w ^ (lower >> 2);
}

// The word as hashing sees it: letter case folded, so that names equal but
// for case give the same word. Upper-casing keeps the top bit of every byte,
// so such names have bytes from 0x80 up in the same words, which go through
// the case table; in the others the case bit of every byte is cleared, which
// folds the letters (and some other bytes onto each other, costing at most a
// comparison).
inline uint64_t hashWord(uint64_t w) {
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    constexpr uint64_t kCaseBits = 0x2020202020202020ull;
    if (w & kHigh) [[unlikely]]
        return upperWord(w);
    return w & ~kCaseBits;
}

// True when the `n` bytes at `a` equal those at `b` with letter case
// ignored; `b` is already upper-cased when `bIsUpper`. Words that are the
// same bytes, the usual case, are not upper-cased.
template <bool bIsUpper>
inline bool sameUpper(const char* a, const char* b, std::size_t n) {
    auto same = [](uint64_t wa, uint64_t wb) {
        if (bIsUpper) return upperWord(wa) == wb;
        return wa == wb || upperWord(wa) == upperWord(wb);
    };
    if (n < 8) return same(shortWord(a, n), shortWord(b, n));
    for (std::size_t i = 0; i + 8 < n; i += 8)
        if (!same(load8(a + i), load8(b + i))) return false;
    return same(load8(a + n - 8), load8(b + n - 8));
}

}  // namespace name_words

// True when two names are the same but for letter case.
inline bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && name_words::sameUpper<false>(a.data(), b.data(), a.size());
}

// A name hashed once, for a run of look-ups of the same name in several
// indexes, or of the name followed by a suffix.
class HashedName {
public:
    explicit HashedName(std::string_view text) : text_(text), hash_(hashOf(text)) {}

    std::string_view text() const { return text_; }
    // The hash of the name, or of the name followed by `tail`.
    uint64_t hash(std::string_view tail = {}) const { return tail.empty() ? hash_ : joinedHash(tail); }

    // Names equal but for letter case have the same hash.
    static uint64_t hashOf(std::string_view text) {
        using namespace name_words;
        const char* p = text.data();
        std::size_t n = text.size();
        uint64_t h = 14695981039346656037ull ^ n;
        if (n < 8) {
            h = mix(h, hashWord(shortWord(p, n)));
        } else {
            for (std::size_t i = 0; i + 8 < n; i += 8) h = mix(h, hashWord(load8(p + i)));
            h = mix(h, hashWord(load8(p + n - 8)));
        }
        // Never 0, which marks a free slot.
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
        return h ? h : 1;
    }

private:
    uint64_t joinedHash(std::string_view tail) const {
        // Joined on the stack unless long: this runs for every property
        // procedure the cross-reference pass looks for.
        std::size_t n = text_.size() + tail.size();
        char local[64];
        std::string joined;
        char* buffer = local;
        if (n > sizeof local) {
            joined.resize(n);
            buffer = joined.data();
        }
        if (!text_.empty()) std::memcpy(buffer, text_.data(), text_.size());
        std::memcpy(buffer + text_.size(), tail.data(), tail.size());
        return hashOf({buffer, n});
    }
    static uint64_t mix(uint64_t h, uint64_t w) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        return h ^ (h >> 32);
    }

    std::string_view text_;
    uint64_t hash_;
};

// A slot of an open-addressing table of names: a 32-bit hash (0: free) and
// the number of the entry it stands for.
struct HashSlot {
    uint32_t hash = 0;
    uint32_t entry = 0;
};

// Puts every used slot of `table` (`oldCapacity` slots) at its place in
// `bigger`, a table of `capacity` (a power of two) free slots.
inline void RehashSlots(const HashSlot* table, uint32_t oldCapacity, HashSlot* bigger, uint32_t capacity) {
    uint32_t mask = capacity - 1;
    for (uint32_t j = 0; j < oldCapacity; ++j) {
        const HashSlot& s = table[j];
        if (s.hash == 0) continue;
        uint32_t i = s.hash & mask;
        while (bigger[i].hash != 0) i = (i + 1) & mask;
        bigger[i] = s;
    }
}

// The table holds a 32-bit hash and the number of an entry per slot, and is
// kept at most half full; the keys and values sit in a dense list of entries.
// Most indexes belong to a procedure's short lists, so small tables matter
// more than the last probe.
template <class V>
class NameIndex {
public:
    NameIndex() = default;
    NameIndex(NameIndex&&) noexcept = default;
    NameIndex& operator=(NameIndex&&) noexcept = default;

    // The value under `name`, or null.
    const V* find(std::string_view name) const { return find(HashedName(name)); }
    V* find(std::string_view name) { return find(HashedName(name)); }
    // The value under `name` followed by `tail`, or null.
    const V* find(const HashedName& name, std::string_view tail = {}) const {
        uint32_t e = locate(name, tail);
        return e == kNone ? nullptr : &entries_[e].value;
    }
    V* find(const HashedName& name, std::string_view tail = {}) {
        uint32_t e = locate(name, tail);
        return e == kNone ? nullptr : &entries_[e].value;
    }
    // Makes `name` denote `value`, in place of what it denoted before.
    void assign(std::string_view name, V value) { entryFor(name).value = std::move(value); }
    // The value under `name`; where there is none, `name` is first made to
    // denote what `make()` returns. One hashing and one probe either way.
    template <class Make>
    V& findOrAssign(std::string_view name, Make make) {
        std::size_t before = entries_.size();
        Entry& e = entryFor(name);
        if (entries_.size() != before) e.value = make();
        return e.value;
    }
    std::size_t size() const { return entries_.size(); }

private:
    using Slot = HashSlot;
    struct Entry {
        uint32_t keyAt = 0;
        uint32_t keyLength = 0;
        V value{};
    };

    static constexpr uint32_t kNone = static_cast<uint32_t>(-1);
    static constexpr uint32_t kFirstCapacity = 4;

    static uint32_t shortHash(uint64_t h) {
        uint32_t s = static_cast<uint32_t>(h ^ (h >> 32));
        return s ? s : 1;
    }

    uint32_t locate(const HashedName& name, std::string_view tail) const {
        if (capacity_ == 0) return kNone;
        uint32_t h = shortHash(name.hash(tail));
        uint32_t mask = capacity_ - 1;
        for (uint32_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.hash == 0) return kNone;
            if (s.hash == h && matches(entries_[s.entry], name.text(), tail)) return s.entry;
        }
    }

    bool matches(const Entry& e, std::string_view head, std::string_view tail) const {
        if (e.keyLength != head.size() + tail.size()) return false;
        const char* key = keys_.data() + e.keyAt;
        return name_words::sameUpper<true>(head.data(), key, head.size()) &&
               name_words::sameUpper<true>(tail.data(), key + head.size(), tail.size());
    }

    // The entry of `name`, added (with an empty value) when new.
    Entry& entryFor(std::string_view name) {
        if ((entries_.size() + 1) * 2 > capacity_) grow();
        uint32_t h = shortHash(HashedName(name).hash());
        uint32_t mask = capacity_ - 1;
        for (uint32_t i = h & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.hash == 0) {
                s.hash = h;
                s.entry = static_cast<uint32_t>(entries_.size());
                Entry& e = entries_.emplace_back();
                e.keyAt = static_cast<uint32_t>(keys_.size());
                e.keyLength = static_cast<uint32_t>(name.size());
                appendUpper(name);
                return e;
            }
            if (s.hash == h && matches(entries_[s.entry], name, {})) return entries_[s.entry];
        }
    }

    // Appends the upper-cased `name` to the keys; through a pointer of its
    // own, as the vector's bytes could otherwise alias its bookkeeping.
    void appendUpper(std::string_view name) {
        std::size_t at = keys_.size();
        if (keys_.capacity() < at + name.size()) keys_.reserve(2 * (at + name.size()) + 32);
        keys_.resize(at + name.size());
        char* out = keys_.data() + at;
        for (char c : name) *out++ = UpperChar(c);
    }

    void grow() {
        uint32_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
        std::unique_ptr<Slot[]> bigger(new Slot[capacity]);
        RehashSlots(slots_.get(), capacity_, bigger.get(), capacity);
        slots_ = std::move(bigger);
        capacity_ = capacity;
        entries_.reserve(capacity / 2);
    }

    std::unique_ptr<Slot[]> slots_;
    uint32_t capacity_ = 0;
    std::vector<Entry> entries_;
    std::vector<char> keys_;  // every key upper-cased, one after another
};

}  // namespace ksvb5p
