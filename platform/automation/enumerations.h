// An object that also offers named constants (its enumerations), as the
// IDE's root offers its vbext_... values. A macro engine that is handed
// such an object may make them bare constants.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace automation {

class EnumerationSource {
public:
    virtual ~EnumerationSource() = default;
    virtual std::vector<std::pair<std::string, int32_t>> enumerations() const = 0;
};

}  // namespace automation
