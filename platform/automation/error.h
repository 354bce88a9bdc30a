// Run-time errors as Basic raises them: a number, a source and a
// description. Library calls report failure by throwing automation::Error;
// callers that show errors catch it at their boundary.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <string>

#include "vbrt/basic_error.h"

namespace automation {

// Automation errors raised by a class of the suite carry this base plus the
// class's own number (vbObjectError).
inline constexpr int32_t kObjectErrorBase = static_cast<int32_t>(0x80040000);

// The one run-time error class: raised alike by the Basic helpers of
// platform/vbrt and by every library above.
using Error = vbrt::Error;

// Basic's own text for a run-time error number ("Invalid procedure call or
// argument" for 5, "Overflow" for 6, "Subscript out of range" for 9, "Type
// mismatch" for 13, "Object variable or With block variable not set" for 91,
// "Object doesn't support this property or method" for 438, "This key is
// already associated with an element of this collection" for 457, ...).
std::string standardDescription(int32_t number);

// Throws Error(number, source, standardDescription(number)).
[[noreturn]] void raise(int32_t number, const std::string& source = "");
// Throws Error(number, source, description).
[[noreturn]] void raise(int32_t number, const std::string& source, const std::string& description);

// "On Error Resume Next" for one step: runs the step and ignores a run-time
// error of the suite it raises (an Error), and the library errors named as
// Known that the step is known to throw for bad input or a failed operation.
// True when the step ran to its end. Anything else goes on to the caller:
// running out of memory, and a std::logic_error (out_of_range,
// invalid_argument, ...), which is a fault of the program, never an answer
// to ignore.
//   ignoringErrors([&] { collection.Remove(key); });
//   ignoringErrors<spell::Error>([&] { speller.useCustom(path); });
template <class... Known, class Step>
bool ignoringErrors(Step&& step) {
    if constexpr (sizeof...(Known) == 0) {
        try {
            step();
            return true;
        } catch (const Error&) {
            return false;
        }
    } else {
        return [&]<class First, class... Rest>(std::type_identity<First>, std::type_identity<Rest>...) {
            try {
                return ignoringErrors<Rest...>(step);
            } catch (const First&) {
                return false;
            }
        }(std::type_identity<Known>{}...);
    }
}

}  // namespace automation
