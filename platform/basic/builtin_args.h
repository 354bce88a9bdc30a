// Small helpers the run-time library's files share for reading arguments.
#pragma once

#include <string>
#include <string_view>

#include "automation/error.h"
#include "basic/dates.h"
#include "basic/interp.h"

namespace basic {

inline std::string textArg(BuiltinArgs& a, int i) { return a.get(i).toString(); }
// An argument's text read where it lies when it is a String, so that a
// built-in touches only the part it returns or searches; any other value
// is converted, as textArg converts it.
class TextArg {
public:
    TextArg(BuiltinArgs& a, int i) : TextArg(a.get(i)) {}
    explicit TextArg(const Variant& v) {
        if (auto s = std::get_if<std::string>(&v.storage())) {
            view_ = *s;
        } else {
            own_ = v.toString();
            view_ = own_;
        }
    }
    TextArg(const TextArg&) = delete;
    TextArg& operator=(const TextArg&) = delete;
    std::string_view view() const { return view_; }
    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }
    char operator[](std::size_t i) const { return view_[i]; }

private:
    std::string own_;
    std::string_view view_;
};
inline int32_t longArg(BuiltinArgs& a, int i) { return a.get(i).toLong(); }
inline double doubleArg(BuiltinArgs& a, int i) { return a.get(i).toDouble(); }
inline int32_t optLong(BuiltinArgs& a, int i, int32_t fallback) { return a.has(i) ? a.get(i).toLong() : fallback; }
inline std::string optText(BuiltinArgs& a, int i, std::string fallback) {
    return a.has(i) ? a.get(i).toString() : std::move(fallback);
}
inline bool anyNull(BuiltinArgs& a, int i) { return a.has(i) && a.get(i).isNull(); }
// The firstdayofweek and firstweekofyear arguments at `i` and `i + 1`: 0 or
// none is Sunday and the week of 1 January; error 5 outside 0 to 7 and 0 to 3.
inline WeekStart weekStartArgs(BuiltinArgs& a, int i) {
    WeekStart weeks{optLong(a, i, 1), optLong(a, i + 1, 1)};
    if (weeks.firstDay < 0 || weeks.firstDay > 7 || weeks.firstWeek < 0 || weeks.firstWeek > 3) automation::raise(5);
    if (weeks.firstDay == 0) weeks.firstDay = 1;
    if (weeks.firstWeek == 0) weeks.firstWeek = 1;
    return weeks;
}
// A function of Basic this engine has no means for: a run-time error that names it.
[[noreturn]] inline void unsupported(const char* what) {
    automation::raise(445, "", std::string("'") + what + "' is not supported by this macro engine");
}

#define KS_TABLE(fnName, array) \
    BuiltinTable fnName() { return {array, sizeof(array) / sizeof(array[0])}; }

}  // namespace basic
