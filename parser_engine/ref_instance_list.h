// The lines on which a reference is used. Most names are used on one line of
// their procedure only, so the first line is kept inside the list itself and
// storage of its own is taken only from the second line on; this is most of
// the model's memory on large projects.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

#include "parser_engine/parsedata/parse_data.h"

namespace ksvb5p {

// One line's uses, as its record in the parse-data file holds them.
using udtRefInstance = parsedata::InstanceRecord;

class RefInstanceList {
public:
    RefInstanceList() : first_{} {}
    RefInstanceList(const RefInstanceList&) = delete;
    RefInstanceList& operator=(const RefInstanceList&) = delete;
    ~RefInstanceList() {
        if (onHeap()) ::operator delete(heap_);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const udtRefInstance* begin() const { return data(); }
    const udtRefInstance* end() const { return data() + size_; }
    udtRefInstance* begin() { return data(); }
    udtRefInstance* end() { return data() + size_; }
    const udtRefInstance& operator[](std::size_t i) const { return data()[i]; }
    udtRefInstance& operator[](std::size_t i) { return data()[i]; }
    const udtRefInstance& front() const { return data()[0]; }
    const udtRefInstance& back() const { return data()[size_ - 1]; }
    udtRefInstance& back() { return data()[size_ - 1]; }

    // Counts one use on `line`: uses on the line of the last instance add to
    // its count (up to the most it holds), others start a new instance.
    void addUse(int32_t line) {
        udtRefInstance* at = data();
        if (size_ != 0 && at[size_ - 1].LineNumber == line) {
            int16_t& count = at[size_ - 1].LineReferenceCount;
            if (count < std::numeric_limits<int16_t>::max()) ++count;
            return;
        }
        if (size_ == capacity_) at = grow();
        at[size_++] = udtRefInstance{line, 1, false};
    }

private:
    static_assert(std::is_trivially_copyable_v<udtRefInstance> && std::is_trivially_destructible_v<udtRefInstance>);
    static_assert(sizeof(udtRefInstance) <= sizeof(udtRefInstance*));

    // The single instance and the pointer to storage of its own share their
    // place: a capacity of one means the instance is inside the list.
    bool onHeap() const { return capacity_ > 1; }
    udtRefInstance* data() { return onHeap() ? heap_ : &first_; }
    const udtRefInstance* data() const { return onHeap() ? heap_ : &first_; }

    // Storage of its own is raw memory: instances are only ever copied in.
    udtRefInstance* grow() {
        uint32_t capacity = size_ < 2 ? 4 : size_ * 2;
        auto* bigger = static_cast<udtRefInstance*>(::operator new(capacity * sizeof(udtRefInstance)));
        std::memcpy(bigger, data(), size_ * sizeof(udtRefInstance));
        if (onHeap()) ::operator delete(heap_);
        heap_ = bigger;
        capacity_ = capacity;
        return bigger;
    }

    union {
        udtRefInstance first_;
        udtRefInstance* heap_;
    };
    uint32_t size_ = 0;
    uint32_t capacity_ = 1;
};

}  // namespace ksvb5p
