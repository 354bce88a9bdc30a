// The texts of a form's companion file over any bytes: at each of the
// first offsets, a piece is read by every layout; its size never runs past
// the bytes, and a text or list read is written in its layout and read
// back the same, taking exactly the bytes written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ide/frx_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    constexpr std::size_t kOffsets = 16;
    for (std::size_t at = 0; at < all.size() && at < kOffsets; ++at) {
        const std::string_view bytes = all.substr(at);
        for (const char* property : {"Text", "Tag", "List", "Picture"})
            if (auto piece = ide::frxPieceSize(property, bytes); piece && *piece > bytes.size()) std::abort();
        for (ide::FrxLayout layout : {ide::FrxLayout::Text, ide::FrxLayout::Tag}) {
            const std::string text = ide::readFrxText(layout, bytes);
            const auto written = ide::frxTextBytes(layout, text);
            if (!written || ide::readFrxText(layout, *written) != text) std::abort();
            const char* property = layout == ide::FrxLayout::Text ? "Text" : "Tag";
            if (ide::frxPieceSize(property, *written) != written->size()) std::abort();
        }
        const auto items = ide::readFrxList(bytes);
        const auto written = ide::frxListBytes(items);
        if (!written || ide::readFrxList(*written) != items) std::abort();
        if (ide::frxPieceSize("List", *written) != written->size()) std::abort();
    }
    return 0;
}
