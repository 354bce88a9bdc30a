// The ksvb5p program's own global operator new and delete (process_allocator.cpp,
// linked into the program only). A run makes millions of small allocations
// that live until the process ends, so small blocks are carved from one
// address range backed by huge pages and recycled through a free list per
// size class; larger and over-aligned blocks go to malloc. Safe with threads
// (the progress window's toolkit starts some).
#pragma once

#include <cstddef>

namespace ksvb5p::process_allocator {

// The largest request served from the small-block range.
inline constexpr std::size_t kLargestSmallBlock = 512;

// True when `p` lies in the small-block range (and so was not from malloc).
bool ownsBlock(const void* p);

}  // namespace ksvb5p::process_allocator
