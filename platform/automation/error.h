// Run-time errors as Basic raises them: a number, a source and a
// description. Library calls report failure by throwing automation::Error;
// callers that show errors catch it at their boundary.
#pragma once

#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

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

// Where a call was written: as a defaulted argument, the caller's file and
// line (what std::source_location::current() gives, which the clang the
// sanitizer build uses cannot give with this standard library).
struct CallSite {
    const char* file = "";
    uint_least32_t line = 0;
    static constexpr CallSite current(const char* file = __builtin_FILE(), uint_least32_t line = __builtin_LINE()) {
        return {file, line};
    }
};

// A run-time error that ignoringErrors swallowed, and where: the file and
// line of the ignoringErrors call, the error's number (0 for a library error
// that has none) and its text (suite text, Windows-1252).
struct IgnoredError {
    std::string_view file;
    uint_least32_t line = 0;
    int32_t number = 0;
    std::string text;
};

// The hook that hears of every error ignoringErrors swallows from now on,
// in place of the one before; an empty function, or clearIgnoredErrorHook,
// removes it. For tests and diagnostics: the product installs none.
using IgnoredErrorHook = std::function<void(const IgnoredError&)>;
void setIgnoredErrorHook(IgnoredErrorHook hook);
void clearIgnoredErrorHook();

// The environment variable that, set to anything but "" or "0", has every
// swallowed error written on standard error as "file:line: error N: text".
inline constexpr const char* kTraceIgnoredErrorsVariable = "KS_TRACE_IGNORED_ERRORS";

namespace detail {

// Hands a swallowed error to the hook and, when the environment asks, to
// standard error; without either it does nothing.
void reportIgnored(const CallSite& where, int32_t number, std::string_view text);

template <class E>
void reportIgnored(const CallSite& where, const E& error) {
    int32_t number = 0;
    if constexpr (requires { static_cast<int32_t>(error.number()); }) number = static_cast<int32_t>(error.number());
    if constexpr (requires { std::string_view(error.description()); })
        reportIgnored(where, number, error.description());
    else if constexpr (requires { std::string_view(error.what()); })
        reportIgnored(where, number, error.what());
    else
        reportIgnored(where, number, {});
}

template <class... Known, class Step>
bool runIgnoring(Step& step, const CallSite& where) {
    if constexpr (sizeof...(Known) == 0) {
        try {
            step();
            return true;
        } catch (const Error& e) {
            reportIgnored(where, e);
            return false;
        }
    } else {
        return [&]<class First, class... Rest>(std::type_identity<First>, std::type_identity<Rest>...) {
            try {
                return runIgnoring<Rest...>(step, where);
            } catch (const First& e) {
                reportIgnored(where, e);
                return false;
            }
        }(std::type_identity<Known>{}...);
    }
}

}  // namespace detail

// "On Error Resume Next" for one step: runs the step and ignores a run-time
// error of the suite it raises (an Error), and the library errors named as
// Known that the step is known to throw for bad input or a failed operation.
// True when the step ran to its end. Anything else goes on to the caller:
// running out of memory, and a std::logic_error (out_of_range,
// invalid_argument, ...), which is a fault of the program, never an answer
// to ignore. An ignored error leaves a trace only where one is asked for:
// the hook above, or the environment variable.
//   ignoringErrors([&] { collection.Remove(key); });
//   ignoringErrors<spell::Error>([&] { speller.useCustom(path); });
template <class... Known, class Step>
bool ignoringErrors(Step&& step, CallSite where = CallSite::current()) {
    return detail::runIgnoring<Known...>(step, where);
}

}  // namespace automation
