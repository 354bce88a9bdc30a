// The ksvb5p program's own global operator new and delete (process_allocator.cpp,
// linked into the program only). A run makes millions of small allocations
// that live until the process ends, so blocks up to a few hundred kilobytes
// are carved from one address range backed by huge pages and recycled
// through a free list per size class; larger blocks, and over-aligned ones
// above the fine sizes, go to malloc. Safe with threads
// (the progress window's toolkit starts some).
#pragma once

#include <cstddef>

namespace ksvb5p::process_allocator {

// Requests up to this size are rounded to a multiple of 16 bytes; larger
// ones to a quarter of their power of two.
inline constexpr std::size_t kLargestFineBlock = 512;
// The largest request served from the range; larger ones go to malloc.
inline constexpr std::size_t kLargestBlock = 256 * 1024;

// True when `p` lies in the range (and so was not from malloc).
bool ownsBlock(const void* p);

}  // namespace ksvb5p::process_allocator
