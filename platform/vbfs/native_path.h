// The file-system boundary. Suite text (Basic strings, the object model, the
// parse data, tool sets, templates, and every path held in a std::string) is
// Windows-1252; the names this system gives its files are bytes, UTF-8 in
// any script. A name crosses between the two only here, and loses nothing
// either way:
// - a character Windows-1252 has is its one byte in suite text: a macro's
//   "Caf\xE9.cdt" is the file `ls` shows as Café.cdt, and reading the folder
//   gives "Caf\xE9.cdt" again;
// - a character Windows-1252 lacks (Cyrillic, Greek, Chinese, an emoji) is
//   carried in suite text as its own UTF-8 bytes, and those bytes are the
//   name again on the way back: "Проект" is "\xD0\x9F\xD1\x80..." in a
//   macro, six characters on disk;
// - a byte of a name that is no UTF-8 at all (an old file named in raw
//   Windows-1252) is carried as three bytes, 0xED 0xB2|0xB3 0x80..0xBF,
//   the UTF-8 form of the code point U+DC00 plus the byte (a lone surrogate,
//   which no UTF-8 text holds), and is that one byte again on the way back.
// So every name the system gives comes back unchanged. Reading suite text as
// a name, a carried byte and a well-formed UTF-8 sequence of a character
// Windows-1252 lacks are taken as they are, every other byte as its
// Windows-1252 character. A Windows-1252 text that happens to spell such a
// sequence ("\xD0\x9F", "Ð" then "Ÿ") is read as that sequence, which no
// real name spells; a name on disk made of such characters is carried byte
// by byte instead, so that it too comes back unchanged.
//
// A `NativePath` holds the system's own bytes: made from suite text by
// `nativePath`, or from bytes that are already the system's (arguments, the
// environment, folder entries) by `NativePath::fromNative`; `suiteText`
// gives the suite's name back. Qt takes and gives names through `qtName`
// and `suiteTextFromQt` (a dialog's folder and answer, a path shown in a
// widget): its characters, and for a byte that is no UTF-8 the lone
// surrogate U+DC00 plus the byte, which a widget keeps (Qt's own file access
// cannot open such a name; the suite's can).
// File contents are never converted: stored files keep their bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class QString;

namespace vbfs {

class NativePath {
public:
    NativePath() = default;
    // Bytes that already name a file on this system.
    static NativePath fromNative(std::string bytes) { return NativePath(std::move(bytes)); }
    static NativePath fromNative(const std::filesystem::path& path) { return NativePath(path.native()); }

    const std::string& native() const { return bytes_; }
    const char* c_str() const { return bytes_.c_str(); }
    bool empty() const { return bytes_.empty(); }
    std::filesystem::path fsPath() const { return std::filesystem::path(bytes_); }

    // The entry `suiteName` (suite text, a name or a relative path) in this
    // folder.
    NativePath operator/(std::string_view suiteName) const;
    // The folder part ("" for a bare name, "/" for an entry of the root).
    NativePath parent() const;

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
// A program's arguments from `first` on, joined by blanks, as suite text:
// the one line a program that takes its argument whole reads (a path with
// blanks may arrive unquoted, in several arguments).
std::string suiteTextOfArguments(int argc, const char* const* argv, int first = 1);

// Whether two names (suite text) are one without regard to letter case, as
// Windows matches them: a letter of Windows-1252 against its other case, a
// carried character or byte only against itself.
bool sameNameWithoutCase(std::string_view a, std::string_view b);

// A name as Qt shows and takes it (native_path_qt.cpp, so that a program
// without Qt can use the rest).
QString qtName(std::string_view suiteText);
QString qtName(const NativePath& path);
std::string suiteTextFromQt(const QString& name);
NativePath nativePathFromQt(const QString& name);

}  // namespace vbfs
