// The ksvb5p program's operator new and delete from mimalloc, the build's
// alternative to process_allocator.cpp (KS_ENGINE_ALLOCATOR=mimalloc). Its
// large-page option is read from the environment (MIMALLOC_LARGE_OS_PAGES=1).
#include <mimalloc-new-delete.h>
