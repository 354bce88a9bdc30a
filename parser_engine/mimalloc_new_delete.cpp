// The ksvb5p program's operator new and delete: mimalloc's. A run makes
// millions of small allocations that live until the process ends; mimalloc
// serves them from large (2 MiB) pages once its large-page option is on,
// which it is from here on, before the program's own start-up allocates.
#include <mimalloc-new-delete.h>
#include <mimalloc.h>

namespace {

// The shared mimalloc has set itself up by now (libraries start before the
// program); the option applies to the memory it takes from the system next.
[[gnu::constructor(101)]] void useLargePages() { mi_option_enable(mi_option_large_os_pages); }

}  // namespace
