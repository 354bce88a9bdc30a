// Text forms of dates as Basic prints them (numbers: formatNumber in
// variant.h). Internal to
// the automation library; Variant's coercions are the public face.
#pragma once

#include <string>

namespace automation {

// A Date serial (days since 30 Dec 1899, time as the fraction) as Basic's
// CStr prints it in the US form: "1/2/2000", "3:04:05 PM", or both; error 6
// (Overflow) for a serial no Date holds.
std::string formatDate(double serial);

}  // namespace automation
