// The clipboard payload of copied controls over any bytes: a payload read
// must be written back to the same bytes, and its form text must parse.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ide/designer.h"
#include "ide/form_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto text = ide::decodeControlsPayload(bytes);
    if (!text) return 0;
    if (ide::encodeControlsPayload(*text) != bytes) std::abort();
    ide::parseFormBlock(*text);
    return 0;
}
