// The frame decoder over any bytes: it never reads past the buffer, and a
// frame it accepts encodes back to the very same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "macroserver/fuzz/wire_handles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace macroserver;
    wiretest::EchoHandles handles;
    std::span<const std::uint8_t> bytes(data, size);
    // Every frame of the input in turn, as the channel reads them.
    while (!bytes.empty()) {
        Decoded d = decodeFrame(bytes, handles);
        if (d.status != Decoded::Status::Ok) break;
        if (d.consumed < 5 || d.consumed > bytes.size()) std::abort();
        std::vector<std::uint8_t> again;
        encodeFrame(d.message, handles, again);
        if (again.size() != d.consumed || !std::equal(again.begin(), again.end(), bytes.begin())) std::abort();
        bytes = bytes.subspan(d.consumed);
    }
    return 0;
}
