#include "process_allocator.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/single_threaded.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace ksvb5p::process_allocator {
namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kFineClasses = kLargestFineBlock / kGranule;
// Above the fine classes, four classes per doubling: a block is at most a
// quarter larger than asked for.
constexpr std::size_t kStepsPerDoubling = 4;
constexpr std::size_t kClasses = kFineClasses + kStepsPerDoubling * (18 - 9);
static_assert(kLargestBlock == std::size_t(1) << 18);
// Each run holds blocks of one class, so a block's class is found from its
// address alone.
constexpr std::size_t kPageShift = 12;
constexpr std::size_t kPage = std::size_t(1) << kPageShift;
constexpr std::size_t kSmallRun = 4 * kPage;
// Address space only: pages become memory when first touched.
constexpr std::size_t kReservedBytes = std::size_t(1) << 30;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kCommitStep = std::size_t(8) << 20;

constexpr std::size_t classOf(std::size_t size) {
    if (size <= kLargestFineBlock) return size == 0 ? 0 : (size - 1) / kGranule;
    std::size_t top = std::size_t(63 - __builtin_clzll(size - 1));
    std::size_t step = ((size - 1) - (std::size_t(1) << top)) >> (top - 2);
    return kFineClasses + (top - 9) * kStepsPerDoubling + step;
}

constexpr std::size_t blockSizeOf(std::size_t index) {
    if (index < kFineClasses) return (index + 1) * kGranule;
    std::size_t top = 9 + (index - kFineClasses) / kStepsPerDoubling;
    std::size_t step = (index - kFineClasses) % kStepsPerDoubling;
    return (std::size_t(1) << top) + (step + 1) * (std::size_t(1) << (top - 2));
}

static_assert(classOf(kLargestBlock) == kClasses - 1 && blockSizeOf(kClasses - 1) == kLargestBlock);
static_assert(blockSizeOf(classOf(513)) == 640 && blockSizeOf(classOf(1025)) == 1280);

// Runs of a few blocks (whole pages) for the big classes, so a partly used
// run wastes little.
constexpr std::size_t runBytesOf(std::size_t index) {
    std::size_t block = blockSizeOf(index);
    if (block >= kSmallRun) return (block + kPage - 1) & ~(kPage - 1);
    std::size_t four = (4 * block + kPage - 1) & ~(kPage - 1);
    return four > kSmallRun ? four : kSmallRun;
}

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* cursor = nullptr;
    char* end = nullptr;
};

struct Range {
    // Set once; read without the lock by delete, hence atomic.
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    char* runs = nullptr;       // next run to hand out
    char* committed = nullptr;  // end of the part made writable
    bool tried = false;
    SizeClass classes[kClasses];
    std::uint8_t pageClass[kReservedBytes >> kPageShift] = {};
    std::atomic_flag busy;
};

// Constant-initialised: operator new runs before any constructor does.
constinit Range range;

// Until a second thread exists (glibc says so, and never goes back) nothing
// can race, and the lock is skipped.
class Guard {
public:
    Guard() : locked_(!__libc_single_threaded) {
        if (!locked_) return;
        while (range.busy.test_and_set(std::memory_order_acquire))
            while (range.busy.test(std::memory_order_relaxed)) sched_yield();
    }
    ~Guard() {
        if (locked_) range.busy.clear(std::memory_order_release);
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    bool locked_;
};

// Reserves the range, aligned to a huge page so the kernel can back all of
// it with huge pages. On failure everything goes to malloc.
void reserve() {
    range.tried = true;
    std::size_t length = kReservedBytes + kHugePage;
    void* raw = mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED) return;
    auto start = reinterpret_cast<std::uintptr_t>(raw);
    std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    std::uintptr_t tail = aligned + kReservedBytes;
    if (start + length > tail) munmap(reinterpret_cast<void*>(tail), start + length - tail);
    range.begin.store(aligned, std::memory_order_relaxed);
    range.end.store(tail, std::memory_order_relaxed);
    range.runs = reinterpret_cast<char*>(aligned);
    range.committed = range.runs;
}

// A fresh run for class `index`; false when the range is used up.
bool newRun(std::size_t index) {
    if (!range.tried) reserve();
    std::size_t runBytes = runBytesOf(index);
    if (range.runs == nullptr ||
        reinterpret_cast<std::uintptr_t>(range.runs) + runBytes > range.end.load(std::memory_order_relaxed))
        return false;
    while (range.runs + runBytes > range.committed) {
        if (mprotect(range.committed, kCommitStep, PROT_READ | PROT_WRITE) != 0) return false;
        madvise(range.committed, kCommitStep, MADV_HUGEPAGE);
        range.committed += kCommitStep;
    }
    SizeClass& sc = range.classes[index];
    sc.cursor = range.runs;
    sc.end = range.runs + runBytes;
    std::size_t first = (reinterpret_cast<std::uintptr_t>(range.runs) - range.begin.load(std::memory_order_relaxed)) >>
                        kPageShift;
    for (std::size_t page = 0; page < runBytes >> kPageShift; ++page)
        range.pageClass[first + page] = static_cast<std::uint8_t>(index);
    range.runs += runBytes;
    return true;
}

// A block of at least `size` (up to kLargestBlock) bytes, or null when the
// range is used up.
void* allocateFromRange(std::size_t size) {
    std::size_t index = classOf(size);
    std::size_t blockSize = blockSizeOf(index);
    Guard guard;
    SizeClass& sc = range.classes[index];
    if (FreeBlock* block = sc.free) {
        sc.free = block->next;
        return block;
    }
    if (static_cast<std::size_t>(sc.end - sc.cursor) < blockSize && !newRun(index)) return nullptr;
    void* block = sc.cursor;
    sc.cursor += blockSize;
    return block;
}

bool inRange(const void* p) {
    auto address = reinterpret_cast<std::uintptr_t>(p);
    return address >= range.begin.load(std::memory_order_relaxed) &&
           address < range.end.load(std::memory_order_relaxed);
}

// Puts a block of the range back on its class's free list; the caller holds
// the lock or the program has one thread.
inline void pushFree(void* p) {
    std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(p) - range.begin.load(std::memory_order_relaxed);
    std::size_t index = range.pageClass[offset >> kPageShift];
    auto* block = static_cast<FreeBlock*>(p);
    block->next = range.classes[index].free;
    range.classes[index].free = block;
}

// The common request, a fine block while the program has one thread, in a
// few instructions: no lock, no loop. Null when the class needs a new run
// (or the request is of another kind); the general path then serves it.
inline void* allocateFine(std::size_t size) {
    if (size > kLargestFineBlock || !__libc_single_threaded) return nullptr;
    std::size_t index = classOf(size);
    SizeClass& sc = range.classes[index];
    if (FreeBlock* block = sc.free) {
        sc.free = block->next;
        return block;
    }
    std::size_t blockSize = blockSizeOf(index);
    if (static_cast<std::size_t>(sc.end - sc.cursor) < blockSize) return nullptr;
    void* block = sc.cursor;
    sc.cursor += blockSize;
    return block;
}

// Fine blocks are multiples of their size apart from a page-aligned run
// start, so a size rounded up to the alignment gives aligned blocks.
void* tryAllocate(std::size_t size, std::size_t alignment) {
    if (alignment > kGranule) size = (size + alignment - 1) & ~(alignment - 1);
    if (size <= (alignment > kGranule ? kLargestFineBlock : kLargestBlock))
        if (void* p = allocateFromRange(size)) return p;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size == 0 ? 1 : size);
    void* p = nullptr;
    return posix_memalign(&p, alignment, size == 0 ? alignment : size) == 0 ? p : nullptr;
}

[[gnu::noinline]] void* allocate(std::size_t size, std::size_t alignment) {
    for (;;) {
        if (void* p = tryAllocate(size, alignment)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* allocateNoThrow(std::size_t size, std::size_t alignment) noexcept {
    try {
        return allocate(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

[[gnu::noinline]] void releaseLocked(void* p) noexcept {
    if (!inRange(p)) {
        std::free(p);
        return;
    }
    Guard guard;
    pushFree(p);
}

// As allocateFine: the common case needs no stack frame, the rest is a
// tail call.
inline void release(void* p) noexcept {
    if (inRange(p) && __libc_single_threaded) [[likely]] {
        pushFree(p);
        return;
    }
    releaseLocked(p);
}

}  // namespace

bool ownsBlock(const void* p) { return inRange(p); }

}  // namespace ksvb5p::process_allocator

using ksvb5p::process_allocator::allocate;
using ksvb5p::process_allocator::allocateFine;
using ksvb5p::process_allocator::allocateNoThrow;
using ksvb5p::process_allocator::release;

void* operator new(std::size_t size) {
    if (void* p = allocateFine(size)) [[likely]]
        return p;
    return allocate(size, 0);
}
void* operator new[](std::size_t size) {
    if (void* p = allocateFine(size)) [[likely]]
        return p;
    return allocate(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateNoThrow(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateNoThrow(size, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
