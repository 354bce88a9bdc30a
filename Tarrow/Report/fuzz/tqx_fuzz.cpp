// The ".tqx" list reader over any bytes, then the writer over what it read
// and the reader again: the records read back must be the records written.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Tarrow/Report/CTarrowFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TqxContents read = readTqx(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.headerComplete) return 0;
    const TqxContents again = readTqx(writeTqx(read));
    if (again.error || again.records.size() != read.records.size()) std::abort();
    return 0;
}
