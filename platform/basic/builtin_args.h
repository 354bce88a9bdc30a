// Small helpers the run-time library's files share for reading arguments.
#pragma once

#include <string>

#include "automation/error.h"
#include "basic/interp.h"

namespace basic {

inline std::string textArg(BuiltinArgs& a, int i) { return a.get(i).toString(); }
inline int32_t longArg(BuiltinArgs& a, int i) { return a.get(i).toLong(); }
inline double doubleArg(BuiltinArgs& a, int i) { return a.get(i).toDouble(); }
inline int32_t optLong(BuiltinArgs& a, int i, int32_t fallback) { return a.has(i) ? a.get(i).toLong() : fallback; }
inline std::string optText(BuiltinArgs& a, int i, std::string fallback) {
    return a.has(i) ? a.get(i).toString() : std::move(fallback);
}
inline bool anyNull(BuiltinArgs& a, int i) { return a.has(i) && a.get(i).isNull(); }
// A function of Basic this engine has no means for: a run-time error that names it.
[[noreturn]] inline void unsupported(const char* what) {
    automation::raise(445, "", std::string("'") + what + "' is not supported by this macro engine");
}

#define KS_TABLE(fnName, array) \
    BuiltinTable fnName() { return {array, sizeof(array) / sizeof(array[0])}; }

}  // namespace basic
