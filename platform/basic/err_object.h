// Basic's Err object: the last run-time error (Number, Description, Source)
// with Raise and Clear.
#pragma once

#include "automation/object.h"

namespace basic {

class ErrObject : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;

    void set(int32_t number, std::string source, std::string description);
    void clear();
    int32_t number = 0;
    std::string source;
    std::string description;
    std::string helpFile;
    int32_t helpContext = 0;
    int32_t erl = 0;            // the numbered line of the last error
    std::string defaultSource;  // what Raise puts in Source when not given
};

}  // namespace basic
