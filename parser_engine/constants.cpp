/*
 * Stores constants under their trimmed, upper-cased name; try_emplace keeps the first value given
 * for a name. A lookup miss falls back to the value stored under "NOT FOUND", and to
 * kNotFoundValue itself when no such entry exists.
 */
#include "parser_engine/constants.h"

#include "parser_engine/names.h"
#include "vbrt/text.h"

namespace ksvb5p {

void ConstantsTable::AddConstant(std::string_view name, std::string_view value) {
    values_.try_emplace(UpperKey(vbrt::trimWhiteSpace(name)), std::string(vbrt::trimWhiteSpace(value)));
}

const std::string& ConstantsTable::LookupConstant(std::string_view name) const {
    // The variable is static so that the returned reference outlives the call.
    static const std::string notFound(kNotFoundValue);
    auto it = values_.find(UpperKey(vbrt::trimWhiteSpace(name)));
    if (it != values_.end()) return it->second;
    auto fallback = values_.find("NOT FOUND");
    return fallback != values_.end() ? fallback->second : notFound;
}

void ConstantsTable::AddBuiltIns() {
    AddConstant("True", "1");
    AddConstant("False", "0");
    AddConstant("Not Found", kNotFoundValue);
}

bool ConstantsTable::IsDefined(std::string_view name) const {
    return values_.count(UpperKey(vbrt::trimWhiteSpace(name))) != 0;
}

}  // namespace ksvb5p
