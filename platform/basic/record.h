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
    RecordObject() = default;
    RecordObject(const RecordObject&) = delete;
    RecordObject& operator=(const RecordObject&) = delete;
    // The fields go down one after another, however deep the values they hold nest.
    ~RecordObject() override { automation::releaseNested(fields); }
    const automation::ClassInfo& classInfo() const override { return *info_; }
    bool copiedAsValue() const override { return true; }
    // A copy whose records and arrays of records are copies of their own.
    std::shared_ptr<RecordObject> clone() const;
    // A copy sharing the values of its fields.
    std::shared_ptr<RecordObject> copyFields() const;
    const RecordType& type() const { return *type_; }

    std::vector<Variant> fields;

    // Its size as Put writes it to a file (Len), and as it lies in memory
    // (LenB): each field at its natural alignment up to 4 bytes, text and
    // objects as references, fixed-length text in two bytes a character.
    std::size_t fileLength() const;
    std::size_t memoryLength() const;

private:
    const automation::ClassInfo* info_ = nullptr;
    const RecordType* type_ = nullptr;
};

}  // namespace basic
