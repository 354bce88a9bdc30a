// What each intrinsic control class has as properties, with the type and
// default value the designer gives them, and the members of a font. A
// control's `Properties` answer from the form text and fall back to these,
// and an assignment converts its value to the property's type (error 380,
// "Invalid property value", when it cannot) before the form text is
// written, so the text stays valid whatever the caller passed.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "automation/variant.h"

namespace ide {

enum class PropType {
    Boolean,
    Integer,  // 16-bit
    Long,
    Single,  // positions and sizes in twips, font sizes
    Color,   // a Long written as &H........&
    String,
    Font,  // a group of font members
};

struct PropertySpec {
    const char* name;
    PropType type;
    const char* defaultText;  // in form-text syntax; "" for a group
};

// The class's table ("CommandButton", "Form", ...); empty for a class it
// does not know (such controls have the properties their text writes).
std::span<const PropertySpec> classProperties(std::string_view className);
const PropertySpec* findClassProperty(std::string_view className, std::string_view name);

// The members of a font in the order a caller enumerates them: Name, Size,
// Bold, Italic, Underline, Strikethrough, Weight, Charset. Bold is not
// kept in the form text: it reads from Weight and writes Weight.
std::span<const PropertySpec> fontMembers();
const PropertySpec* findFontMember(std::string_view name);
// The order VB5 writes a font's lines in (no Bold).
std::span<const PropertySpec> fontTextMembers();
inline constexpr int kBoldWeight = 700;
inline constexpr int kNormalWeight = 400;
bool isBoldWeight(int weight);

// The value as the property's type; raises 380 when it does not convert.
automation::Variant convertForProperty(PropType type, const automation::Variant& value);
// Form text of a value already converted for the type.
std::string formatForProperty(PropType type, const automation::Variant& converted);
// The type a property of an unknown class has, judged from its text.
PropType inferredType(std::string_view valueText);

}  // namespace ide
