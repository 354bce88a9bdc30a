// The lines on which a reference is used. Most names are used on one line of
// their procedure only, so the first line is kept inside the list itself and
// storage of its own is taken only from the second line on; this is most of
// the model's memory on large projects.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace ksvb5p {

struct udtRefInstance {
    int32_t LineNumber = 0;
    int16_t LineReferenceCount = 0;
    bool Modified = false;
};

class RefInstanceList {
public:
    RefInstanceList() = default;
    // Not copied nor moved: `data_` may point into the list itself.
    RefInstanceList(const RefInstanceList&) = delete;
    RefInstanceList& operator=(const RefInstanceList&) = delete;
    ~RefInstanceList() { release(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const udtRefInstance* begin() const { return data_; }
    const udtRefInstance* end() const { return data_ + size_; }
    udtRefInstance* begin() { return data_; }
    udtRefInstance* end() { return data_ + size_; }
    const udtRefInstance& operator[](std::size_t i) const { return data_[i]; }
    udtRefInstance& operator[](std::size_t i) { return data_[i]; }
    const udtRefInstance& front() const { return data_[0]; }
    const udtRefInstance& back() const { return data_[size_ - 1]; }
    udtRefInstance& back() { return data_[size_ - 1]; }

    void push_back(const udtRefInstance& instance) {
        if (size_ == capacity_) grow();
        data_[size_++] = instance;
    }

private:
    static_assert(std::is_trivially_copyable_v<udtRefInstance> && std::is_trivially_destructible_v<udtRefInstance>);

    // Storage of its own is raw memory: instances are only ever copied in.
    void grow() {
        uint32_t capacity = size_ < 2 ? 4 : size_ * 2;
        auto* bigger = static_cast<udtRefInstance*>(::operator new(capacity * sizeof(udtRefInstance)));
        std::memcpy(bigger, data_, size_ * sizeof(udtRefInstance));
        release();
        data_ = bigger;
        capacity_ = capacity;
    }
    void release() {
        if (data_ != &first_) ::operator delete(data_);
    }

    udtRefInstance* data_ = &first_;  // `first_` while one line is enough
    uint32_t size_ = 0;
    uint32_t capacity_ = 1;
    udtRefInstance first_;
};

}  // namespace ksvb5p
