/*
 * Maps Basic run-time error numbers to their standard text, throws Error through the two raise
 * overloads, and passes errors that ignoringErrors swallowed to an optional hook and to standard
 * error. The hook sits in a function-local static guarded by hookLock. setIgnoredErrorHook
 * replaces it under that lock, and reportIgnored copies it under the same lock before calling it.
 * Whether to trace to standard error is read from the environment at each report.
 */
#include "automation/error.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <utility>

#include "vbfs/console_text.h"

namespace automation {

namespace {

// One table entry: an error number and its fixed text, held as a pointer to a string literal.
struct StandardText {
    int32_t number;
    const char* text;
};

// Sorted by number for the binary search below.
constexpr StandardText kStandardTexts[] = {
    {3, "Return without GoSub"},
    {5, "Invalid procedure call or argument"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {9, "Subscript out of range"},
    {10, "This array is fixed or temporarily locked"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {16, "Expression too complex"},
    {17, "Can't perform requested operation"},
    {18, "User interrupt occurred"},
    {20, "Resume without error"},
    {28, "Out of stack space"},
    {35, "Sub or Function not defined"},
    {47, "Too many DLL application clients"},
    {48, "Error in loading DLL"},
    {49, "Bad DLL calling convention"},
    {51, "Internal error"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {59, "Bad record length"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {74, "Can't rename with different drive"},
    {75, "Path/File access error"},
    {76, "Path not found"},
    {91, "Object variable or With block variable not set"},
    {92, "For loop not initialized"},
    {93, "Invalid pattern string"},
    {94, "Invalid use of Null"},
    {321, "Invalid file format"},
    {322, "Can't create necessary temporary file"},
    {380, "Invalid property value"},
    {381, "Invalid property array index"},
    {382, "Set not supported at runtime"},
    {383, "Set not supported (read-only property)"},
    {385, "Need property array index"},
    {387, "Set not permitted"},
    {393, "Get not supported at runtime"},
    {394, "Get not supported (write-only property)"},
    {422, "Property not found"},
    {423, "Property or method not found"},
    {424, "Object required"},
    {425, "Invalid object use"},
    {429, "ActiveX component can't create object"},
    {430, "Class does not support Automation or does not support expected interface"},
    {432, "File name or class name not found during Automation operation"},
    {438, "Object doesn't support this property or method"},
    {440, "Automation error"},
    {443, "Automation object does not have a default value"},
    {445, "Object doesn't support this action"},
    {446, "Object doesn't support named arguments"},
    {447, "Object doesn't support current locale setting"},
    {448, "Named argument not found"},
    {449, "Argument not optional"},
    {450, "Wrong number of arguments or invalid property assignment"},
    {451, "Property let procedure not defined and property get procedure did not return an object"},
    {452, "Invalid ordinal"},
    {453, "Specified DLL function not found"},
    {457, "This key is already associated with an element of this collection"},
    {459, "Object or class does not support the set of events"},
    {460, "Invalid clipboard format"},
    {461, "Method or data member not found"},
    {462, "The remote server machine does not exist or is unavailable"},
    {463, "Class not registered on local machine"},
    {481, "Invalid picture"},
    {482, "Printer error"},
};

}  // namespace

// Zero means no error and gives empty text. Otherwise lower_bound finds the first entry whose
// number is not below the one asked for, and only an exact match returns its text. So 8, which
// falls between 7 and 9, any negative number and anything past 482 all get the generic text.
std::string standardDescription(int32_t number) {
    if (number == 0) return "";
    auto it = std::lower_bound(std::begin(kStandardTexts), std::end(kStandardTexts), number,
                               [](const StandardText& t, int32_t n) { return t.number < n; });
    if (it != std::end(kStandardTexts) && it->number == number) return it->text;
    return "Application-defined or object-defined error";
}

// For example, raise(9) throws with an empty source and the text "Subscript out of range".
void raise(int32_t number, const std::string& source) { throw Error(number, source, standardDescription(number)); }

void raise(int32_t number, const std::string& source, const std::string& description) {
    throw Error(number, source, description);
}

namespace {

// Guards every read and write of the installed hook.
std::mutex hookLock;
// A function-local static is built on first use, so it does not depend on the order in which
// globals in different files are initialised.
IgnoredErrorHook& installedHook() {
    static IgnoredErrorHook hook;
    return hook;
}

// Read at each report, so that a test or a child process may set it late;
// the reports come only where an error was thrown, which costs far more.
bool traceAsked() {
    // Any non-empty value other than exactly "0" turns tracing on, so "00" and "false" count as
    // on.
    const char* value = std::getenv(kTraceIgnoredErrorsVariable);
    return value && *value && std::string_view(value) != "0";
}

}  // namespace

// An empty function leaves no hook, which reportIgnored treats as absent.
void setIgnoredErrorHook(IgnoredErrorHook hook) {
    const std::lock_guard<std::mutex> lock(hookLock);
    installedHook() = std::move(hook);
}

void clearIgnoredErrorHook() { setIgnoredErrorHook(nullptr); }

namespace detail {

// The hook is copied under the lock and called after the lock is released. A hook that installs or
// clears a hook therefore does not deadlock, and a replacement made meanwhile does not destroy the
// function being called.
void reportIgnored(const CallSite& where, int32_t number, std::string_view text) {
    IgnoredErrorHook hook;
    {
        const std::lock_guard<std::mutex> lock(hookLock);
        hook = installedHook();
    }
    // Returns before building the IgnoredError and copying its text when nothing listens.
    if (!hook && !traceAsked()) return;
    const IgnoredError error{where.file, where.line, number, std::string(text)};
    if (hook) hook(error);
    if (traceAsked()) {
        // The file name is the system's; the error's text is suite text.
        const std::string line = std::string(error.file) + ":" + std::to_string(error.line) + ": error " +
                                 std::to_string(error.number) + ": " + vbfs::consoleText(error.text) + "\n";
        // The whole line goes out in one fwrite call, for example "src/a.cpp:12: error 5: Invalid
        // procedure call or argument".
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

}  // namespace detail

}  // namespace automation
