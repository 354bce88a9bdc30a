// ksCodeLine: one line of a ksCodeLines text, or after formatting one
// statement (its physical lines joined by CR LF). Plain stored values.
#pragma once

#include <cstdint>
#include <string>

#include "automation/object.h"

namespace ksformatter {

class ksCodeLine : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;

    bool HasRightSidecomment = false;
    int16_t Indent = 0;
    std::string LineType;
    bool Selected = false;
    std::string Text;
    int32_t LineNumber = 0;
};

using ksCodeLinePtr = std::shared_ptr<ksCodeLine>;

}  // namespace ksformatter
