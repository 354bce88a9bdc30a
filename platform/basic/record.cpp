#include "basic/record.h"

#include "automation/error.h"
#include "basic/interp.h"
#include "basic/operators.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::Args;

namespace {

// Whether copying `v` as a value must copy more than `v` itself: a record,
// or an array holding one at any depth.
bool needsCopy(const Variant& v) {
    const Variant::Storage& s = v.storage();
    if (auto a = std::get_if<std::shared_ptr<automation::VariantArray>>(&s)) return *a && (*a)->holdsValueObjects();
    if (auto o = std::get_if<automation::ObjectPtr>(&s)) return *o && (*o)->copiedAsValue();
    return false;
}

// Gives every record in `v`, and every array holding one, a copy of its
// own; arrays without records stay shared, each copied when first written.
// What `v` alone holds is its own already and is kept, and an array a
// copy made its own before is not walked again: a nest built a level at a
// time (a = Array(a)) costs each time its new level, not all the levels.
// `replaced`: an array the value replaces, which counts as held by it alone.
// Worked through a list rather than by recursion: a nest of arrays and
// records may be deeper than the stack.
void copyNested(Variant& v, const automation::VariantArray* replaced = nullptr) {
    std::vector<Variant*> pending{&v};
    std::vector<const automation::VariantArray*> owned;  // each its own once all is done
    while (!pending.empty()) {
        Variant& slot = *pending.back();
        pending.pop_back();
        std::vector<Variant>* items = nullptr;
        if (auto held = std::get_if<std::shared_ptr<automation::VariantArray>>(&slot.storage())) {
            std::shared_ptr<automation::VariantArray>& array = *held;
            const bool alone = array.use_count() == 1 || (array.get() == replaced && array.use_count() == 2);
            if (alone && array->ownsValueObjects()) continue;
            if (!alone) array = std::make_shared<automation::VariantArray>(*array);
            items = &array->variants();
            owned.push_back(array.get());
        } else if (auto object = std::get_if<automation::ObjectPtr>(&slot.storage())) {
            auto* record = dynamic_cast<RecordObject*>(object->get());
            if (!record) continue;
            if (object->use_count() == 1) {
                items = &record->fields;
            } else {
                std::shared_ptr<RecordObject> copy = record->copyFields();
                items = &copy->fields;
                slot = Variant(automation::ObjectPtr(std::move(copy)));
            }
        } else {
            continue;
        }
        for (Variant& item : *items)
            if (needsCopy(item)) pending.push_back(&item);
        attendWork(items->size());
    }
    for (const automation::VariantArray* array : owned) array->markOwned();
}

Variant copyValue(const Variant& v) {
    Variant copy = v;
    if (needsCopy(copy)) copyNested(copy);
    return copy;
}

std::unique_ptr<automation::ClassInfo> buildInfo(const RecordType& type) {
    auto info = std::make_unique<automation::ClassInfo>();
    info->className = type.name;
    for (std::size_t i = 0; i < type.fields.size(); ++i) {
        automation::MemberInfo m;
        m.name = type.fields[i].name;
        DeclType t = type.fields[i].type;
        int fixedLength = type.fields[i].fixedLength;
        // A record stored into a field, or an array holding one, is a copy
        // of its own, in a Variant field as in one of the record's Type: a
        // record cannot come to hold itself.
        bool byValue = t == DeclType::Record || t == DeclType::Variant;
        m.get = [i](automation::Object& o, Args& a) {
            return automation::applyIndex(static_cast<RecordObject&>(o).fields[i], a);
        };
        auto store = [i, t, byValue, fixedLength](automation::Object& o, Args& a, const Variant& v) {
            Variant& field = static_cast<RecordObject&>(o).fields[i];
            if (a.size() > 0) {
                if (!field.isArray()) automation::raise(9);
                field.setAt(a.get(0).toLong(), fixedLength ? fixedText(v, fixedLength)
                                               : byValue   ? copyValue(v)
                                                           : coerce(v, t == DeclType::Object ? DeclType::Variant : t));
                return;
            }
            field = fixedLength ? fixedText(v, fixedLength) : byValue ? copyValue(v) : coerce(v, t);
        };
        m.let = store;
        m.set = store;
        info->members.push_back(std::move(m));
    }
    return info;
}

struct Layout {
    std::size_t size, align;
};

Layout recordLayout(const RecordObject& rec);

// `item`: the layout of one item of the array `d` declares.
Layout layoutOf(const VarDecl& d, const Variant& value, bool item = false) {
    if (d.isArray && !item) {
        // A dynamic array is a reference; a fixed one holds its items.
        if (d.bounds.empty() || !value.isArray()) return {4, 4};
        const automation::VariantArray& a = value.array();
        Layout one = layoutOf(d, a.size() ? a.get(0) : Variant(), true);
        return {one.size * a.size(), one.align};
    }
    switch (d.type) {
    case DeclType::Byte: return {1, 1};
    case DeclType::Integer:
    case DeclType::Boolean: return {2, 2};
    case DeclType::Long:
    case DeclType::Single: return {4, 4};
    case DeclType::Double:
    case DeclType::Date:
    case DeclType::Currency: return {8, 4};
    case DeclType::String:
        if (d.fixedLength) return {2 * static_cast<std::size_t>(d.fixedLength), 2};
        return {4, 4};
    case DeclType::Variant: return {16, 4};
    case DeclType::Record:
        if (value.isObject())
            if (auto rec = dynamic_cast<const RecordObject*>(value.toObject().get())) return recordLayout(*rec);
        return {4, 4};
    default: return {4, 4};
    }
}

// Each field's layout is worked out once: its size and its alignment come
// from the same walk, so a nest of records costs its fields, not twice as
// much at each level.
Layout recordLayout(const RecordObject& rec) {
    std::size_t at = 0, align = 1;
    const std::vector<VarDecl>& declared = rec.type().fields;
    attendWork(declared.size());
    for (std::size_t i = 0; i < declared.size() && i < rec.fields.size(); ++i) {
        Layout l = layoutOf(declared[i], rec.fields[i]);
        at = (at + l.align - 1) / l.align * l.align + l.size;
        align = std::max(align, l.align);
    }
    return {(at + align - 1) / align * align, align};
}

}  // namespace

std::size_t RecordObject::memoryLength() const { return recordLayout(*this).size; }

Variant copyRecords(Variant array, const automation::VariantArray* replaced) {
    if (needsCopy(array)) copyNested(array, replaced);
    return array;
}

std::shared_ptr<RecordObject> RecordObject::create(Interp& interp, const RecordType& type) {
    const automation::ClassInfo* info = nullptr;
    for (const auto& ci : interp.recordClasses)
        if (vbrt::equalsNoCase(ci->className, type.name)) info = ci.get();
    if (!info) {
        interp.recordClasses.push_back(buildInfo(type));
        info = interp.recordClasses.back().get();
    }
    auto rec = std::make_shared<RecordObject>();
    rec->info_ = info;
    rec->type_ = &type;
    for (const VarDecl& f : type.fields) rec->fields.push_back(interp.initialValueOf(f));
    return rec;
}

std::shared_ptr<RecordObject> RecordObject::copyFields() const {
    auto rec = std::make_shared<RecordObject>();
    rec->info_ = info_;
    rec->type_ = type_;
    rec->fields = fields;
    return rec;
}

std::shared_ptr<RecordObject> RecordObject::clone() const {
    auto rec = copyFields();
    for (Variant& field : rec->fields)
        if (needsCopy(field)) copyNested(field);
    return rec;
}

}  // namespace basic
