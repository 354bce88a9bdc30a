// The intrinsic controls' property tables and the conversion of assigned
// values.
#include "ide/control_properties.h"

#include <cmath>
#include <cstdio>

#include "automation/error.h"
#include "vbrt/textcase.h"

namespace ide {

using automation::Variant;

namespace {

// Short aliases so each table row fits on one line; every row below is {name, type, default text},
// and the default text is in the same form-text syntax that formatForProperty writes.
constexpr PropType B = PropType::Boolean, I = PropType::Integer, L = PropType::Long, S = PropType::Single,
                   C = PropType::Color, T = PropType::String, F = PropType::Font;

// The two Boolean defaults are spelled exactly as formatForProperty writes a Boolean, so a default
// and a later assignment read back alike.
constexpr const char* kTrue = "-1  'True";
constexpr const char* kFalse = "0   'False";
// A quoted empty string, the form-text default of a String property. Font rows use "" instead: a
// group has no value line, and ensureList fills it from kFontText.
constexpr const char* kEmpty = "\"\"";
// Color defaults are written in the &H...& form that formatForProperty produces for Color and that
// parseValue in the designer reads as hexadecimal.
constexpr const char* kButtonFace = "&H8000000F&";
constexpr const char* kWindow = "&H80000005&";
constexpr const char* kWindowText = "&H80000008&";
constexpr const char* kButtonText = "&H80000012&";

// Entries in alphabetical order, as the designer lists them.
constexpr PropertySpec kCommandButton[] = {
    {"Appearance", I, "1"},
    {"BackColor", C, kButtonFace},
    {"Cancel", B, kFalse},
    {"Caption", T, kEmpty},
    {"Default", B, kFalse},
    {"DragMode", I, "0"},
    {"Enabled", B, kTrue},
    {"Font", F, ""},
    {"Height", S, "0"},
    {"HelpContextID", L, "0"},
    {"Left", S, "0"},
    {"MaskColor", C, "&H00C0C0C0&"},
    {"MousePointer", I, "0"},
    {"RightToLeft", B, kFalse},
    {"Style", I, "0"},
    {"TabIndex", I, "0"},
    {"TabStop", B, kTrue},
    {"Tag", T, kEmpty},
    {"ToolTipText", T, kEmpty},
    {"Top", S, "0"},
    {"UseMaskColor", B, kFalse},
    {"Visible", B, kTrue},
    {"WhatsThisHelpID", L, "0"},
    {"Width", S, "0"},
};
// findIn searches each table linearly and without regard to case, so row order does not affect
// lookup. It does set the order in which Properties::allNames adds defaults after the written
// lines, and therefore which name Item(n) returns.
constexpr PropertySpec kTextBox[] = {
    {"Alignment", I, "0"},
    {"Appearance", I, "1"},
    {"BackColor", C, kWindow},
    {"BorderStyle", I, "1"},
    {"DataField", T, kEmpty},
    {"DragMode", I, "0"},
    {"Enabled", B, kTrue},
    {"Font", F, ""},
    {"ForeColor", C, kWindowText},
    {"Height", S, "0"},
    {"HelpContextID", L, "0"},
    {"HideSelection", B, kTrue},
    {"Left", S, "0"},
    {"Locked", B, kFalse},
    {"MaxLength", L, "0"},
    {"MousePointer", I, "0"},
    {"MultiLine", B, kFalse},
    {"PasswordChar", T, kEmpty},
    {"RightToLeft", B, kFalse},
    {"ScrollBars", I, "0"},
    {"TabIndex", I, "0"},
    {"TabStop", B, kTrue},
    {"Tag", T, kEmpty},
    {"Text", T, kEmpty},
    {"ToolTipText", T, kEmpty},
    {"Top", S, "0"},
    {"Visible", B, kTrue},
    {"WhatsThisHelpID", L, "0"},
    {"Width", S, "0"},
};
// Label has no TabStop or HelpContextID row. Reading either on a Label that writes no such line
// therefore raises 9 instead of returning a default.
constexpr PropertySpec kLabel[] = {
    {"Alignment", I, "0"},
    {"Appearance", I, "1"},
    {"AutoSize", B, kFalse},
    {"BackColor", C, kButtonFace},
    {"BackStyle", I, "1"},
    {"BorderStyle", I, "0"},
    {"Caption", T, kEmpty},
    {"DataField", T, kEmpty},
    {"DragMode", I, "0"},
    {"Enabled", B, kTrue},
    {"Font", F, ""},
    {"ForeColor", C, kButtonText},
    {"Height", S, "0"},
    {"Left", S, "0"},
    {"MousePointer", I, "0"},
    {"RightToLeft", B, kFalse},
    {"TabIndex", I, "0"},
    {"Tag", T, kEmpty},
    {"ToolTipText", T, kEmpty},
    {"Top", S, "0"},
    {"UseMnemonic", B, kTrue},
    {"Visible", B, kTrue},
    {"WhatsThisHelpID", L, "0"},
    {"Width", S, "0"},
    {"WordWrap", B, kFalse},
};
// Frame has no DataField row, so on a Frame a DataField line is found only if the form text writes
// one.
constexpr PropertySpec kFrame[] = {
    {"Appearance", I, "1"},
    {"BackColor", C, kButtonFace},
    {"BorderStyle", I, "1"},
    {"Caption", T, kEmpty},
    {"ClipControls", B, kTrue},
    {"DragMode", I, "0"},
    {"Enabled", B, kTrue},
    {"Font", F, ""},
    {"ForeColor", C, kButtonText},
    {"Height", S, "0"},
    {"HelpContextID", L, "0"},
    {"Left", S, "0"},
    {"MousePointer", I, "0"},
    {"RightToLeft", B, kFalse},
    {"TabIndex", I, "0"},
    {"Tag", T, kEmpty},
    {"ToolTipText", T, kEmpty},
    {"Top", S, "0"},
    {"Visible", B, kTrue},
    {"WhatsThisHelpID", L, "0"},
    {"Width", S, "0"},
};
// CheckBox's Value is Integer while OptionButton's is Boolean. Assigning True here stores
// toInteger of it as a plain number; on an OptionButton it is written with the True comment.
constexpr PropertySpec kCheckBox[] = {
    {"Alignment", I, "0"},
    {"Appearance", I, "1"},
    {"BackColor", C, kButtonFace},
    {"Caption", T, kEmpty},
    {"DataField", T, kEmpty},
    {"DragMode", I, "0"},
    {"Enabled", B, kTrue},
    {"Font", F, ""},
    {"ForeColor", C, kButtonText},
    {"Height", S, "0"},
    {"HelpContextID", L, "0"},
    {"Left", S, "0"},
    {"MaskColor", C, "&H00C0C0C0&"},
    {"MousePointer", I, "0"},
    {"RightToLeft", B, kFalse},
    {"Style", I, "0"},
    {"TabIndex", I, "0"},
    {"TabStop", B, kTrue},
    {"Tag", T, kEmpty},
    {"ToolTipText", T, kEmpty},
    {"Top", S, "0"},
    {"UseMaskColor", B, kFalse},
    {"Value", I, "0"},
    {"Visible", B, kTrue},
    {"WhatsThisHelpID", L, "0"},
    {"Width", S, "0"},
};
// The same rows as CheckBox, except that there is no DataField and Value is Boolean.
constexpr PropertySpec kOptionButton[] = {
    {"Alignment", I, "0"},
    {"Appearance", I, "1"},
    {"BackColor", C, kButtonFace},
    {"Caption", T, kEmpty},
    {"DragMode", I, "0"},
    {"Enabled", B, kTrue},
    {"Font", F, ""},
    {"ForeColor", C, kButtonText},
    {"Height", S, "0"},
    {"HelpContextID", L, "0"},
    {"Left", S, "0"},
    {"MaskColor", C, "&H00C0C0C0&"},
    {"MousePointer", I, "0"},
    {"RightToLeft", B, kFalse},
    {"Style", I, "0"},
    {"TabIndex", I, "0"},
    {"TabStop", B, kTrue},
    {"Tag", T, kEmpty},
    {"ToolTipText", T, kEmpty},
    {"Top", S, "0"},
    {"UseMaskColor", B, kFalse},
    {"Value", B, kFalse},
    {"Visible", B, kTrue},
    {"WhatsThisHelpID", L, "0"},
    {"Width", S, "0"},
};
// MultiSelect is an Integer, so any numeric value that converts is written as is; the table sets
// no range for it.
constexpr PropertySpec kListBox[] = {
    {"Appearance", I, "1"},
    {"BackColor", C, kWindow},
    {"Columns", I, "0"},
    {"DataField", T, kEmpty},
    {"DragMode", I, "0"},
    {"Enabled", B, kTrue},
    {"Font", F, ""},
    {"ForeColor", C, kWindowText},
    {"Height", S, "0"},
    {"HelpContextID", L, "0"},
    {"IntegralHeight", B, kTrue},
    {"Left", S, "0"},
    {"MousePointer", I, "0"},
    {"MultiSelect", I, "0"},
    {"RightToLeft", B, kFalse},
    {"Sorted", B, kFalse},
    {"Style", I, "0"},
    {"TabIndex", I, "0"},
    {"TabStop", B, kTrue},
    {"Tag", T, kEmpty},
    {"ToolTipText", T, kEmpty},
    {"Top", S, "0"},
    {"Visible", B, kTrue},
    {"WhatsThisHelpID", L, "0"},
    {"Width", S, "0"},
};
// ComboBox has a Text String row and Locked, neither of which ListBox has.
constexpr PropertySpec kComboBox[] = {
    {"Appearance", I, "1"},
    {"BackColor", C, kWindow},
    {"DataField", T, kEmpty},
    {"DragMode", I, "0"},
    {"Enabled", B, kTrue},
    {"Font", F, ""},
    {"ForeColor", C, kWindowText},
    {"Height", S, "0"},
    {"HelpContextID", L, "0"},
    {"IntegralHeight", B, kTrue},
    {"Left", S, "0"},
    {"Locked", B, kFalse},
    {"MousePointer", I, "0"},
    {"RightToLeft", B, kFalse},
    {"Sorted", B, kFalse},
    {"Style", I, "0"},
    {"TabIndex", I, "0"},
    {"TabStop", B, kTrue},
    {"Tag", T, kEmpty},
    {"Text", T, kEmpty},
    {"ToolTipText", T, kEmpty},
    {"Top", S, "0"},
    {"Visible", B, kTrue},
    {"WhatsThisHelpID", L, "0"},
    {"Width", S, "0"},
};
// PictureBox rows include the Scale* and Draw* properties it shares with Form; DrawMode defaults
// to 13.
constexpr PropertySpec kPictureBox[] = {
    {"Align", I, "0"},
    {"Appearance", I, "1"},
    {"AutoRedraw", B, kFalse},
    {"AutoSize", B, kFalse},
    {"BackColor", C, kButtonFace},
    {"BorderStyle", I, "1"},
    {"ClipControls", B, kTrue},
    {"DragMode", I, "0"},
    {"DrawMode", I, "13"},
    {"DrawStyle", I, "0"},
    {"DrawWidth", I, "1"},
    {"Enabled", B, kTrue},
    {"FillColor", C, "&H00000000&"},
    {"FillStyle", I, "1"},
    {"Font", F, ""},
    {"FontTransparent", B, kTrue},
    {"ForeColor", C, kButtonText},
    {"Height", S, "0"},
    {"HelpContextID", L, "0"},
    {"Left", S, "0"},
    {"MousePointer", I, "0"},
    {"Negotiate", B, kFalse},
    {"RightToLeft", B, kFalse},
    {"ScaleHeight", S, "0"},
    {"ScaleLeft", S, "0"},
    {"ScaleMode", I, "1"},
    {"ScaleTop", S, "0"},
    {"ScaleWidth", S, "0"},
    {"TabIndex", I, "0"},
    {"TabStop", B, kTrue},
    {"Tag", T, kEmpty},
    {"ToolTipText", T, kEmpty},
    {"Top", S, "0"},
    {"Visible", B, kTrue},
    {"WhatsThisHelpID", L, "0"},
    {"Width", S, "0"},
};
// Image has no Font row, so a Font group can appear on an Image only if its text writes one.
constexpr PropertySpec kImage[] = {
    {"Appearance", I, "1"}, {"BorderStyle", I, "0"},     {"DataField", T, kEmpty},   {"DragMode", I, "0"},
    {"Enabled", B, kTrue},  {"Height", S, "0"},          {"Left", S, "0"},           {"MousePointer", I, "0"},
    {"Stretch", B, kFalse}, {"Tag", T, kEmpty},          {"ToolTipText", T, kEmpty}, {"Top", S, "0"},
    {"Visible", B, kTrue},  {"WhatsThisHelpID", L, "0"}, {"Width", S, "0"},
};
// Timer has no Width or Height rows; only Left and Top place it.
constexpr PropertySpec kTimer[] = {
    {"Enabled", B, kTrue}, {"Interval", L, "0"}, {"Left", S, "0"}, {"Tag", T, kEmpty}, {"Top", S, "0"},
};
// This one table serves both HScrollBar and VScrollBar through kClasses. Max, Min and Value are
// Integer, so each assignment is converted with toInteger.
constexpr PropertySpec kScrollBar[] = {
    {"DragMode", I, "0"},       {"Enabled", B, kTrue},   {"Height", S, "0"},
    {"HelpContextID", L, "0"},  {"LargeChange", I, "1"}, {"Left", S, "0"},
    {"Max", I, "32767"},        {"Min", I, "0"},         {"MousePointer", I, "0"},
    {"RightToLeft", B, kFalse}, {"SmallChange", I, "1"}, {"TabIndex", I, "0"},
    {"TabStop", B, kTrue},      {"Tag", T, kEmpty},      {"Top", S, "0"},
    {"Value", I, "0"},          {"Visible", B, kTrue},   {"WhatsThisHelpID", L, "0"},
    {"Width", S, "0"},
};
// Shape has no Font, TabIndex or Enabled rows. Its BackColor and BorderColor defaults use the same
// constants as TextBox's BackColor and ForeColor.
constexpr PropertySpec kShape[] = {
    {"BackColor", C, kWindow},
    {"BackStyle", I, "0"},
    {"BorderColor", C, kWindowText},
    {"BorderStyle", I, "1"},
    {"BorderWidth", I, "1"},
    {"DrawMode", I, "13"},
    {"FillColor", C, "&H00000000&"},
    {"FillStyle", I, "1"},
    {"Height", S, "0"},
    {"Left", S, "0"},
    {"Shape", I, "0"},
    {"Tag", T, kEmpty},
    {"Top", S, "0"},
    {"Visible", B, kTrue},
    {"Width", S, "0"},
};
// Line is placed by X1, Y1, X2 and Y2 and has no Left or Top row.
constexpr PropertySpec kLine[] = {
    {"BorderColor", C, kWindowText},
    {"BorderStyle", I, "1"},
    {"BorderWidth", I, "1"},
    {"DrawMode", I, "13"},
    {"Tag", T, kEmpty},
    {"Visible", B, kTrue},
    {"X1", S, "0"},
    {"X2", S, "0"},
    {"Y1", S, "0"},
    {"Y2", S, "0"},
};
// This table serves DirListBox, DriveListBox and FileListBox alike.
constexpr PropertySpec kFileSystemList[] = {
    {"Appearance", I, "1"},
    {"BackColor", C, kWindow},
    {"DragMode", I, "0"},
    {"Enabled", B, kTrue},
    {"Font", F, ""},
    {"ForeColor", C, kWindowText},
    {"Height", S, "0"},
    {"HelpContextID", L, "0"},
    {"Left", S, "0"},
    {"MousePointer", I, "0"},
    {"TabIndex", I, "0"},
    {"TabStop", B, kTrue},
    {"Tag", T, kEmpty},
    {"ToolTipText", T, kEmpty},
    {"Top", S, "0"},
    {"Visible", B, kTrue},
    {"WhatsThisHelpID", L, "0"},
    {"Width", S, "0"},
};
// Form has no Left, Top, Width or Height rows; its Client* Single rows stand for them. BorderStyle
// defaults to 2, not 1.
constexpr PropertySpec kForm[] = {
    {"Appearance", I, "1"},         {"AutoRedraw", B, kFalse},
    {"BackColor", C, kButtonFace},  {"BorderStyle", I, "2"},
    {"Caption", T, kEmpty},         {"ClientHeight", S, "0"},
    {"ClientLeft", S, "0"},         {"ClientTop", S, "0"},
    {"ClientWidth", S, "0"},        {"ClipControls", B, kTrue},
    {"ControlBox", B, kTrue},       {"DrawMode", I, "13"},
    {"DrawStyle", I, "0"},          {"DrawWidth", I, "1"},
    {"Enabled", B, kTrue},          {"FillColor", C, "&H00000000&"},
    {"FillStyle", I, "1"},          {"Font", F, ""},
    {"FontTransparent", B, kTrue},  {"ForeColor", C, kButtonText},
    {"HelpContextID", L, "0"},      {"KeyPreview", B, kFalse},
    {"LinkTopic", T, kEmpty},       {"MaxButton", B, kTrue},
    {"MDIChild", B, kFalse},        {"MinButton", B, kTrue},
    {"MousePointer", I, "0"},       {"Moveable", B, kTrue},
    {"NegotiateMenus", B, kTrue},   {"RightToLeft", B, kFalse},
    {"ScaleHeight", S, "0"},        {"ScaleLeft", S, "0"},
    {"ScaleMode", I, "1"},          {"ScaleTop", S, "0"},
    {"ScaleWidth", S, "0"},         {"ShowInTaskbar", B, kTrue},
    {"StartUpPosition", I, "0"},    {"Tag", T, kEmpty},
    {"WhatsThisButton", B, kFalse}, {"WhatsThisHelp", B, kFalse},
    {"WindowState", I, "0"},
};

// Pairs a class name with its table; several names may point at one table.
struct ClassTable {
    const char* className;
    std::span<const PropertySpec> specs;
};
// classProperties matches these names with a case-sensitive ==, unlike the case-insensitive
// findIn, so "textbox" finds no table.
constexpr ClassTable kClasses[] = {
    {"CheckBox", kCheckBox},
    {"ComboBox", kComboBox},
    {"CommandButton", kCommandButton},
    {"DirListBox", kFileSystemList},
    {"DriveListBox", kFileSystemList},
    {"FileListBox", kFileSystemList},
    {"Form", kForm},
    {"Frame", kFrame},
    {"HScrollBar", kScrollBar},
    {"Image", kImage},
    {"Label", kLabel},
    {"Line", kLine},
    {"ListBox", kListBox},
    {"OptionButton", kOptionButton},
    {"PictureBox", kPictureBox},
    {"Shape", kShape},
    {"TextBox", kTextBox},
    {"Timer", kTimer},
    {"VScrollBar", kScrollBar},
};

// The enumeration order of a font's members. Bold is listed here but never written: the designer
// derives it from Weight and writes Weight instead.
constexpr PropertySpec kFontMembers[] = {
    {"Name", T, "\"MS Sans Serif\""}, {"Size", S, "8.25"},          {"Bold", B, kFalse},  {"Italic", B, kFalse},
    {"Underline", B, kFalse},         {"Strikethrough", B, kFalse}, {"Weight", I, "400"}, {"Charset", I, "0"},
};
// The order ensureList uses to write a new Font group. It has the same members as kFontMembers
// except Bold, in a different order.
constexpr PropertySpec kFontText[] = {
    {"Name", T, "\"MS Sans Serif\""}, {"Size", S, "8.25"},   {"Charset", I, "0"},          {"Weight", I, "400"},
    {"Underline", B, kFalse},         {"Italic", B, kFalse}, {"Strikethrough", B, kFalse},
};

// Returns the first row whose name equals `name` without regard to case, or nullptr. An empty
// span, as classProperties gives for an unknown class, always yields nullptr.
const PropertySpec* findIn(std::span<const PropertySpec> specs, std::string_view name) {
    for (const auto& s : specs)
        if (vbrt::equalsNoCase(s.name, name)) return &s;
    return nullptr;
}

}  // namespace

// An unknown class gets an empty span. The designer then types its properties with inferredType
// from their written text.
std::span<const PropertySpec> classProperties(std::string_view className) {
    for (const auto& c : kClasses)
        if (className == c.className) return c.specs;
    return {};
}

// nullptr when either the class or the property is unknown.
const PropertySpec* findClassProperty(std::string_view className, std::string_view name) {
    return findIn(classProperties(className), name);
}

std::span<const PropertySpec> fontMembers() { return kFontMembers; }
std::span<const PropertySpec> fontTextMembers() { return kFontText; }
// Case-insensitive, so "bold" finds the Bold row.
const PropertySpec* findFontMember(std::string_view name) { return findIn(kFontMembers, name); }
// Bold means above the integer midpoint (400 + 700) / 2 = 550: a weight of 550 is not bold, while
// 551 and 600 are.
bool isBoldWeight(int weight) { return weight > (kNormalWeight + kBoldWeight) / 2; }

// Object, array and Null values are refused before the switch. Every automation::Error raised
// inside the try, whether by these checks, by a to* conversion or by the non-finite check, is
// caught and replaced by 380, so a caller only ever sees 380.
Variant convertForProperty(PropType type, const Variant& value) {
    try {
        if (value.isObject() || value.isArray() || value.isNull()) automation::raise(13);
        switch (type) {
        case PropType::Boolean: return Variant(value.toBool());
        case PropType::Integer: return Variant(value.toInteger());
        case PropType::Long:
        // A Color is stored as a Long; only formatForProperty writes it differently.
        case PropType::Color: return Variant(value.toLong());
        case PropType::Single: {
            // A value that converts to a float but is NaN or infinite is refused, so the form text
            // never holds such a Single.
            float f = value.toSingle();
            if (!std::isfinite(f)) automation::raise(6);
            return Variant(f);
        }
        case PropType::String: return Variant(value.toString());
        // A font cannot take a value: the break leads to the 380 below.
        case PropType::Font: break;
        }
    } catch (const automation::Error&) {
        // A value the type cannot hold is the property's own error, below.
    }
    automation::raise(380, "Properties", "Invalid property value");
}

// `v` must already have been converted by convertForProperty for the same type; the text is built
// from v's to* conversions.
std::string formatForProperty(PropType type, const Variant& v) {
    switch (type) {
    case PropType::Boolean: return v.toBool() ? "-1  'True" : "0   'False";
    case PropType::Color: {
        char buf[16];
        // The Long is cast to unsigned and written as eight uppercase hex digits: -1 gives
        // &HFFFFFFFF& and 255 gives &H000000FF&. The result is 12 characters, which fits the
        // 16-byte buffer.
        std::snprintf(buf, sizeof buf, "&H%08X&", static_cast<unsigned>(v.toLong()));
        return buf;
    }
    case PropType::String: {
        // Each quote inside is doubled and the whole is quoted: a"b becomes "a""b". The designer's
        // parseValue reverses this.
        std::string out = "\"";
        for (char c : v.toString()) {
            out.push_back(c);
            if (c == '"') out.push_back('"');
        }
        return out + "\"";
    }
    // Integer, Long, Single and Font use the Variant's own toString.
    default: return v.toString();
    }
}

// The checks run in order and the first match wins: a leading quote means String, &H or &h means
// Color, a True or False comment means Boolean, and a '.' or an uppercase 'E' means Single.
// Anything else is Long, so "120" is Long, "8.25" is Single and "1e5" is Long. Integer is never
// inferred.
PropType inferredType(std::string_view text) {
    if (!text.empty() && text.front() == '"') return PropType::String;
    if (text.size() > 1 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) return PropType::Color;
    if (text.find("'True") != std::string_view::npos || text.find("'False") != std::string_view::npos)
        return PropType::Boolean;
    if (text.find('.') != std::string_view::npos || text.find('E') != std::string_view::npos) return PropType::Single;
    return PropType::Long;
}

}  // namespace ide
