#include "basic/record.h"

#include "automation/error.h"
#include "basic/interp.h"
#include "basic/operators.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::Args;

namespace {

Variant copyValue(const Variant& v) {
    if (v.isObject())
        if (auto rec = std::dynamic_pointer_cast<RecordObject>(v.toObject())) return Variant(automation::ObjectPtr(rec->clone()));
    if (v.isArray()) return copyRecords(v);
    return v;
}

std::unique_ptr<automation::ClassInfo> buildInfo(const RecordType& type) {
    auto info = std::make_unique<automation::ClassInfo>();
    info->className = type.name;
    for (std::size_t i = 0; i < type.fields.size(); ++i) {
        automation::MemberInfo m;
        m.name = type.fields[i].name;
        DeclType t = type.fields[i].type;
        int fixedLength = type.fields[i].fixedLength;
        bool isRecord = t == DeclType::Record;
        m.get = [i](automation::Object& o, Args& a) {
            return automation::applyIndex(static_cast<RecordObject&>(o).fields[i], a);
        };
        auto store = [i, t, isRecord, fixedLength](automation::Object& o, Args& a, const Variant& v) {
            Variant& field = static_cast<RecordObject&>(o).fields[i];
            if (a.size() > 0) {
                if (!field.isArray()) automation::raise(9);
                field.setAt(a.get(0).toLong(), fixedLength ? fixedText(v, fixedLength)
                                               : isRecord ? copyValue(v)
                                                          : coerce(v, t == DeclType::Object ? DeclType::Variant : t));
                return;
            }
            field = fixedLength ? fixedText(v, fixedLength) : isRecord ? copyValue(v) : coerce(v, t);
        };
        m.let = store;
        m.set = store;
        info->members.push_back(std::move(m));
    }
    return info;
}

}  // namespace

Variant copyRecords(Variant array) {
    const automation::VariantArray& a = array.array();
    if (a.typedStore()) return array;  // numbers only
    bool records = false;
    for (const Variant& item : a.values()) {
        if (item.isObject() && std::dynamic_pointer_cast<RecordObject>(item.toObject())) records = true;
        if (item.isArray()) records = true;
        break;
    }
    if (!records) return array;
    automation::VariantArray copy = a;
    for (Variant& item : copy.variants()) item = copyValue(item);
    return Variant(std::move(copy));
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

std::shared_ptr<RecordObject> RecordObject::clone() const {
    auto rec = std::make_shared<RecordObject>();
    rec->info_ = info_;
    rec->type_ = type_;
    for (const Variant& v : fields) rec->fields.push_back(copyValue(v));
    return rec;
}

}  // namespace basic
