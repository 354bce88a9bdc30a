// ksAwk: the record splitter macros use to take a line of text apart. It
// holds one record and a separator (one string matched as a whole, "=" to
// start with) and hands out the non-empty pieces between separators as
// fields 1..NF; field 0 is the whole record. Creatable as
// "VBHalvornex5.ksAwk" once registerMacroClasses() has run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "automation/object.h"

class ksAwk : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;

    // Index 0: the record; 1..NF: that field; anything else: "".
    std::string f(int32_t index) const;
    const std::string& FS() const { return separator_; }
    // An empty separator is ignored; any other splits the record again.
    void setFS(const std::string& separator);
    const std::string& L() const { return record_; }
    void setL(const std::string& record);
    int32_t NF() const { return static_cast<int32_t>(fields_.size()); }
    const std::string& Text() const { return record_; }
    void setText(const std::string& record) { setL(record); }

private:
    void split();

    std::string record_;
    std::string separator_ = "=";
    std::vector<std::string> fields_;
};

using ksAwkPtr = std::shared_ptr<ksAwk>;

// Non-empty pieces of `text` between occurrences of `separator` (not empty).
std::vector<std::string> splitFields(const std::string& text, const std::string& separator);
