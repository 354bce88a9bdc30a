// The file-system boundary. Suite text (Basic strings, the object model, the
// parse data, tool sets, templates, and every path held in a std::string) is
// Windows-1252; the names this system gives its files are UTF-8. A name
// crosses between the two only here: a `NativePath` holds the system's own
// bytes and is made from suite text by `nativePath`, or from bytes that are
// already the system's (arguments, the environment, folder entries) by
// `NativePath::fromNative`; `suiteText` gives the suite's name back. So a
// macro that makes "Café.cdt" makes a file `ls` shows as Café.cdt, and
// reading the folder back gives "Café.cdt" again. Characters with no
// Windows-1252 byte come back as "?", as on Windows; a name that is no UTF-8
// (an old file named with raw Windows-1252 bytes) reads as those bytes.
// File contents are never converted: stored files keep their bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vbfs {

class NativePath {
public:
    NativePath() = default;
    // Bytes that already name a file on this system.
    static NativePath fromNative(std::string bytes) { return NativePath(std::move(bytes)); }

    const std::string& native() const { return bytes_; }
    const char* c_str() const { return bytes_.c_str(); }
    bool empty() const { return bytes_.empty(); }
    std::filesystem::path fsPath() const { return std::filesystem::path(bytes_); }

    friend bool operator==(const NativePath&, const NativePath&) = default;

private:
    explicit NativePath(std::string bytes) : bytes_(std::move(bytes)) {}
    std::string bytes_;
};

// Suite text to the system's name, and back.
NativePath nativePath(std::string_view suiteText);
std::string suiteText(const NativePath& path);
std::string suiteText(const std::filesystem::path& path);
// The system's own bytes (an argument, a variable of the environment) as
// suite text.
std::string suiteTextFromNative(std::string_view bytes);

}  // namespace vbfs
