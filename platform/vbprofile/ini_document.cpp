/*
 * Parses INI text into one Line per line, keeping each line's exact text and line end and marking
 * it as a section header, an entry or anything else, with its name and value decoded. Lookups scan
 * the lines in order and match names without letter case, so the first occurrence of a name wins.
 * Edits rewrite, insert or erase whole Lines, and text() joins all of them back, leaving untouched
 * lines byte for byte. The Settings style quotes names and values through quoted and unquote so
 * any text round-trips; PrivateProfile strips one pair of quotes when reading and writes values
 * raw.
 */
#include "vbprofile/ini_document.h"

#include <cstdint>

#include "vbrt/text.h"
#include "vbrt/textcase.h"

namespace profile {
namespace {

constexpr std::size_t npos = std::string::npos;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// specials adds characters that matter only in a given spot. An empty text needs no quotes, since
// the plain form reads back as empty. A leading quote would otherwise be read as the quoted form,
// and control bytes include the CR and LF that would split the line.
bool needsQuotes(std::string_view s, std::string_view specials) {
    if (s.empty()) return false;
    if (isBlank(s.front()) || isBlank(s.back()) || s.front() == '"') return true;
    for (char c : s)
        if (static_cast<uint8_t>(c) < 0x20 || specials.find(c) != npos) return true;
    return false;
}

// Example: a"b becomes "a\"b", a line break becomes \n, and byte 0x01 becomes \x01; bytes from
// 0x20 up are copied unchanged.
std::string quoted(std::string_view s) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (char c : s) {
        auto u = static_cast<uint8_t>(c);
        if (c == '\\' || c == '"')
            out += {'\\', c};
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20)
            out += {'\\', 'x', hex[u >> 4], hex[u & 15]};
        else
            out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Gives -1 for anything that is not a hex digit, so callers can test the result with >= 0.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a quoted text starting at s[0] == '"'. Returns the decoded text and
// the index after the closing quote, or nullopt when there is none. An escape
// we did not write keeps its backslash, so a hand-typed "C:\Tools" survives.
std::optional<std::pair<std::string, std::size_t>> unquote(std::string_view s) {
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') return std::make_pair(out, i + 1);
        // A backslash that ends the input is kept as a plain character.
        if (c != '\\' || i + 1 == s.size()) {
            out.push_back(c);
            continue;
        }
        char e = s[i + 1];
        if (e == '\\' || e == '"')
            out.push_back(e), ++i;
        else if (e == 'r')
            out.push_back('\r'), ++i;
        else if (e == 'n')
            out.push_back('\n'), ++i;
        else if (e == 't')
            out.push_back('\t'), ++i;
        else if (e == 'x' && i + 3 < s.size() && hexDigit(s[i + 2]) >= 0 && hexDigit(s[i + 3]) >= 0) {
            // \x is decoded only when two hex digits follow; otherwise the final branch keeps the
            // backslash.
            out.push_back(static_cast<char>(hexDigit(s[i + 2]) * 16 + hexDigit(s[i + 3])));
            i += 3;
        } else {
            // Only the backslash is pushed here; the character after it is read normally on the
            // next pass, so \T stays as backslash-T.
            out.push_back(c);
        }
    }
    // No closing quote was found.
    return std::nullopt;
}

// A quoted form counts only when nothing but blanks follows it.
std::optional<std::string> unquoteWhole(std::string_view s) {
    if (s.empty() || s.front() != '"') return std::nullopt;
    auto q = unquote(s);
    // Example: "a" b has text after the closing quote, so it is not a quoted whole and the caller
    // keeps the raw text.
    if (!q || !vbrt::trimBlanks(s.substr(q->second)).empty()) return std::nullopt;
    return q->first;
}

}  // namespace

IniDocument::IniDocument(Style style, std::string_view text, std::string newLineEnd)
    : style_(style), newLineEnd_(std::move(newLineEnd)) {
    // Lines end at CR, LF or CRLF. The first end seen replaces newLineEnd_ for added lines, and a
    // final line without an end gets "". Empty text yields no lines, and text ending in a line end
    // gets no extra empty line.
    bool endSeen = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find_first_of("\r\n", start);
        if (stop == npos) {
            lines_.push_back(parseLine(std::string(text.substr(start)), ""));
            break;
        }
        // Example: "a\r\nb\rc" gives the ends "\r\n", "\r" and "".
        std::size_t endLength = (text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ? 2 : 1;
        std::string end(text.substr(stop, endLength));
        if (!endSeen) {
            newLineEnd_ = end;
            endSeen = true;
        }
        lines_.push_back(parseLine(std::string(text.substr(start, stop - start)), end));
        start = stop + endLength;
    }
}

IniDocument::Line IniDocument::parseLine(std::string text, std::string end) const {
    Line line;
    line.text = std::move(text);
    line.end = std::move(end);
    std::string_view t = vbrt::trimBlanks(line.text);
    bool settings = style_ == Style::Settings;
    // Blank lines and ';' lines stay Other; '#' starts a comment only in the Settings style.
    if (t.empty() || t.front() == ';' || (settings && t.front() == '#')) return line;

    if (t.front() == '[') {
        std::string_view inner = t.substr(1);
        // A quoted name must be followed only by blanks and "]", or the line stays Other; with no
        // closing quote, the plain reading below applies.
        if (settings && !inner.empty() && inner.front() == '"') {
            if (auto q = unquote(inner)) {
                if (vbrt::trimBlanks(inner.substr(q->second)) == "]") {
                    line.kind = Line::Section;
                    line.name = q->first;
                }
                return line;
            }
        }
        // rfind takes the last ']', so "[a]b]" names "a]b"; "[ Spaced ]" names "Spaced".
        std::size_t close = inner.rfind(']');
        if (close == npos) return line;
        line.kind = Line::Section;
        line.name = vbrt::trimBlanks(inner.substr(0, close));
        return line;
    }

    std::size_t equals = npos;
    std::optional<std::string> key;
    // A quoted key counts only when blanks and then '=' follow it; otherwise the line is split at
    // its first '='.
    if (settings && t.front() == '"') {
        if (auto q = unquote(t)) {
            std::size_t after = q->second;
            while (after < t.size() && isBlank(t[after])) ++after;
            if (after < t.size() && t[after] == '=') {
                equals = after;
                key = q->first;
            }
        }
    }
    if (!key) {
        equals = t.find('=');
        if (equals == npos) return line;
        key = std::string(vbrt::trimBlanks(t.substr(0, equals)));
    }
    // "=novalue" has an empty key and stays Other.
    if (key->empty()) return line;
    std::string_view raw = vbrt::trimBlanks(t.substr(equals + 1));
    line.kind = Line::Entry;
    line.name = std::move(*key);
    // The raw spelling, quotes included, is reused when setValue rewrites the line.
    line.keyText = vbrt::trimBlanks(t.substr(0, equals));
    if (settings) {
        auto v = unquoteWhole(raw);
        line.value = v ? *v : std::string(raw);
    } else if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front()) {
        line.value = raw.substr(1, raw.size() - 2);
    } else {
        line.value = raw;
    }
    return line;
}

std::string IniDocument::text() const {
    std::string out;
    for (const Line& l : lines_) out += l.text + l.end;
    return out;
}

std::string IniDocument::entryText(std::string_view keyText, std::string_view value) const {
    // keyText is already in written form; only the value may need quoting, and only in the
    // Settings style.
    if (style_ == Style::PrivateProfile) return std::string(keyText) + "=" + std::string(value);
    std::string v = needsQuotes(value, "") ? quoted(value) : std::string(value);
    return std::string(keyText) + "=" + v;
}

std::string IniDocument::sectionText(std::string_view section) const {
    if (style_ == Style::Settings && needsQuotes(section, "]")) return "[" + quoted(section) + "]";
    return "[" + std::string(section) + "]";
}

std::size_t IniDocument::findSection(std::string_view section) const {
    // Only the first header of a name is found, so a later duplicate section is never read or
    // changed.
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Section && vbrt::equalsNoCase(lines_[i].name, section)) return i;
    return npos;
}

std::size_t IniDocument::sectionEnd(std::size_t header) const {
    // Lines before the first header belong to no section, since every lookup starts from a header.
    std::size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Section) ++i;
    return i;
}

std::size_t IniDocument::findKey(std::size_t header, std::string_view key) const {
    std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Line::Entry && vbrt::equalsNoCase(lines_[i].name, key)) return i;
    return npos;
}

bool IniDocument::hasSection(std::string_view section) const { return findSection(section) != npos; }

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view key) const {
    std::size_t header = findSection(section);
    if (header == npos) return std::nullopt;
    std::size_t at = findKey(header, key);
    if (at == npos) return std::nullopt;
    return lines_[at].value;
}

std::vector<std::pair<std::string, std::string>> IniDocument::entries(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t header = findSection(section);
    if (header == npos) return out;
    std::size_t end = sectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const Line& l = lines_[i];
        if (l.kind != Line::Entry) continue;
        // A later duplicate key is skipped, so entries agrees with value, where the first
        // occurrence wins.
        bool seen = false;
        for (const auto& [k, v] : out)
            if (vbrt::equalsNoCase(k, l.name)) seen = true;
        if (!seen) out.emplace_back(l.name, l.value);
    }
    return out;
}

void IniDocument::setValue(std::string_view section, std::string_view key, std::string_view value) {
    std::size_t header = findSection(section);
    if (header != npos) {
        std::size_t at = findKey(header, key);
        if (at != npos) {
            Line& l = lines_[at];
            l.text = entryText(l.keyText, value);
            l.value = value;
            return;
        }
    }
    // In the Settings style, a new key containing '=', '[', ';' or '#' is quoted, since the plain
    // form would read it as a separator, a header or a comment.
    std::string keyText = style_ == Style::Settings && needsQuotes(key, "=[;#") ? quoted(key) : std::string(key);
    std::size_t insertAt;
    if (header == npos) {
        // The last line gets a line end so the new lines start on lines of their own.
        if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = newLineEnd_;
        // A blank line separates the new section from earlier content, unless the text is empty or
        // already ends blank.
        if (!lines_.empty() && !vbrt::trimBlanks(lines_.back().text).empty())
            lines_.push_back(parseLine("", newLineEnd_));
        lines_.push_back(parseLine(sectionText(section), newLineEnd_));
        insertAt = lines_.size();
    } else {
        // After the section's last entry, before blank lines that part it
        // from the next section.
        insertAt = header + 1;
        // Example: a header at 0, entries at 1 and 2, a blank at 3 and the next header at 4 give
        // insertAt 3, before the blank.
        for (std::size_t i = header + 1; i < sectionEnd(header); ++i)
            if (lines_[i].kind == Line::Entry) insertAt = i + 1;
        // Appending after a last line that has no end gives that line one first.
        if (insertAt == lines_.size() && lines_.back().end.empty()) lines_.back().end = newLineEnd_;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt),
                  parseLine(entryText(keyText, value), newLineEnd_));
}

bool IniDocument::removeKey(std::string_view section, std::string_view key) {
    std::size_t header = findSection(section);
    if (header == npos) return false;
    std::size_t at = findKey(header, key);
    if (at == npos) return false;
    // Only the first matching key is removed; a later duplicate then becomes the visible one.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

bool IniDocument::removeSection(std::string_view section) {
    std::size_t header = findSection(section);
    if (header == npos) return false;
    // Removes the header and every comment, blank and entry up to the next header, for the first
    // section of the name only.
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd(header)));
    return true;
}

}  // namespace profile
