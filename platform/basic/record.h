// Values of a Type ... End Type: an object whose members are the fields, in
// declared order, copied whenever Basic copies a value.
#pragma once

#include <memory>
#include <vector>

#include "automation/object.h"
#include "basic/ast.h"

namespace basic {

class Interp;

class RecordObject : public automation::Object {
public:
    static std::shared_ptr<RecordObject> create(Interp& interp, const RecordType& type);
    const automation::ClassInfo& classInfo() const override { return *info_; }
    std::shared_ptr<RecordObject> clone() const;
    const RecordType& type() const { return *type_; }

    std::vector<Variant> fields;

private:
    const automation::ClassInfo* info_ = nullptr;
    const RecordType* type_ = nullptr;
};

}  // namespace basic
