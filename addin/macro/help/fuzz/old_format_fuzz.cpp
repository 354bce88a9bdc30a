// The first bytes of a component file, any bytes: the old-format test reads
// at most twelve of them and never fails.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "addin/macro/help/smart_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool old = macrohelp::isOldFormatText(bytes);
    // Only the first twelve bytes count.
    if (size > 12 && old != macrohelp::isOldFormatText(bytes.substr(0, 12))) std::abort();
    if (size < 12 && old) std::abort();
    return 0;
}
