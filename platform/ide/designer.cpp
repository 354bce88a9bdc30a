// Designers: controls in designer order, selection, copy and paste through
// the clipboard, and properties read from and written to the form text.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "automation/error.h"
#include "ide/control_properties.h"
#include "ide/frx_text.h"
#include "ide/model.h"
#include "ide/model_util.h"
#include "vbrt/textcase.h"

namespace ide {

using automation::Args;
using automation::ClassBuilder;
using automation::ClassInfo;
using automation::Variant;

namespace {

// Four-byte marker at the start of every clipboard payload; decodeControlsPayload refuses bytes
// that lack it.
constexpr char kMagic[4] = {'K', 'S', 'V', 'C'};
// Marks a value whose binary data travels inline as hex while on the clipboard. importNode turns
// such a value back into a reference into the receiving form's companion file.
constexpr const char* kInlinePrefix = "frx:";

// Two uppercase hex digits per byte, high nibble first: the bytes 0x0A 0xFF give "0AFF". An empty
// input gives an empty string.
std::string hexOf(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// The inverse of hexOf. An odd length or any character outside 0-9 and uppercase A-F gives
// nullopt, so lowercase hex is refused; an empty input gives an empty string.
std::optional<std::string> bytesOfHex(std::string_view hex) {
    if (hex.size() % 2) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            char c = hex[i + static_cast<std::size_t>(k)];
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        out.push_back(static_cast<char>(v));
    }
    return out;
}

// The Variant a property's value text stands for.
Variant parseValue(const std::string& text, const VBForm* form, std::string_view property = {}) {
    // The value text is tried in order as a binary reference, a quoted string, an &H number, a
    // whole decimal, a real decimal, and otherwise plain text. A binary reference with no form, as
    // when parsing a default, reads as an empty string.
    if (auto ref = parseBinaryRef(text))
        return Variant(form ? form->binaryValue(ref->offset, property) : std::string());
    std::string v = valueWithoutComment(text);
    // Doubled quotes inside collapse to one, so "a""b" gives a"b. The loop stops before the
    // closing quote.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        std::string out;
        for (std::size_t i = 1; i + 1 < v.size(); ++i) {
            out.push_back(v[i]);
            if (v[i] == '"' && v[i + 1] == '"') ++i;
        }
        return Variant(out);
    }
    // A trailing & is dropped and the digits are read as unsigned, then cast to int32_t:
    // &HFFFFFFFF& gives -1 and &H000000FF& gives 255.
    if (v.size() > 2 && (v[0] == '&') && (v[1] == 'H' || v[1] == 'h')) {
        std::string digits = v.substr(2);
        if (!digits.empty() && digits.back() == '&') digits.pop_back();
        return Variant(static_cast<int32_t>(std::strtoul(digits.c_str(), nullptr, 16)));
    }
    char* end = nullptr;
    // strtol must consume the whole text for a whole number; otherwise strtod is tried. "120"
    // gives Int32 120 and "8.25" gives Double 8.25, while text with anything after the number
    // stays a string.
    if (!v.empty()) {
        long n = std::strtol(v.c_str(), &end, 10);
        if (end && *end == '\0') return Variant(static_cast<int32_t>(n));
        double d = std::strtod(v.c_str(), &end);
        if (end && *end == '\0') return Variant(d);
    }
    return Variant(v);
}

// Follows `path` one group name at a time, without regard to case, and returns that group's items.
// An empty path gives `props` itself, and any missing step gives nullptr. If two groups at one
// level share a name, the last one is used.
std::vector<FormProperty>* groupList(std::vector<FormProperty>& props, const std::vector<std::string>& path) {
    std::vector<FormProperty>* list = &props;
    for (const auto& name : path) {
        FormProperty* g = nullptr;
        for (auto& p : *list)
            if (p.isGroup && vbrt::equalsNoCase(p.name, name)) g = &p;
        if (!g) return nullptr;
        list = &g->items;
    }
    return list;
}

// The IDE's grid, in twips.
constexpr long kGridStep = 120;

// A property a node's text writes, nullptr when it writes none.
const FormProperty* writtenProperty(const FormNode& node, std::string_view name) {
    // Group lines and indexed lines (index >= 0) are skipped, so only a plain, unindexed line
    // counts as written.
    for (const auto& p : node.props)
        if (!p.isGroup && p.index < 0 && vbrt::equalsNoCase(p.name, name)) return &p;
    return nullptr;
}

// A missing line gives 0, and so does text that strtod cannot read as a number.
double numberOf(const FormNode& node, std::string_view name) {
    const FormProperty* p = writtenProperty(node, name);
    return p ? std::strtod(valueWithoutComment(p->value).c_str(), nullptr) : 0;
}

// The whole number a property holds, within a Long: the text may hold anything.
long wholeNumberOf(const FormNode& node, std::string_view name) {
    // NaN or infinity gives 0; anything else is clamped to the Long range and then rounded, so
    // 119.6 gives 120 and 1e12 gives 2147483647.
    const double v = numberOf(node, name);
    return std::isfinite(v) ? std::lround(std::clamp(v, -2147483648.0, 2147483647.0)) : 0;
}

// Only "-1" or "True" (any case), after the comment is removed, count as on; "1" does not, and a
// missing line is off.
bool isOn(const FormNode& node, std::string_view name) {
    const FormProperty* p = writtenProperty(node, name);
    if (!p) return false;
    const std::string v = valueWithoutComment(p->value);
    return v == "-1" || vbrt::equalsNoCase(v, "True");
}

// Every matching plain line is rewritten, with raw cleared so that it is written anew. Nothing is
// added when no such line exists.
void setNumber(FormNode& node, std::string_view name, long value) {
    for (auto& p : node.props)
        if (!p.isGroup && p.index < 0 && vbrt::equalsNoCase(p.name, name)) {
            p.value = std::to_string(value);
            p.raw.clear();
        }
}

// Appends every descendant in depth-first pre-order, parents before their children; `node` itself
// is not added.
void collect(const std::shared_ptr<FormNode>& node, std::vector<std::shared_ptr<FormNode>>& out) {
    for (const auto& c : node->children) {
        out.push_back(c);
        collect(c, out);
    }
}

// True when `inner` is any descendant of `outer`; a node does not contain itself.
bool contains(const FormNode& outer, const FormNode* inner) {
    for (const auto& c : outer.children)
        if (c.get() == inner || contains(*c, inner)) return true;
    return false;
}

// Collects the companion offset of every binary reference, including those inside groups.
void gatherOffsets(const std::vector<FormProperty>& props, std::vector<std::size_t>& out) {
    for (const auto& p : props) {
        if (p.isGroup)
            gatherOffsets(p.items, out);
        else if (auto r = parseBinaryRef(p.value))
            out.push_back(r->offset);
    }
}

// Covers the node and its whole subtree.
void gatherOffsets(const FormNode& node, std::vector<std::size_t>& out) {
    gatherOffsets(node.props, out);
    for (const auto& c : node.children) gatherOffsets(*c, out);
}

// Copies a node for the clipboard: binary values inline, every line new.
std::shared_ptr<FormNode> exportNode(const FormNode& node, const VBForm& form) {
    // The copy shares the original's child pointers at first. They are cleared at the end and
    // replaced by recursive exports, so the clipboard tree holds no node of the form.
    auto copy = std::make_shared<FormNode>(node);
    copy->beginRaw.clear();
    copy->endRaw.clear();
    std::function<void(std::vector<FormProperty>&)> fix = [&](std::vector<FormProperty>& props) {
        for (auto& p : props) {
            p.raw.clear();
            p.endRaw.clear();
            if (p.isGroup)
                fix(p.items);
            else if (auto r = parseBinaryRef(p.value))
                p.value = kInlinePrefix + hexOf(form.binaryValue(r->offset, p.name));
        }
    };
    fix(copy->props);
    copy->children.clear();
    for (const auto& c : node.children) copy->children.push_back(exportNode(*c, form));
    return copy;
}

// Turns inline binary values into references into the form's companion
// file; every line is written anew at its new depth.
void importNode(FormNode& node, VBForm& form) {
    // Hex that does not decode is stored as an empty piece rather than raising. Each inline value
    // becomes a new piece appended to this form's companion bytes, registered in offsets_ by
    // appendBinary.
    node.beginRaw.clear();
    node.endRaw.clear();
    std::function<void(std::vector<FormProperty>&)> fix = [&](std::vector<FormProperty>& props) {
        for (auto& p : props) {
            p.raw.clear();
            p.endRaw.clear();
            if (p.isGroup) {
                fix(p.items);
            } else if (p.value.rfind(kInlinePrefix, 0) == 0) {
                auto bytes = bytesOfHex(std::string_view(p.value).substr(std::strlen(kInlinePrefix)));
                BinaryRef ref;
                ref.file = form.companionName();
                ref.offset = form.appendBinary(bytes.value_or(std::string()));
                p.value = formatBinaryRef(ref);
            }
        }
    };
    fix(node.props);
    for (auto& c : node.children) importNode(*c, form);
}

}  // namespace

// The payload is the marker, then the text's length as four bytes least significant first, then
// the text. A 300-byte text (0x12C) gives 2C 01 00 00 after the marker.
std::string encodeControlsPayload(const std::string& formText) {
    std::string out(kMagic, 4);
    uint32_t n = static_cast<uint32_t>(formText.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    return out + formText;
}

// The stored length must equal exactly the bytes after the 8-byte header, so a truncated payload
// or one with extra bytes is refused.
std::optional<std::string> decodeControlsPayload(std::string_view bytes) {
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[4 + static_cast<std::size_t>(i)])) << (8 * i);
    if (n != bytes.size() - 8) return std::nullopt;
    return std::string(bytes.substr(8));
}

// ------------------------------------------------------------ Property(ies)

std::vector<FormProperty>* Properties::list() const {
    // A removed control raises kErrRemoved. A group path that the text does not write, such as a
    // Font not yet written, gives nullptr rather than an error.
    auto c = control();
    if (!c) automation::raise(kErrRemoved, "Properties", "The control has been removed");
    return groupList(c->node()->props, path_);
}

// The name is matched without regard to case and the index exactly, so -1 finds only the unindexed
// line.
FormProperty* Properties::find(const std::string& name, int index) {
    auto* l = list();
    if (!l) return nullptr;
    for (auto& p : *l)
        if (vbrt::equalsNoCase(p.name, name) && p.index == index) return &p;
    return nullptr;
}

// At a control's top level "Name" comes first, because the name is not a property line. Indexed
// lines share one name, so duplicates are collapsed.
std::vector<std::string> Properties::names() const {
    std::vector<std::string> out;
    if (!isGroup()) out.push_back("Name");
    if (auto* l = list())
        for (const auto& p : *l) {
            bool seen = false;
            for (const auto& n : out) seen = seen || vbrt::equalsNoCase(n, p.name);
            if (!seen) out.push_back(p.name);
        }
    return out;
}

// A font lists its members first, then the written names, then, at top level only, the class
// table's defaults. Item(n) takes its nth name from this order, and Count counts it.
std::vector<std::string> Properties::allNames() const {
    std::vector<std::string> out;
    if (isFont())
        for (const auto& s : fontMembers()) out.push_back(s.name);
    for (const auto& n : names()) {
        bool seen = false;
        for (const auto& o : out) seen = seen || vbrt::equalsNoCase(o, n);
        if (!seen) out.push_back(n);
    }
    if (!isGroup())
        for (const auto& s : classProperties(control()->ClassName())) {
            bool seen = false;
            for (const auto& o : out) seen = seen || vbrt::equalsNoCase(o, s.name);
            if (!seen) out.push_back(s.name);
        }
    return out;
}

int Properties::Count() const { return static_cast<int>(allNames().size()); }

// Only a group one level below the control counts as a font: it is named Font, or its class table
// row has the Font type.
bool Properties::isFont() const {
    if (path_.size() != 1) return false;
    if (vbrt::equalsNoCase(path_[0], "Font")) return true;
    const PropertySpec* s = findClassProperty(control()->ClassName(), path_[0]);
    return s && s->type == PropType::Font;
}

// Specs come from the class table at top level and from the font members inside a font. Any other
// group has no specs, so its values stay as parseValue reads them.
const PropertySpec* Properties::specOf(const std::string& name) const {
    if (!isGroup()) return findClassProperty(control()->ClassName(), name);
    return isFont() ? findFontMember(name) : nullptr;
}

namespace {

// The text's value as the property's type; the value as it stands when the
// text does not convert.
Variant typed(const PropertySpec* spec, const Variant& raw) {
    // If the conversion raises, ignoringErrors leaves `value` as the raw text's Variant, so an odd
    // written value still reads.
    if (!spec || spec->type == PropType::Font) return raw;
    Variant value = raw;
    automation::ignoringErrors([&] { value = convertForProperty(spec->type, raw); });
    return value;
}

// Where a new line goes: before the first one whose name sorts after it,
// as the designer keeps them.
std::vector<FormProperty>::iterator placeFor(std::vector<FormProperty>& list, const std::string& name) {
    // Compares upper-cased names and inserts before the first greater one, so a new line goes
    // after any lines with the same name. In an unsorted list it still lands before the first
    // greater name.
    return std::find_if(list.begin(), list.end(),
                        [&](const FormProperty& p) { return vbrt::UCase(p.name) > vbrt::UCase(name); });
}

}  // namespace

std::vector<FormProperty>& Properties::ensureList() {
    // Reached only when list() finds no group along the path.
    if (auto* l = list()) return *l;
    // Only a font is ever missing from the text as a group: it is written
    // whole, with the lines VB5 writes for it.
    auto& props = control()->node()->props;
    FormProperty g;
    g.name = path_[0];
    // The class table's spelling replaces the caller's, so "font" is written as "Font".
    if (const PropertySpec* s = findClassProperty(control()->ClassName(), g.name)) g.name = s->name;
    g.isGroup = true;
    // Each member starts with its default text, for example Size 8.25 and Weight 400.
    for (const auto& m : fontTextMembers()) {
        FormProperty item;
        item.name = m.name;
        item.value = m.defaultText;
        g.items.push_back(std::move(item));
    }
    props.insert(placeFor(props, g.name), std::move(g));
    // list() is called again so that it walks to the group just inserted into props.
    return *list();
}

Variant Properties::valueOf(const std::string& name, int index) const {
    auto c = control();
    // The name is read from the node itself, not from a line.
    if (!isGroup() && vbrt::equalsNoCase(name, "Name")) return Variant(c->name());
    // find and group are non-const, but neither changes the form text here.
    auto* self = const_cast<Properties*>(this);
    const PropertySpec* spec = specOf(name);
    if (FormProperty* p = self->find(name, index)) {
        // A written group is returned as a child Properties object, not as a value.
        if (p->isGroup) return obj(self->group(p->name));
        if (auto ref = parseBinaryRef(p->value)) {
            // A binary value with a Text or Tag layout is decoded from the companion bytes. Any
            // other binary value falls through to parseValue, which returns its raw bytes as a
            // string.
            const FrxLayout layout = frxLayoutOf(p->name);
            if (layout == FrxLayout::Text || layout == FrxLayout::Tag)
                return Variant(readFrxText(layout, c->form()->binaryFrom(ref->offset)));
        }
        return typed(spec, parseValue(p->value, c->form().get(), p->name));
    }
    // With no indexed line, an index reaches into a list kept in the companion file: index 2 reads
    // the third item. An index at or past the item count raises 381.
    if (index >= 0)
        if (auto [line, ref] = self->heldList(name); line) {
            const std::vector<std::string> items = readFrxList(c->form()->binaryFrom(ref.offset));
            if (static_cast<std::size_t>(index) >= items.size())
                automation::raise(381, "Properties", "Invalid property array index");
            return Variant(items[static_cast<std::size_t>(index)]);
        }
    // Bold is read back from Weight through this same method, so a font that writes no Weight line
    // reads Weight's default 400 and Bold is False.
    if (index < 0 && isFont() && vbrt::equalsNoCase(name, "Bold"))
        return Variant(isBoldWeight(valueOf("Weight", -1).toInteger()));
    // An unwritten property reads its class default, parsed with no form. A Font reads as a group
    // even when unwritten; ensureList creates it on the first write.
    if (spec && index < 0) {
        if (spec->type == PropType::Font) return obj(self->group(spec->name));
        return typed(spec, parseValue(spec->defaultText, nullptr));
    }
    // A control that writes no Index line reads Index as -1.
    if (!isGroup() && vbrt::equalsNoCase(name, "Index")) return Variant(int32_t(-1));
    automation::raise(9, "Properties", "No property " + name);
}

// Each call makes a new object that shares the control and extends the path by one name.
std::shared_ptr<Properties> Properties::group(const std::string& name) {
    auto sub = std::make_shared<Properties>();
    sub->control_ = control_;
    sub->path_ = path_;
    sub->path_.push_back(name);
    return sub;
}

void Properties::setValueOf(const std::string& name, int index, const Variant& v) {
    auto c = control();
    auto form = c->form();
    // An empty name raises 380. A name that another control already has is allowed only if this
    // control writes an Index line, as array members share a name; otherwise it raises 40041.
    if (!isGroup() && vbrt::equalsNoCase(name, "Name")) {
        std::string fresh = v.toString();
        if (fresh.empty()) automation::raise(380, "Properties", "Invalid property value");
        auto other = form->findByName(fresh);
        if (other && other != c) {
            bool array = false;
            for (const auto& p : c->node()->props) array = array || vbrt::equalsNoCase(p.name, "Index");
            if (!array) automation::raise(40041, "Properties", "A control named " + fresh + " already exists");
        }
        std::string old = c->name();
        int oldIndex = -1;
        // The old index comes from the Index line's text; it is -1 when there is no such line.
        if (FormProperty* ip = find("Index", -1)) oldIndex = std::atoi(ip->value.c_str());
        c->node()->name = fresh;
        // Clearing beginRaw makes the Begin line be written anew with the new name.
        c->node()->beginRaw.clear();
        form->renamed(c, old, oldIndex);
        return;
    }
    const PropertySpec* spec = specOf(name);
    FormProperty* p = find(name, index);
    // A list item kept in the companion file may be set at an index equal to the item count, which
    // appends it. With 3 items, index 3 adds a fourth and index 4 raises 381.
    if (!p && index >= 0)
        if (auto [line, ref] = heldList(name); line) {
            std::vector<std::string> items = readFrxList(form->binaryFrom(ref.offset));
            const auto at = static_cast<std::size_t>(index);
            if (at > items.size()) automation::raise(381, "Properties", "Invalid property array index");
            if (at == items.size()) items.emplace_back();
            items[at] = v.toString();
            // Items that frxListBytes cannot encode raise 380 before anything is written.
            auto bytes = frxListBytes(items);
            if (!bytes) automation::raise(380, "Properties", "Invalid property value");
            holdInCompanion(*line, ref, *bytes);
            return;
        }
    // With no written line, a write needs a spec and no index; otherwise it raises 9.
    if (!p && (!spec || index >= 0)) automation::raise(9, "Properties", "No property " + name);
    // A group, or a property the table types as Font, cannot take a value.
    if ((p && p->isGroup) || (spec && spec->type == PropType::Font))
        automation::raise(383, "Properties", "'" + name + "' holds an object");
    // The new bytes are appended and the line points at them; the old bytes stay in the companion
    // file.
    if (auto ref = p ? parseBinaryRef(p->value) : std::nullopt) {
        // A text the form keeps in its companion file goes there again, as
        // a new piece; what the other lines point at stays as it is.
        auto bytes = frxTextBytes(frxLayoutOf(p->name), v.toString());
        if (!bytes) automation::raise(380, "Properties", "Invalid property value");
        holdInCompanion(*p, *ref, *bytes);
        return;
    }
    const PropType type = spec ? spec->type : inferredType(valueWithoutComment(p->value));
    // This conversion raises before anything is written, so a refused value leaves the text as it
    // was.
    const Variant converted = convertForProperty(type, v);
    // ensureList runs before find so that an unwritten Font group exists first. A missing line is
    // inserted in sorted place with the requested index, and raw is cleared so it is written anew.
    auto write = [&](const std::string& prop, PropType t, const Variant& value) {
        auto& l = ensureList();
        FormProperty* line = find(prop, index);
        if (!line) {
            FormProperty fresh;
            fresh.name = prop;
            fresh.index = index;
            line = &*l.insert(placeFor(l, prop), std::move(fresh));
        }
        line->value = formatForProperty(t, value);
        line->raw.clear();
    };
    if (isFont() && (vbrt::equalsNoCase(name, "Bold") || vbrt::equalsNoCase(name, "Weight"))) {
        // Boldness lives in Weight as VB5 writes it; a Bold line that an
        // older text holds follows it.
        const bool bold = vbrt::equalsNoCase(name, "Bold") ? converted.toBool() : isBoldWeight(converted.toInteger());
        const Variant weight =
            vbrt::equalsNoCase(name, "Weight") ? converted : Variant(int16_t(bold ? kBoldWeight : kNormalWeight));
        const bool boldLine = find("Bold", -1) != nullptr;
        // Weight is written if a Weight line exists, if there is no Bold line, or if Weight itself
        // was assigned. So a text that has only a Bold line gets only that line updated when Bold
        // is set.
        if (find("Weight", -1) || !boldLine || vbrt::equalsNoCase(name, "Weight"))
            write("Weight", PropType::Integer, weight);
        if (boldLine) write("Bold", PropType::Boolean, Variant(bold));
    } else {
        // The written line's spelling is kept; a new line takes the class table's spelling.
        write(p ? p->name : std::string(spec->name), type, converted);
    }
    form->changed();
}

// Only a name with the List layout whose unindexed line is a binary reference counts; otherwise
// the pair is null.
std::pair<FormProperty*, BinaryRef> Properties::heldList(const std::string& name) {
    if (frxLayoutOf(name) != FrxLayout::List) return {nullptr, {}};
    FormProperty* line = find(name, -1);
    auto ref = line ? parseBinaryRef(line->value) : std::nullopt;
    if (!ref) return {nullptr, {}};
    return {line, *ref};
}

void Properties::holdInCompanion(FormProperty& line, BinaryRef ref, const std::string& bytes) {
    auto form = control()->form();
    // A companion file that was not found is not begun anew under the
    // values that point into it.
    if (!form->component()->binaryPresent()) automation::raise(53, "Properties", "File not found: " + ref.file);
    // The file name in the reference stays as it was; only the offset moves to the appended piece.
    ref.offset = form->appendBinary(bytes);
    line.value = formatBinaryRef(ref);
    line.raw.clear();
    form->changed();
}

// A string is matched against allNames without regard to case and takes that entry's spelling.
// "Index" is accepted at top level even when no line or table row has it.
std::shared_ptr<Property> Properties::Item(const Variant& index) {
    auto prop = std::make_shared<Property>();
    prop->parent_ = selfOf(this);
    if (index.isString()) {
        std::string name = index.toString();
        bool known = false;
        for (const auto& n : allNames())
            if (vbrt::equalsNoCase(n, name)) {
                name = n;
                known = true;
            }
        if (!known && !isGroup() && vbrt::equalsNoCase(name, "Index")) {
            name = "Index";
            known = true;
        }
        if (!known) automation::raise(9, "Properties", "No property " + name);
        prop->name_ = name;
        return prop;
    }
    auto all = allNames();
    // A number is 1-based: Item(1) is "Name" for a control, and anything outside 1..Count is not
    // found.
    int pos = index.toLong();
    if (pos < 1 || pos > static_cast<int>(all.size())) raiseNotFound("Properties");
    prop->name_ = all[static_cast<std::size_t>(pos - 1)];
    return prop;
}

const ClassInfo& Properties::classInfo() const {
    static const ClassInfo info = ClassBuilder<Properties>("Properties")
                                      .property("Count", &Properties::Count)
                                      .indexedProperty("Item", &Properties::Item)
                                      .property("Parent", &Properties::control)
                                      .defaultMember("Item")
                                      .enumerable([](Properties& p) {
                                          // One Property per name, in allNames order, each created
                                          // through Item.
                                          std::vector<std::shared_ptr<Property>> items;
                                          for (const auto& n : p.allNames()) items.push_back(p.Item(Variant(n)));
                                          return enumerateAll(std::move(items));
                                      })
                                      .build();
    return info;
}

int Property::NumIndices() const {
    // A property has one index if it is a list kept in the companion file or if any of its lines
    // is indexed; otherwise it has none.
    if (parent_->heldList(name_).first) return 1;
    if (auto* l = parent_->list())
        for (const auto& p : *l)
            if (vbrt::equalsNoCase(p.name, name_) && p.index >= 0) return 1;
    return 0;
}

Variant Property::Value() const {
    // An indexed property must be read through IndexedValue; reading Value raises 450.
    if (NumIndices() > 0) automation::raise(450, "Property", "'" + name_ + "' takes an index");
    return parent_->valueOf(name_, -1);
}
void Property::setValue(const Variant& v) { parent_->setValueOf(name_, -1, v); }
Variant Property::IndexedValue(int index) const { return parent_->valueOf(name_, index); }
void Property::setIndexedValue(int index, const Variant& v) { parent_->setValueOf(name_, index, v); }

const ClassInfo& Property::classInfo() const {
    static const ClassInfo info =
        ClassBuilder<Property>("Property")
            .property("Name", &Property::Name)
            .property("NumIndices", [](Property& p) { return Variant(int16_t(p.NumIndices())); })
            .indexedProperty(
                "Value", [](Property& p, Args& a) { return automation::applyIndex(p.Value(), a); },
                [](Property& p, Args&, const Variant& v) { p.setValue(v); },
                [](Property& p, Args&, const Variant& v) { p.setValue(v); })
            .indexedProperty(
                "IndexedValue", [](Property& p, Args& a) { return p.IndexedValue(a.get(0).toLong()); },
                [](Property& p, Args& a, const Variant& v) { p.setIndexedValue(a.get(0).toLong(), v); })
            .property("Parent", &Property::Parent)
            .property("Collection", &Property::Parent)
            .defaultMember("Value")
            .build();
    return info;
}

// ------------------------------------------------------------------ VBControl

std::string VBControl::ClassName() const {
    // The text after the progId's last dot: "VB.CommandButton" gives "CommandButton", and a progId
    // without a dot is returned whole.
    const std::string& p = node_->progId;
    std::size_t dot = p.rfind('.');
    return dot == std::string::npos ? p : p.substr(dot + 1);
}

// The form node itself has no parent and gives nullptr. A parent that is not among controls() can
// only be the root, so the form's own control is returned.
std::shared_ptr<VBControl> VBControl::Container() const {
    auto f = form();
    if (!f) return nullptr;
    FormNode* parent = f->parentOf(node_.get());
    if (!parent) return nullptr;
    for (const auto& c : f->controls())
        if (c->node_.get() == parent) return c;
    return f->formControl();
}

std::shared_ptr<Properties> VBControl::Properties() {
    // Created on the first call and kept, so each call returns the same object.
    if (!props_) {
        props_ = std::make_shared<class Properties>();
        props_->control_ = selfOf(this);
    }
    return props_;
}

bool VBControl::InSelection() const {
    auto f = form();
    if (!f) return false;
    for (const auto& c : f->selected())
        if (c.get() == this) return true;
    return false;
}

void VBControl::setInSelection(bool on) {
    if (auto f = form()) f->select(selfOf(this), on);
}

// Unlike writtenProperty, indexed lines also match, and the first match wins; a missing line gives
// 0.
double VBControl::number(const std::string& property) const {
    for (const auto& p : node_->props)
        if (!p.isGroup && vbrt::equalsNoCase(p.name, property))
            return std::strtod(valueWithoutComment(p.value).c_str(), nullptr);
    return 0;
}

const ClassInfo& VBControl::classInfo() const {
    static const ClassInfo info = ClassBuilder<VBControl>("VBControl")
                                      .property("ClassName", &VBControl::ClassName)
                                      .property("Container", &VBControl::Container)
                                      .property("Properties", &VBControl::Properties)
                                      .property("InSelection", &VBControl::InSelection, &VBControl::setInSelection)
                                      .property("Collection",
                                                [](VBControl& c) {
                                                    auto f = c.form();
                                                    return obj(f ? f->VBControls() : nullptr);
                                                })
                                      .property("ContainedVBControls",
                                                [](VBControl& c) {
                                                    automation::VariantArray a;
                                                    if (auto f = c.form())
                                                        for (const auto& child : c.node()->children)
                                                            a.variants().push_back(obj(f->controlOf(child)));
                                                    return Variant(a);
                                                })
                                      .property("VBE",
                                                [](VBControl& c) {
                                                    auto f = c.form();
                                                    return obj(f ? f->vbe() : nullptr);
                                                })
                                      .build();
    return info;
}

// ------------------------------------------------------- VBControls, selected

int VBControls::Count() const { return static_cast<int>(Parent()->controls().size()); }

// Zero-based, unlike Properties.Item.
std::shared_ptr<VBControl> VBControls::Item(int index) const {
    auto all = Parent()->controls();
    if (index < 0 || index >= static_cast<int>(all.size())) raiseNotFound("VBControls");
    return all[static_cast<std::size_t>(index)];
}

// A progId without a dot gets "VB." put in front. CommandButton and TextBox use the name bases
// Command and Text, and other classes use the class name. The first free number is taken, so with
// Command1 present the new control is Command2.
std::shared_ptr<VBControl> VBControls::Add(const std::string& progId, const std::shared_ptr<VBControl>& container) {
    auto f = Parent();
    auto node = std::make_shared<FormNode>();
    node->progId = progId.find('.') == std::string::npos ? "VB." + progId : progId;
    std::string base = node->progId.substr(node->progId.rfind('.') + 1);
    if (base == "CommandButton")
        base = "Command";
    else if (base == "TextBox")
        base = "Text";
    for (int n = 1;; ++n)
        if (!f->findByName(base + std::to_string(n))) {
            node->name = base + std::to_string(n);
            break;
        }
    // Each new control gets Height 495, Left 120, TabIndex 0, Top 120 and Width 1215, written in
    // alphabetical order.
    for (const char* p : {"Height", "Left", "TabIndex", "Top", "Width"}) {
        FormProperty fp;
        fp.name = p;
        fp.value = std::string(p) == "Height"     ? "495"
                   : std::string(p) == "Width"    ? "1215"
                   : std::string(p) == "TabIndex" ? "0"
                                                  : "120";
        node->props.push_back(fp);
    }
    // With no container the control goes directly on the form.
    FormNode* into = container ? container->node().get() : f->formControl()->node().get();
    f->addControlNode(node, into);
    return f->controlOf(node);
}

const ClassInfo& VBControls::classInfo() const {
    static const ClassInfo info = ClassBuilder<VBControls>("VBControls")
                                      .property("Count", &VBControls::Count)
                                      .indexedProperty("Item", &VBControls::Item)
                                      .method("Add",
                                              [](VBControls& c, Args& a) {
                                                  std::shared_ptr<VBControl> cont;
                                                  // A missing second argument, or Nothing, puts the
                                                  // control on the form.
                                                  if (a.has(1) && !a.get(1).isNothing())
                                                      cont = argAs<VBControl>(a.get(1));
                                                  return obj(c.Add(a.get(0).toString(), cont));
                                              })
                                      .property("Parent", &VBControls::Parent)
                                      .defaultMember("Item")
                                      .enumerable([](VBControls& c) { return enumerateAll(c.Parent()->controls()); })
                                      .build();
    return info;
}

int SelectedVBControls::Count() const { return static_cast<int>(Parent()->selected().size()); }

// Zero-based, in the order the controls were selected.
std::shared_ptr<VBControl> SelectedVBControls::Item(int index) const {
    auto all = Parent()->selected();
    if (index < 0 || index >= static_cast<int>(all.size())) raiseNotFound("SelectedVBControls");
    return all[static_cast<std::size_t>(index)];
}

// A selected control that lies inside another selected one is skipped, since it is copied along
// with its container. Each remaining control is written at depth 1 inside one Begin/End block with
// binary values inline.
void SelectedVBControls::Copy() {
    auto f = Parent();
    auto sel = f->selected();
    std::string text = "Begin VB.Controls Clipboard\r\n";
    for (const auto& c : sel) {
        bool inner = false;
        for (const auto& other : sel) inner = inner || (other != c && contains(*other->node(), c->node().get()));
        if (!inner) text += writeFormBlock(*exportNode(*c->node(), *f), 1);
    }
    text += "End\r\n";
    f->vbe()->clipboard().setData(kControlsFormat, encodeControlsPayload(text));
}

void SelectedVBControls::Remove() { Parent()->removeSelected(); }

const ClassInfo& SelectedVBControls::classInfo() const {
    static const ClassInfo info =
        ClassBuilder<SelectedVBControls>("SelectedVBControls")
            .property("Count", &SelectedVBControls::Count)
            .indexedProperty("Item", &SelectedVBControls::Item)
            .method("Copy", &SelectedVBControls::Copy)
            .method("Remove", &SelectedVBControls::Remove)
            .property("Parent", &SelectedVBControls::Parent)
            .defaultMember("Item")
            .enumerable([](SelectedVBControls& c) { return enumerateAll(c.Parent()->selected()); })
            .build();
    return info;
}

// --------------------------------------------------------------------- VBForm

std::shared_ptr<VBForm> VBForm::load(const std::shared_ptr<VBComponent>& component) {
    // nullptr if the form block does not parse. offsets_ holds every referenced companion offset,
    // sorted, so that binaryValue can find where each piece ends.
    auto root = parseFormBlock(component->source().formBlock());
    if (!root) return nullptr;
    auto f = std::make_shared<VBForm>();
    f->component_ = component;
    f->root_ = root;
    f->controls_ = std::make_shared<class VBControls>();
    f->controls_->form_ = f;
    f->selectedObj_ = std::make_shared<class SelectedVBControls>();
    f->selectedObj_->form_ = f;
    gatherOffsets(*root, f->offsets_);
    std::sort(f->offsets_.begin(), f->offsets_.end());
    return f;
}

std::shared_ptr<VBE> VBForm::vbe() const {
    auto c = component();
    return c ? c->vbe() : nullptr;
}

// Keeps one VBControl per node, keyed by the node's address; removeSelected drops the entries of
// nodes it removes.
std::shared_ptr<VBControl> VBForm::controlOf(const std::shared_ptr<FormNode>& node) {
    auto it = byNode_.find(node.get());
    if (it != byNode_.end()) return it->second;
    auto c = std::make_shared<VBControl>();
    c->form_ = selfOf(this);
    c->node_ = node;
    byNode_[node.get()] = c;
    return c;
}

std::shared_ptr<VBControl> VBForm::formControl() { return controlOf(root_); }

// All controls in pre-order; the form's own control is not included.
std::vector<std::shared_ptr<VBControl>> VBForm::controls() {
    std::vector<std::shared_ptr<FormNode>> nodes;
    collect(root_, nodes);
    std::vector<std::shared_ptr<VBControl>> out;
    for (const auto& n : nodes) out.push_back(controlOf(n));
    return out;
}

// Menus are left out. Controls with a written TabIndex are sorted by it, ties keeping designer
// order, and the rest are appended only when `untabbed` is true.
std::vector<std::shared_ptr<VBControl>> VBForm::tabOrder(bool untabbed) {
    std::vector<std::shared_ptr<VBControl>> tabbed, rest;
    for (const auto& c : controls()) {
        if (c->ClassName() == "Menu") continue;
        (writtenProperty(*c->node(), "TabIndex") ? tabbed : rest).push_back(c);
    }
    std::stable_sort(tabbed.begin(), tabbed.end(),
                     [](const auto& a, const auto& b) { return a->number("TabIndex") < b->number("TabIndex"); });
    if (untabbed) tabbed.insert(tabbed.end(), rest.begin(), rest.end());
    return tabbed;
}

// Returns the first match in designer order, without regard to case; array members share a name,
// so others may follow.
std::shared_ptr<VBControl> VBForm::findByName(const std::string& name) {
    for (const auto& c : controls())
        if (vbrt::equalsNoCase(c->name(), name)) return c;
    return nullptr;
}

// nullptr for the root and for a node not in the tree.
FormNode* VBForm::parentOf(const FormNode* node) const {
    std::function<FormNode*(FormNode*)> walk = [&](FormNode* n) -> FormNode* {
        for (const auto& c : n->children) {
            if (c.get() == node) return n;
            if (FormNode* f = walk(c.get())) return f;
        }
        return nullptr;
    };
    return walk(root_.get());
}

// Entries whose control no longer exists are skipped.
std::vector<std::shared_ptr<VBControl>> VBForm::selected() const {
    std::vector<std::shared_ptr<VBControl>> out;
    for (const auto& w : selected_)
        if (auto c = w.lock()) out.push_back(c);
    return out;
}

// The form itself cannot be selected. Asking for the state a control already has does nothing, so
// ItemAdded and ItemRemoved fire only on a real change, followed by a Designer notification.
void VBForm::select(const std::shared_ptr<VBControl>& control, bool on) {
    if (!control || control->node() == root_) return;
    bool is = control->InSelection();
    if (is == on) return;
    if (on)
        selected_.push_back(control);
    else
        selected_.erase(std::remove_if(selected_.begin(), selected_.end(),
                                       [&](const std::weak_ptr<VBControl>& w) { return w.lock() == control; }),
                        selected_.end());
    auto comp = component();
    auto v = vbe();
    Args a{obj(control)};
    v->raise(EventSource::SelectedControls, comp->project().get(), this, on ? "ItemAdded" : "ItemRemoved", a);
    v->notify({Change::Designer, comp});
}

// Passing nullptr clears the selection.
void VBForm::selectOnly(const std::shared_ptr<VBControl>& control) {
    for (const auto& c : selected())
        if (c != control) select(c, false);
    if (control) select(control, true);
}

void VBForm::removeSelected() {
    auto sel = selected();
    auto comp = component();
    auto v = vbe();
    // Every control is deselected first, so its ItemRemoved selection event fires before it leaves
    // the tree.
    for (const auto& c : sel) select(c, false);
    for (const auto& c : sel) {
        FormNode* parent = parentOf(c->node().get());
        // Skipped when the control's node is no longer in the tree.
        if (!parent) continue;  // already gone with its container
        // The removed node comes first, then its descendants, and each raises ItemRemoved and
        // loses its cached VBControl. Their companion bytes are not removed.
        std::vector<std::shared_ptr<FormNode>> gone{c->node()};
        collect(c->node(), gone);
        auto& kids = parent->children;
        kids.erase(std::remove(kids.begin(), kids.end(), c->node()), kids.end());
        for (const auto& n : gone) {
            auto ctl = controlOf(n);
            Args a{obj(ctl)};
            v->raise(EventSource::Controls, comp->project().get(), this, "ItemRemoved", a);
            byNode_.erase(n.get());
        }
    }
    changed();
}

// `at` is clamped to the child count, so a large value appends. The form is marked changed before
// ItemAdded is raised for the node and each descendant in pre-order.
void VBForm::addControlNode(const std::shared_ptr<FormNode>& node, FormNode* container, std::size_t at) {
    auto& kids = container->children;
    kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(std::min(at, kids.size())), node);
    auto comp = component();
    auto v = vbe();
    std::vector<std::shared_ptr<FormNode>> added{node};
    collect(node, added);
    changed();
    for (const auto& n : added) {
        Args a{obj(controlOf(n))};
        v->raise(EventSource::Controls, comp->project().get(), this, "ItemAdded", a);
    }
}

// A clipboard without this format does nothing, while data in it that does not decode raises 5.
void VBForm::Paste() {
    auto v = vbe();
    auto bytes = v->clipboard().data(kControlsFormat);
    if (!bytes) return;
    auto text = decodeControlsPayload(*bytes);
    if (!text) automation::raise(5, "VBForm", "The clipboard does not hold controls");
    auto holder = parseFormBlock(*text);
    if (!holder) return;
    std::vector<std::shared_ptr<FormNode>> existing;
    collect(root_, existing);
    std::vector<std::shared_ptr<FormNode>> all;
    collect(holder, all);
    // A pasted name is checked only against the form's controls. On a clash its trailing digits
    // are stripped and the first free number is used, so a pasted Command1 becomes Command2 when
    // Command1 and no Command2 exist.
    for (auto& n : all) {
        if (!findByName(n->name)) continue;
        std::string base = n->name;
        while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
        for (int k = 1;; ++k)
            if (!findByName(base + std::to_string(k))) {
                n->name = base + std::to_string(k);
                break;
            }
    }
    // Pasted controls are written anew; a property whose line would then be
    // read as something else could not be saved and loaded back as shown.
    for (const auto& n : holder->children)
        if (const FormProperty* p = propertyReadOtherwise(*n))
            automation::raise(5, "VBForm",
                              "The controls cannot be pasted: their property \"" + p->name +
                                  "\" would be read back as something else in the form");
    // Called while the pasted nodes are still apart from the form, so root_->children lists only
    // the form's own controls.
    fitIntoForm(existing, holder->children, all);
    std::vector<std::shared_ptr<VBControl>> pasted;
    for (std::size_t i = 0; i < holder->children.size(); ++i) {
        const auto& node = holder->children[i];
        // Inline binary values become pieces in this form's companion before the node joins the
        // tree.
        importNode(*node, *this);
        // In front of the form's controls: a container lists its controls front to back.
        addControlNode(node, root_.get(), i);
        pasted.push_back(controlOf(node));
    }
    // The selection becomes exactly the pasted top-level controls.
    selectOnly(nullptr);
    for (const auto& c : pasted) select(c, true);
}

void VBForm::fitIntoForm(const std::vector<std::shared_ptr<FormNode>>& existing,
                         const std::vector<std::shared_ptr<FormNode>>& top,
                         const std::vector<std::shared_ptr<FormNode>>& all) {
    // lastTab is the highest TabIndex on the form, or -1 when there is none, so the first pasted
    // tabbed control gets 0.
    bool hasDefault = false, hasCancel = false;
    long lastTab = -1;
    for (const auto& n : existing) {
        hasDefault = hasDefault || isOn(*n, "Default");
        hasCancel = hasCancel || isOn(*n, "Cancel");
        if (writtenProperty(*n, "TabIndex")) lastTab = std::max(lastTab, wholeNumberOf(*n, "TabIndex"));
    }
    // A form has one default and one cancel button: those it has stay so.
    for (const auto& n : all) {
        auto& props = n->props;
        props.erase(std::remove_if(props.begin(), props.end(),
                                   [&](const FormProperty& p) {
                                       return !p.isGroup && ((hasDefault && vbrt::equalsNoCase(p.name, "Default")) ||
                                                             (hasCancel && vbrt::equalsNoCase(p.name, "Cancel")));
                                   }),
                    props.end());
    }
    // The pasted controls follow the form's in the tab order, in the order they had.
    std::vector<FormNode*> tabbed;
    for (const auto& n : all)
        if (writtenProperty(*n, "TabIndex")) tabbed.push_back(n.get());
    std::stable_sort(tabbed.begin(), tabbed.end(), [](const FormNode* a, const FormNode* b) {
        return numberOf(*a, "TabIndex") < numberOf(*b, "TabIndex");
    });
    // Pasted controls are numbered on from lastTab in their old relative order: with a form
    // maximum of 4, pasted TabIndex 0 and 2 become 5 and 6.
    for (FormNode* n : tabbed) setNumber(*n, "TabIndex", ++lastTab);
    // A control pasted where one of its class stands, as a copy on the form
    // of its original, would hide it: the pasted ones move a grid step down
    // and to the right together, as often as that takes.
    auto placed = [](const FormNode& n) { return writtenProperty(n, "Left") && writtenProperty(n, "Top"); };
    // True when a top-level pasted control and a top-level control of the form have the same
    // progId (any case) and both written Left and Top values equal.
    auto covers = [&] {
        for (const auto& p : top)
            for (const auto& e : root_->children)
                if (placed(*p) && placed(*e) && vbrt::equalsNoCase(p->progId, e->progId) &&
                    numberOf(*p, "Left") == numberOf(*e, "Left") && numberOf(*p, "Top") == numberOf(*e, "Top"))
                    return true;
        return false;
    };
    // All placed top-level controls move 120 twips right and down together, at most one more time
    // than the form has top-level controls: a copy at 120,120 over its original goes to 240,240.
    // Their children keep positions relative to their container.
    for (std::size_t moves = 0; moves <= root_->children.size() && covers(); ++moves)
        for (const auto& p : top)
            if (placed(*p)) {
                setNumber(*p, "Left", wholeNumberOf(*p, "Left") + kGridStep);
                setNumber(*p, "Top", wholeNumberOf(*p, "Top") + kGridStep);
            }
}

void VBForm::changed() {
    auto comp = component();
    // Marks the component edited before observers are notified.
    comp->designerEdited();
    if (auto v = vbe()) v->notify({Change::Designer, comp});
}

void VBForm::renamed(const std::shared_ptr<VBControl>& control, const std::string& oldName, int oldIndex) {
    changed();
    auto comp = component();
    // The ItemRenamed arguments are the control, its old name and its old index (-1 when it had
    // none).
    Args a{obj(control), Variant(oldName), Variant(int32_t(oldIndex))};
    vbe()->raise(EventSource::Controls, comp->project().get(), this, "ItemRenamed", a);
}

// An offset past the end gives nothing. The piece's size comes from frxPieceSize when the
// property's layout gives it; otherwise the piece runs to the next known offset or to the end of
// the companion bytes.
std::string VBForm::binaryValue(std::size_t offset, std::string_view property) const {
    auto comp = component();
    const std::string& frx = comp->binaryBytes();
    if (offset >= frx.size()) return {};
    if (auto size = frxPieceSize(property, binaryFrom(offset))) return frx.substr(offset, *size);
    auto next = std::upper_bound(offsets_.begin(), offsets_.end(), offset);
    std::size_t end = next == offsets_.end() ? frx.size() : std::min(*next, frx.size());
    return frx.substr(offset, end - offset);
}

// Everything from `offset` to the end, empty past the end. The view points into the component's
// bytes, so an append may invalidate it.
std::string_view VBForm::binaryFrom(std::size_t offset) const {
    const std::string& frx = component()->binaryBytes();
    return offset >= frx.size() ? std::string_view() : std::string_view(frx).substr(offset);
}

// Bytes are always appended at the end. The new offset is added and offsets_ re-sorted for
// binaryValue's upper_bound, and the companion is marked present.
std::size_t VBForm::appendBinary(const std::string& bytes) {
    auto comp = component();
    std::size_t at = comp->binaryBytes().size();
    comp->mutableBinary() += bytes;
    comp->setBinaryPresent(true);
    offsets_.push_back(at);
    std::sort(offsets_.begin(), offsets_.end());
    return at;
}

// The base is the main file's name after the last '/' without its extension, or the component's
// Name when there is no file. The extension comes from companionExtension of the main file's
// extension, with frx when it gives nothing.
std::string VBForm::companionName() const {
    auto comp = component();
    std::string main = comp->FileNames(1);
    std::string ext = VBComponent::companionExtension(
        main.substr(main.rfind('.') == std::string::npos ? main.size() : main.rfind('.') + 1));
    std::string base = main.empty()
                           ? comp->Name()
                           : main.substr(main.find_last_of('/') == std::string::npos ? 0 : main.find_last_of('/') + 1);
    if (base.find('.') != std::string::npos) base = base.substr(0, base.rfind('.'));
    return base + "." + (ext.empty() ? "frx" : ext);
}

// Every reference to another file name is repointed at `fileName` with its offset kept. The
// component is marked edited only if a value changed, and no Designer notification is sent.
void VBForm::renameCompanion(const std::string& fileName) {
    bool changedAny = false;
    std::function<void(std::vector<FormProperty>&)> fix = [&](std::vector<FormProperty>& props) {
        for (auto& p : props) {
            if (p.isGroup) {
                fix(p.items);
            } else if (auto ref = parseBinaryRef(p.value); ref && ref->file != fileName) {
                ref->file = fileName;
                p.value = formatBinaryRef(*ref);
                p.raw.clear();
                changedAny = true;
            }
        }
    };
    std::function<void(FormNode&)> walk = [&](FormNode& n) {
        fix(n.props);
        for (auto& c : n.children) walk(*c);
    };
    walk(*root_);
    if (changedAny) component()->designerEdited();
}

const ClassInfo& VBForm::classInfo() const {
    static const ClassInfo info =
        ClassBuilder<VBForm>("VBForm")
            .property("VBControls", &VBForm::VBControls)
            .property("SelectedVBControls", &VBForm::SelectedVBControls)
            .property("ContainedVBControls",
                      [](VBForm& f) {
                          // Only the form's direct children, not controls inside containers.
                          automation::VariantArray a;
                          for (const auto& child : f.formControl()->node()->children)
                              a.variants().push_back(obj(f.controlOf(child)));
                          return Variant(a);
                      })
            .property("Properties", [](VBForm& f) { return obj(f.formControl()->Properties()); })
            .method("Paste", &VBForm::Paste)
            .property("Parent", &VBForm::component)
            .property("VBE", &VBForm::vbe)
            .build();
    return info;
}

}  // namespace ide
