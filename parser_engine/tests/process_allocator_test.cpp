// The program's global operator new and delete, linked into this test
// program as into ksvb5p: sizes, alignment, reuse, large blocks and threads.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "process_allocator.h"

namespace ksvb5p::process_allocator {
namespace {

// True when the address of p is a multiple of alignment.
bool alignedTo(const void* p, std::size_t alignment) { return reinterpret_cast<std::uintptr_t>(p) % alignment == 0; }

// A live block filled with a byte of its own, so that two blocks sharing
// memory show up as a changed byte.
struct Block {
    unsigned char* p;
    std::size_t size;
    unsigned char mark;
};

void fill(const Block& b) { std::memset(b.p, b.mark, b.size); }

// Scans every byte; a block of size zero always counts as intact.
bool intact(const Block& b) {
    for (std::size_t i = 0; i < b.size; ++i)
        if (b.p[i] != b.mark) return false;
    return true;
}

// Takes 50 blocks of each size and keeps all of them live, so overlapping blocks would change each
// other's bytes; ownsBlock must be true up to 262144 bytes and false from 262145 up.
TEST(ProcessAllocator, SizesAreServedWhereTheyBelongAndDoNotOverlap) {
    struct Case {
        std::size_t size;
        bool small;
    } cases[] = {
        {0, true},      {1, true},         {15, true},      {16, true},       {17, true},
        {100, true},    {511, true},       {512, true},     {513, true},      {1000, true},
        {1025, true},   {4096, true},      {20000, true},   {65536, true},    {100000, true},
        {262144, true}, {262145, false},   {1 << 20, false},
    };
    std::vector<Block> blocks;
    // Counts up once per block and wraps past 255, so consecutive blocks always carry different
    // bytes.
    unsigned char mark = 1;
    for (const Case& c : cases)
        for (int copy = 0; copy < 50; ++copy) {
            void* p = ::operator new(c.size);
            ASSERT_NE(p, nullptr);
            EXPECT_TRUE(alignedTo(p, alignof(std::max_align_t))) << c.size;
            EXPECT_EQ(ownsBlock(p), c.small) << c.size;
            blocks.push_back({static_cast<unsigned char*>(p), c.size, mark++});
            fill(blocks.back());
        }
    for (const Block& b : blocks) EXPECT_TRUE(intact(b)) << b.size;
    for (const Block& b : blocks) ::operator delete(b.p);
}

// Alignments and sizes both up to 512 are expected from the allocator's own blocks; 513 bytes at
// 512, or any alignment of 4096 and more, are not.
TEST(ProcessAllocator, AlignedRequestsAreAligned) {
    struct Case {
        std::size_t size;
        std::size_t alignment;
        bool small;
    } cases[] = {
        {1, 32, true},      {40, 32, true},    {24, 64, true},   {200, 128, true},  {300, 256, true},
        {1, 512, true},     {513, 512, false}, {10, 4096, false}, {100000, 65536, false},
    };
    for (const Case& c : cases) {
        std::vector<void*> blocks;
        for (int copy = 0; copy < 20; ++copy) {
            void* p = ::operator new(c.size, std::align_val_t(c.alignment));
            EXPECT_TRUE(alignedTo(p, c.alignment)) << c.size << " @" << c.alignment;
            EXPECT_EQ(ownsBlock(p), c.small) << c.size << " @" << c.alignment;
            std::memset(p, 0xAB, c.size);
            blocks.push_back(p);
        }
        for (void* p : blocks) ::operator delete(p, std::align_val_t(c.alignment));
        // The nothrow form must align the same way and pairs with the nothrow aligned delete.
        void* p = ::operator new(c.size, std::align_val_t(c.alignment), std::nothrow);
        EXPECT_TRUE(alignedTo(p, c.alignment));
        ::operator delete(p, std::align_val_t(c.alignment), std::nothrow);
    }
}

// A block that is freed and requested again at the same size must come back at the same address,
// for sized delete and for array new; e.g. size 100 asks for 26 ints, which is 104 bytes.
TEST(ProcessAllocator, FreedBlocksAreReusedBySameSizeClass) {
    auto address = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p); };
    for (std::size_t size : {1, 24, 100, 500, 3000, 70000}) {
        void* p = ::operator new(size);
        std::uintptr_t freed = address(p);
        ::operator delete(p, size);
        void* q = ::operator new(size);
        EXPECT_EQ(address(q), freed) << size;
        ::operator delete(q);
        std::size_t count = size / sizeof(int) + 1;
        int* array = new int[count];
        freed = address(array);
        delete[] array;
        array = new int[count];
        EXPECT_EQ(address(array), freed) << size;
        delete[] array;
    }
}

// Blocks one byte past kLargestBlock and of 8 MiB are not ownsBlock's, and every byte up to the
// last must be writable.
TEST(ProcessAllocator, LargeBlocksComeFromMallocAndAreWholeUsable) {
    std::vector<char*> blocks;
    for (std::size_t size : {kLargestBlock + 1, std::size_t(8) << 20}) {
        char* p = new char[size];
        EXPECT_FALSE(ownsBlock(p));
        std::memset(p, 0x5A, size);
        EXPECT_EQ(p[size - 1], 0x5A);
        blocks.push_back(p);
    }
    for (char* p : blocks) delete[] p;
}

// Eight threads each run 40000 random steps from a seed of their own, so runs repeat. When a live
// block exists, a step frees a random one half the time; otherwise it allocates 1 to 700 bytes, or
// up to 20000 on every 16th step.
TEST(ProcessAllocator, ThreadsAllocateAndFreeWithoutSharingBlocks) {
    constexpr int kThreads = 8;
    constexpr int kSteps = 40000;
    std::vector<std::vector<Block>> leftovers(kThreads);
    // One counter per thread, so no two threads write the same element.
    std::vector<int> damaged(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &leftovers, &damaged] {
            std::mt19937 random(static_cast<unsigned>(t));
            std::vector<Block> live;
            for (int step = 0; step < kSteps; ++step) {
                if (!live.empty() && random() % 2 == 0) {
                    std::size_t at = random() % live.size();
                    damaged[t] += !intact(live[at]);
                    ::operator delete(live[at].p);
                    // Moves the last block into the freed slot to remove it in constant time.
                    live[at] = live.back();
                    live.pop_back();
                    continue;
                }
                std::size_t size = 1 + random() % (step % 16 == 0 ? 20000 : 700);
                Block b{static_cast<unsigned char*>(::operator new(size)), size,
                        static_cast<unsigned char>(t * 31 + step)};
                fill(b);
                live.push_back(b);
            }
            leftovers[t] = std::move(live);
        });
    for (std::thread& thread : threads) thread.join();
    // Blocks made by one thread are freed by another.
    std::vector<std::thread> freers;
    for (int t = 0; t < kThreads; ++t)
        freers.emplace_back([t, &leftovers, &damaged] {
            // Thread t frees the leftovers of thread t+1, wrapping at 8, so each block is released
            // by a thread other than the one that took it.
            for (const Block& b : leftovers[(t + 1) % kThreads]) {
                damaged[t] += !intact(b);
                ::operator delete(b.p);
            }
        });
    for (std::thread& thread : freers) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(damaged[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace ksvb5p::process_allocator
