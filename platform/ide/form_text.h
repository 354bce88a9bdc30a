// The form description of a designer file (Begin VB.Form ... End) as a tree
// of controls and properties. Every line read keeps its text, so writing the
// tree back gives the same lines until something is changed; changed or new
// lines are written in the IDE's layout (three blanks per level, the name in
// a 16-column field, "=" and three blanks).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ide {

struct FormProperty {
    std::string name;       // without an index
    int index = -1;         // Name(i) lines carry one
    std::string raw;        // the line as read; "" once changed
    std::string value;      // the text after "=", blanks trimmed, comment kept
    bool isGroup = false;   // BeginProperty ... EndProperty
    std::string groupTail;  // what follows the group name (a class id)
    std::string endRaw;
    std::vector<FormProperty> items;  // a group's properties
};

struct FormNode {
    std::string progId;  // "VB.CommandButton"
    std::string name;
    std::string beginRaw, endRaw;  // "" once changed
    std::vector<FormProperty> props;
    std::vector<std::shared_ptr<FormNode>> children;
};

// What a line of the block is read as, by its first word: BeginProperty
// opens a group; inside a group EndProperty closes it, elsewhere Begin
// opens a control and End closes one; any other line holds a property. The
// reader and the check of what will be written go by this one rule.
enum class LineKind { Blank, Begin, End, BeginGroup, EndGroup, Property };
LineKind lineKind(std::string_view line, bool inGroup);

// nullptr when the text holds no Begin line.
std::shared_ptr<FormNode> parseFormBlock(std::string_view text);
// The block with CR LF line ends; depth is the nesting level of `node`.
std::string writeFormBlock(const FormNode& node, int depth = 0);

// The value text without its trailing comment ("3  'Windows Default" -> "3").
std::string valueWithoutComment(std::string_view value);

// A value that points into the binary companion file: "$"?"name.frx":hex.
struct BinaryRef {
    std::string file;
    std::size_t offset = 0;
    bool dollar = false;
};
std::optional<BinaryRef> parseBinaryRef(std::string_view value);
std::string formatBinaryRef(const BinaryRef& ref);

std::string formatPropertyLine(const FormProperty& p, int depth);

// The first property of `node` or of its controls whose line, written anew,
// would be read back as something else (a property named "End" would end
// its control); nullptr when every line reads back as written.
const FormProperty* propertyReadOtherwise(const FormNode& node);

}  // namespace ide
