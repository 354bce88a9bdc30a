// Texts a form keeps in its binary companion file (.frx), each at the
// offset its property line names, laid out by the kind of the property:
// - Text (a TextBox's Text, a Caption, a ToolTipText): a 32-bit length,
//   then the text;
// - Tag: one byte of length, or the byte &HFF and a 16-bit length, then
//   the text;
// - List (a ListBox's or ComboBox's items): a 16-bit count, then each item
//   as a 16-bit length and its text.
// Lengths are little-endian. The bytes come from a file: a length that
// runs past them gives what is there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ide {

enum class FrxLayout { None, Text, Tag, List };

// The layout of a property by its name (without case); None for a value
// held as it is (a picture, item data).
FrxLayout frxLayoutOf(std::string_view property);

// How many bytes the piece at the start of `bytes` takes, by its property's
// layout or, for a picture, by the size its header gives ("lt\0\0" after a
// 32-bit size); nullopt where neither tells. Never more than there are.
std::optional<std::size_t> frxPieceSize(std::string_view property, std::string_view bytes);

// The text at the start of `bytes` (Text and Tag layouts).
std::string readFrxText(FrxLayout layout, std::string_view bytes);
// The items at the start of `bytes` (List layout).
std::vector<std::string> readFrxList(std::string_view bytes);

// The bytes of a text or a list in the layout; nullopt for a text or an
// item too long for its length field.
std::optional<std::string> frxTextBytes(FrxLayout layout, std::string_view text);
std::optional<std::string> frxListBytes(const std::vector<std::string>& items);

}  // namespace ide
