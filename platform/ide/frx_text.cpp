#include "ide/frx_text.h"

#include <algorithm>
#include <cstdint>

#include "vbrt/textcase.h"

namespace ide {

namespace {

// A little-endian number of `width` bytes at `at`; nullopt past the end.
std::optional<std::size_t> numberAt(std::string_view bytes, std::size_t at, std::size_t width) {
    if (at > bytes.size() || bytes.size() - at < width) return std::nullopt;
    std::size_t n = 0;
    for (std::size_t k = width; k-- > 0;) n = (n << 8) | static_cast<unsigned char>(bytes[at + k]);
    return n;
}

void appendNumber(std::string& out, std::size_t n, std::size_t width) {
    for (std::size_t k = 0; k < width; ++k) out.push_back(static_cast<char>((n >> (8 * k)) & 0xFF));
}

// The `length` bytes from `at`, or as many as there are.
std::string_view piece(std::string_view bytes, std::size_t at, std::size_t length) {
    if (at >= bytes.size()) return {};
    return bytes.substr(at, std::min(length, bytes.size() - at));
}

constexpr std::size_t kTagLong = 0xFF;

}  // namespace

FrxLayout frxLayoutOf(std::string_view property) {
    for (const char* name : {"Text", "Caption", "ToolTipText"})
        if (vbrt::equalsNoCase(property, name)) return FrxLayout::Text;
    if (vbrt::equalsNoCase(property, "Tag")) return FrxLayout::Tag;
    if (vbrt::equalsNoCase(property, "List")) return FrxLayout::List;
    return FrxLayout::None;
}

std::optional<std::size_t> frxPieceSize(std::string_view property, std::string_view bytes) {
    std::optional<std::size_t> size;
    switch (frxLayoutOf(property)) {
    case FrxLayout::Text:
        if (auto length = numberAt(bytes, 0, 4)) size = 4 + *length;
        break;
    case FrxLayout::Tag:
        if (auto first = numberAt(bytes, 0, 1); first && *first != kTagLong)
            size = 1 + *first;
        else if (auto length = numberAt(bytes, 1, 2))
            size = 3 + *length;
        break;
    case FrxLayout::List: {
        auto count = numberAt(bytes, 0, 2);
        if (!count) break;
        std::size_t at = 2;
        for (std::size_t i = 0; i < *count && at < bytes.size(); ++i) at += 2 + numberAt(bytes, at, 2).value_or(0);
        size = at;
        break;
    }
    case FrxLayout::None:
        if (bytes.size() >= 12 && bytes.substr(4, 4) == std::string_view("lt\0\0", 4))
            if (auto length = numberAt(bytes, 0, 4)) size = 8 + *length;
        break;
    }
    if (size) size = std::min(*size, bytes.size());
    return size;
}

std::string readFrxText(FrxLayout layout, std::string_view bytes) {
    if (layout == FrxLayout::Text) {
        auto length = numberAt(bytes, 0, 4);
        return length ? std::string(piece(bytes, 4, *length)) : std::string();
    }
    if (layout == FrxLayout::Tag) {
        auto first = numberAt(bytes, 0, 1);
        if (!first) return {};
        if (*first != kTagLong) return std::string(piece(bytes, 1, *first));
        auto length = numberAt(bytes, 1, 2);
        return length ? std::string(piece(bytes, 3, *length)) : std::string();
    }
    return std::string(bytes);
}

std::vector<std::string> readFrxList(std::string_view bytes) {
    std::vector<std::string> items;
    auto count = numberAt(bytes, 0, 2);
    std::size_t at = 2;
    for (std::size_t i = 0; count && i < *count; ++i) {
        auto length = numberAt(bytes, at, 2);
        if (!length) break;
        items.emplace_back(piece(bytes, at + 2, *length));
        at += 2 + *length;
    }
    return items;
}

std::optional<std::string> frxTextBytes(FrxLayout layout, std::string_view text) {
    std::string out;
    if (layout == FrxLayout::Text) {
        if (text.size() > UINT32_MAX) return std::nullopt;
        appendNumber(out, text.size(), 4);
    } else if (layout == FrxLayout::Tag) {
        if (text.size() > UINT16_MAX) return std::nullopt;
        if (text.size() < kTagLong) {
            appendNumber(out, text.size(), 1);
        } else {
            appendNumber(out, kTagLong, 1);
            appendNumber(out, text.size(), 2);
        }
    } else {
        return std::nullopt;
    }
    return out.append(text);
}

std::optional<std::string> frxListBytes(const std::vector<std::string>& items) {
    if (items.size() > UINT16_MAX) return std::nullopt;
    std::string out;
    appendNumber(out, items.size(), 2);
    for (const auto& item : items) {
        if (item.size() > UINT16_MAX) return std::nullopt;
        appendNumber(out, item.size(), 2);
        out += item;
    }
    return out;
}

}  // namespace ide
