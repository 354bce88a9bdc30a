// File names between the suite's text and the system's over any bytes (a
// folder's entries, an argument, a macro's string). Beyond not failing: any
// suite text comes back from its UTF-8 name as it was, and the suite's
// reading of any name is never longer than the name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fs/native_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (vbfs::suiteText(vbfs::nativePath(bytes)) != bytes) std::abort();
    const std::string read = vbfs::suiteTextFromNative(bytes);
    if (read.size() > bytes.size()) std::abort();
    // What the suite reads is a name it can give again.
    if (vbfs::suiteText(vbfs::nativePath(read)) != read) std::abort();
    return 0;
}
