/*
 * Checks the automation error layer: the standard text for each error number, and raise() building
 * an Error that carries a number, a source and a description. It also checks that ignoringErrors()
 * swallows run-time errors and the exception types named as its template arguments, while
 * everything else goes on to the caller. Swallowed errors are reported in two ways, through a hook
 * and through an environment variable. The hook is shared state set by setIgnoredErrorHook and
 * removed by clearIgnoredErrorHook, so HeardErrors installs it for one scope and reads what it
 * heard with take().
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "automation/error.h"

namespace {

// Numbers with no text of their own fall back to the generic application-defined text, whether
// small (1), large (1000) or offset from kObjectErrorBase, as the last three cases check.
TEST(ErrorText, StandardDescriptionsAreBasicsOwn) {
    struct Case {
        int32_t number;
        const char* text;
    };
    const Case cases[] = {
        {3, "Return without GoSub"},
        {5, "Invalid procedure call or argument"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {9, "Subscript out of range"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {57, "Device I/O error"},
        {61, "Disk full"},
        {70, "Permission denied"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {91, "Object variable or With block variable not set"},
        {94, "Invalid use of Null"},
        {381, "Invalid property array index"},
        {424, "Object required"},
        {429, "ActiveX component can't create object"},
        {438, "Object doesn't support this property or method"},
        {440, "Automation error"},
        {445, "Object doesn't support this action"},
        {448, "Named argument not found"},
        {449, "Argument not optional"},
        {450, "Wrong number of arguments or invalid property assignment"},
        {457, "This key is already associated with an element of this collection"},
        {1, "Application-defined or object-defined error"},
        {1000, "Application-defined or object-defined error"},
        {automation::kObjectErrorBase + 513, "Application-defined or object-defined error"},
    };
    // The streamed number labels a failing case, since the table rows carry no name.
    for (const auto& c : cases) EXPECT_EQ(automation::standardDescription(c.number), c.text) << c.number;
}

TEST(ErrorText, RaiseCarriesNumberSourceAndDescription) {
    try {
        // With no description given, the Error takes the standard text for 53, and what() returns
        // the same text as description().
        automation::raise(53, "ksParser");
        // raise is expected to throw; this line only runs if it returns.
        FAIL() << "no error raised";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.source(), "ksParser");
        EXPECT_EQ(e.description(), "File not found");
        EXPECT_STREQ(e.what(), "File not found");
    }
    try {
        // A description passed to raise replaces the standard text, and the number is read back as
        // the int32_t whose bits are 0x80040001, a negative value.
        automation::raise(automation::kObjectErrorBase + 1, "ksParser", "Project not loaded");
        FAIL() << "no error raised";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), static_cast<int32_t>(0x80040001));
        EXPECT_EQ(e.description(), "Project not loaded");
    }
}

}  // namespace

namespace {

// A runtime_error type that ignoringErrors lets through unless it is named as a template argument,
// as the cases below show.
struct LibraryFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(IgnoringErrors, RunTimeErrorsAreIgnoredAndTheStepSaysSo) {
    const struct {
        const char* name;
        // Each case picks its own ignoringErrors instantiation, because the known exception types
        // are template arguments and cannot be chosen at run time.
        std::function<bool(const std::function<void()>&)> ignoring;
        std::function<void()> step;
        bool completed;
    } cases[] = {
        {"nothing raised", [](auto& s) { return automation::ignoringErrors(s); }, [] {}, true},
        {"a Basic error", [](auto& s) { return automation::ignoringErrors(s); },
         [] { automation::raise(5, "Caf\xE9"); }, false},
        {"a library failure the step is known to throw",
         [](auto& s) { return automation::ignoringErrors<LibraryFailure>(s); },
         [] { throw LibraryFailure("caf\xE9 not found"); }, false},
        {"one of two known library failures",
         [](auto& s) { return automation::ignoringErrors<std::range_error, LibraryFailure>(s); },
         [] { throw LibraryFailure("disk full"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // after is set only if the step returns. It shows that a swallowed error stops the step at
        // the throw and makes ignoringErrors return false, while a step that ends normally makes
        // it return true.
        bool after = false;
        EXPECT_EQ(c.ignoring([&] {
            c.step();
            after = true;
        }),
                  c.completed);
        EXPECT_EQ(after, c.completed);
    }
}

// Faults of the program (a std::logic_error), a library failure nobody said
// the step throws, running out of memory and what is no exception at all go
// on to the caller.
TEST(IgnoringErrors, FaultsAndUnknownFailuresGoOn) {
    const struct {
        const char* name;
        std::function<void()> step;
    } cases[] = {
        {"out of range", [] { (void)std::string("caf\xE9").at(9); }},
        {"bad argument", [] { (void)std::stoi("caf\xE9"); }},
        {"a logic error", [] { throw std::logic_error("no range for caf\xE9"); }},
        {"an unnamed library failure", [] { throw LibraryFailure("caf\xE9 not found"); }},
        {"out of memory", [] { throw std::bad_alloc(); }},
        {"no exception", [] { throw 42; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each step is tried with no known types and with std::range_error named. Naming one type
        // lets nothing else through: not std::out_of_range from at(), std::invalid_argument from
        // stoi, or an unnamed runtime_error.
        EXPECT_ANY_THROW(automation::ignoringErrors(c.step));
        EXPECT_ANY_THROW(automation::ignoringErrors<std::range_error>(c.step));
    }
    // These check that the exception keeps its type on the way out, so a caller can still catch
    // std::bad_alloc or an int.
    EXPECT_THROW(automation::ignoringErrors([] { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_THROW(automation::ignoringErrors([] { throw 42; }), int);
}

}  // namespace

namespace {

// Named as the known library type in the trace tests; its what() text is what the hook reports.
struct LibraryError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Keeps what the hook hears while a test runs.
class HeardErrors {
public:
    // The hook captures this, which is why copying is deleted: a copy would leave the hook filling
    // the original's list. The destructor clears the hook, so it never outlives the object.
    HeardErrors() {
        automation::setIgnoredErrorHook([this](const automation::IgnoredError& e) { heard_.push_back(e); });
    }
    ~HeardErrors() { automation::clearIgnoredErrorHook(); }
    HeardErrors(const HeardErrors&) = delete;
    HeardErrors& operator=(const HeardErrors&) = delete;
    // Returns everything heard so far and leaves the list empty, so a later take sees only newer
    // reports.
    std::vector<automation::IgnoredError> take() { return std::exchange(heard_, {}); }

private:
    std::vector<automation::IgnoredError> heard_;
};

TEST(IgnoredErrorTrace, TheHookHearsTheFileAndLineOfTheCall) {
    HeardErrors hook;
    // Each line value is taken on the line just above its ignoringErrors call, so the expected
    // line is line + 1. Moving either call away from the line below its capture breaks the check.
    const uint_least32_t line = __LINE__;
    automation::ignoringErrors([] { automation::raise(53, "Caf\xE9"); });
    const uint_least32_t lineKnown = __LINE__;
    automation::ignoringErrors<LibraryError>([] { throw LibraryError("Caf\xE9 not found"); });

    const auto heard = hook.take();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].file, __FILE__);
    EXPECT_EQ(heard[0].line, line + 1);
    EXPECT_EQ(heard[1].file, __FILE__);
    EXPECT_EQ(heard[1].line, lineKnown + 1);
}

TEST(IgnoredErrorTrace, TheHookHearsTheNumberAndTextOfWhatWasSwallowed) {
    const struct {
        const char* name;
        std::function<void()> ignoring;
        // Expected reports as number and text, in the order the hook hears them. A library error
        // has number 0 and its what() text.
        std::vector<std::pair<int32_t, std::string>> heard;
    } cases[] = {
        {"a Basic error with its standard text",
         [] { automation::ignoringErrors([] { automation::raise(53, "Caf\xE9"); }); },
         {{53, "File not found"}}},
        {"a class's own error and text",
         [] {
             automation::ignoringErrors(
                 [] { automation::raise(automation::kObjectErrorBase + 1, "ksParser", "Caf\xE9 not loaded"); });
         },
         {{automation::kObjectErrorBase + 1, "Caf\xE9 not loaded"}}},
        {"a known library error, which has no number",
         [] {
             automation::ignoringErrors<LibraryError>([] {
                 throw LibraryError(
                     "\xCA"
                     "t\xE9 not found");
             });
         },
         {{0,
           "\xCA"
           "t\xE9 not found"}}},
        {"the second of two known library errors",
         [] { automation::ignoringErrors<std::range_error, LibraryError>([] { throw LibraryError("disk full"); }); },
         {{0, "disk full"}}},
        {"a Basic error where library errors are known too",
         [] { automation::ignoringErrors<LibraryError>([] { automation::raise(5); }); },
         {{5, "Invalid procedure call or argument"}}},
        {"one per step",
         [] {
             // Two separate ignoringErrors calls give two reports, one per call, in call order.
             for (int32_t n : {6, 9}) automation::ignoringErrors([n] { automation::raise(n); });
         },
         {{6, "Overflow"}, {9, "Subscript out of range"}}},
        {"a step that ends well", [] { automation::ignoringErrors([] {}); }, {}},
        {"a fault that goes on to the caller",
         [] {
             // The logic_error passes through ignoringErrors and is caught here, so the hook must
             // hear nothing.
             try {
                 automation::ignoringErrors([] { throw std::logic_error("caf\xE9"); });
             } catch (const std::logic_error&) {
             }
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh hook for each case, so reports from one case cannot show up in the next.
        HeardErrors hook;
        c.ignoring();
        std::vector<std::pair<int32_t, std::string>> heard;
        for (const auto& e : hook.take()) heard.emplace_back(e.number, e.text);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST(IgnoredErrorTrace, AClearedHookHearsNoMore) {
    int calls = 0;
    automation::setIgnoredErrorHook([&](const automation::IgnoredError&) { ++calls; });
    automation::ignoringErrors([] { automation::raise(5); });
    // After clearing, errors are still swallowed but no longer reported, so calls stays at 1.
    automation::clearIgnoredErrorHook();
    automation::ignoringErrors([] { automation::raise(5); });
    EXPECT_EQ(calls, 1);
}

// The variable is read by the program that swallows the error: each case
// runs in a child process of its own.
TEST(IgnoredErrorTraceDeathTest, TheVariableWritesEachSwallowedErrorOnStandardError) {
    // The threadsafe style runs each child by starting the test program anew, rather than forking
    // the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* value;  // nullptr: not set
        const char* written;
    } cases[] = {
        // The error's text reaches a UTF-8 terminal as UTF-8.
        {"1",
         "^[^\n]*error_test\\.cpp:[0-9]+: error 53: File not found\n"
         "[^\n]*error_test\\.cpp:[0-9]+: error 0: Caf\xC3\xA9 not found\n$"},
        {"yes", "error 53: File not found\n"},
        {nullptr, "^$"},
        {"", "^$"},
        {"0", "^$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(not set)");
        // In the child, LC_ALL is set before the trace variable, then one Basic error and one
        // library error are swallowed. stderr is flushed before _Exit, which skips static
        // destructors and atexit handlers. "1" must write both lines with file and line, "yes"
        // must at least contain the Basic line, and unset, empty or "0" must write nothing.
        EXPECT_EXIT(
            {
                ::setenv("LC_ALL", "C.UTF-8", 1);
                if (c.value)
                    ::setenv(automation::kTraceIgnoredErrorsVariable, c.value, 1);
                else
                    ::unsetenv(automation::kTraceIgnoredErrorsVariable);
                automation::ignoringErrors([] { automation::raise(53); });
                automation::ignoringErrors<LibraryError>([] { throw LibraryError("Caf\xE9 not found"); });
                std::fflush(stderr);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), c.written);
    }
}

}  // namespace
