// IniDocument: a "[section]" / "key=value" text file held line by line, so
// that a change rewrites only the line it concerns and every other line,
// comment, blank or unreadable line stays byte for byte with its own line
// end. Section and key names are compared without regard to letter case; the
// first section and the first key of a name count.
//
// Two styles share the layout:
// - PrivateProfile reads values the way Windows profile calls do (blanks
//   around names and values dropped, one pair of enclosing quotes removed)
//   and writes them as given.
// - Settings quotes a name or value that would not survive the plain form
//   (line breaks, control characters, blanks at either end, a leading quote,
//   "=" in a key, "]" in a section name) and reads that form back, so any
//   text round-trips.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace profile {

class IniDocument {
public:
    enum class Style { PrivateProfile, Settings };

    // `newLineEnd` is used for added lines when the text has no line end yet.
    IniDocument(Style style, std::string_view text, std::string newLineEnd);

    std::string text() const;

    bool hasSection(std::string_view section) const;
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // The pairs of a section in file order, each key once.
    std::vector<std::pair<std::string, std::string>> entries(std::string_view section) const;

    // Replaces the value of an existing key in its line (the key keeps its
    // stored spelling), or adds the key at the end of its section, or adds
    // the section at the end of the text.
    void setValue(std::string_view section, std::string_view key, std::string_view value);
    bool removeKey(std::string_view section, std::string_view key);
    // Removes the section header and every line up to the next section.
    bool removeSection(std::string_view section);

private:
    struct Line {
        enum Kind { Other, Section, Entry } kind = Other;
        std::string text;     // without its line end
        std::string end;      // "\r\n", "\n", "\r" or "" on a last line without one
        std::string name;     // section name or key, decoded
        std::string value;    // decoded
        std::string keyText;  // the key as written, reused when the value changes
    };

    Line parseLine(std::string text, std::string end) const;
    std::string entryText(std::string_view keyText, std::string_view value) const;
    std::string sectionText(std::string_view section) const;
    // Index of the first header of `section`, or npos.
    std::size_t findSection(std::string_view section) const;
    // One past the last line of the section whose header is at `header`.
    std::size_t sectionEnd(std::size_t header) const;
    std::size_t findKey(std::size_t header, std::string_view key) const;

    Style style_;
    std::vector<Line> lines_;
    std::string newLineEnd_;
};

}  // namespace profile
