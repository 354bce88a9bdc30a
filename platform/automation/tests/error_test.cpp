#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "automation/error.h"

namespace {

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
    for (const auto& c : cases) EXPECT_EQ(automation::standardDescription(c.number), c.text) << c.number;
}

TEST(ErrorText, RaiseCarriesNumberSourceAndDescription) {
    try {
        automation::raise(53, "ksParser");
        FAIL() << "no error raised";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.source(), "ksParser");
        EXPECT_EQ(e.description(), "File not found");
        EXPECT_STREQ(e.what(), "File not found");
    }
    try {
        automation::raise(automation::kObjectErrorBase + 1, "ksParser", "Project not loaded");
        FAIL() << "no error raised";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), static_cast<int32_t>(0x80040001));
        EXPECT_EQ(e.description(), "Project not loaded");
    }
}

}  // namespace

namespace {

struct LibraryFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

TEST(IgnoringErrors, RunTimeErrorsAreIgnoredAndTheStepSaysSo) {
    const struct {
        const char* name;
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
        EXPECT_ANY_THROW(automation::ignoringErrors(c.step));
        EXPECT_ANY_THROW(automation::ignoringErrors<std::range_error>(c.step));
    }
    EXPECT_THROW(automation::ignoringErrors([] { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_THROW(automation::ignoringErrors([] { throw 42; }), int);
}

}  // namespace
