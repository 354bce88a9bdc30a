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
    RefInstanceList(const RefInstanceList&) = delete;
    RefInstanceList& operator=(const RefInstanceList&) = delete;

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

    void push_back(const udtRefInstance& instance) {
        if (size_ == capacity()) grow();
        data()[size_++] = instance;
    }

private:
    static_assert(std::is_trivially_copyable_v<udtRefInstance>);

    std::size_t capacity() const { return more_ ? capacity_ : 1; }
    udtRefInstance* data() { return more_ ? more_.get() : &first_; }
    const udtRefInstance* data() const { return more_ ? more_.get() : &first_; }

    void grow() {
        uint32_t capacity = size_ < 2 ? 4 : size_ * 2;
        std::unique_ptr<udtRefInstance[]> bigger(new udtRefInstance[capacity]);
        std::memcpy(bigger.get(), data(), size_ * sizeof(udtRefInstance));
        more_ = std::move(bigger);
        capacity_ = capacity;
    }

    std::unique_ptr<udtRefInstance[]> more_;  // null while one line is enough
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
    udtRefInstance first_;
};

}  // namespace ksvb5p
