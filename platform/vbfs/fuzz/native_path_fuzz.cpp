// File names between the suite's text and the system's over any bytes (a
// folder's entries, an argument, a macro's string). Beyond not failing: any
// name the system gives comes back from its suite text as it was, and the
// name any suite text gives is the one it gives again after its way there
// and back. A name matches itself without regard to case, and two names
// match one way round as the other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vbfs/native_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (vbfs::nativePath(vbfs::suiteTextFromNative(bytes)).native() != bytes) std::abort();
    const vbfs::NativePath name = vbfs::nativePath(bytes);
    if (vbfs::nativePath(vbfs::suiteText(name)) != name) std::abort();
    if (!vbfs::sameNameWithoutCase(bytes, bytes)) std::abort();
    const std::string_view first = bytes.substr(0, size / 2), second = bytes.substr(size / 2);
    if (vbfs::sameNameWithoutCase(first, second) != vbfs::sameNameWithoutCase(second, first)) std::abort();
    return 0;
}
