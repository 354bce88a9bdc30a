// SourceText: one component file as the code window sees it. The header (the
// VERSION line, Object lines, the form or class description block and the
// module's own Attribute lines) and the attribute lines that follow a code
// line are hidden from the code lines but kept, so an unedited file is
// written back byte for byte and an edited one keeps every hidden line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ide {

// A line of a file as read: `full` runs up to and including its LF, `text`
// is the line without its end (LF, or CR LF).
struct RawLine {
    std::string_view text;
    std::string_view full;
};

// The lines of file bytes, each ending after its LF; a lone CR stays inside
// its line, and what follows the last LF is the last line, if anything does.
// Joining the `full` lines gives the bytes back.
std::vector<RawLine> rawLines(std::string_view bytes);

struct CodeLine {
    std::string text;                 // without its line end
    std::vector<std::string> hidden;  // Attribute lines that followed it in the file
};

// A member's attribute line whose declaration line an edit took away. The
// attribute belongs to the member, not to the text of that line: it waits
// here while the member is being retyped and goes back under a declaration
// of the member as soon as one stands again.
struct DetachedAttribute {
    std::string line;    // "Attribute Name.VB_UserMemId = 0"
    std::string member;  // "Name"
    // The procedure kind it followed (ProcKind), kVariableDeclaration after a
    // variable or an event, kAnyDeclaration when it followed none of its member.
    int kind = kAnyDeclaration;
    static constexpr int kVariableDeclaration = -1;
    static constexpr int kAnyDeclaration = -2;
};

class SourceText {
public:
    // Never fails: text without a header is all code.
    static SourceText parse(std::string_view bytes);

    // The bytes as read while nothing changed; else the parts joined with
    // CR LF after every line, the header's lines included.
    std::string bytes() const;
    bool edited() const { return edited_; }
    void markEdited() { edited_ = true; }

    // Header parts, each with its line ends as read (an edited file is
    // written with CR LF all the same).
    const std::string& preamble() const { return preamble_; }    // VERSION and Object lines
    const std::string& formBlock() const { return formBlock_; }  // Begin ... End (or BEGIN ... END)
    const std::string& moduleAttributes() const { return moduleAttributes_; }
    void setFormBlock(std::string block) {
        formBlock_ = std::move(block);
        edited_ = true;
    }

    std::vector<CodeLine>& lines() { return lines_; }
    const std::vector<CodeLine>& lines() const { return lines_; }
    // Attribute lines before the first code line.
    std::vector<std::string>& leadingHidden() { return leadingHidden_; }
    // Written only once back under their member (reattachMemberAttributes).
    std::vector<DetachedAttribute>& detachedAttributes() { return detached_; }
    const std::vector<DetachedAttribute>& detachedAttributes() const { return detached_; }

    // Splits text at CR LF (and at a lone LF or CR) the way InsertLines does:
    // a text ending in a line break gives a last empty line.
    static std::vector<std::string> splitLines(std::string_view text);

private:
    std::string original_;
    bool edited_ = false;
    std::string preamble_, formBlock_, moduleAttributes_;
    std::vector<std::string> leadingHidden_;
    std::vector<CodeLine> lines_;
    std::vector<DetachedAttribute> detached_;
};

// Where a component file shows that it was not read whole, and why: bytes
// that are no text, a string or a form description that the file ends
// inside, a procedure without its end.
struct ReadDamage {
    int line = 0;        // 1-based, of the file
    std::string reason;  // "the file ends inside the description of Form1: its End is missing"
};
// Nothing for a file that reads whole. Bytes that are no text are the one
// finding: what else is wrong in such a file says nothing more.
std::vector<ReadDamage> readDamage(std::string_view bytes);
// For a form whose companion file (.frx) was not found: a finding for each
// value of its description that points into that file, "Property Icon in
// Form1 could not be loaded: Form1.frx was not found".
std::vector<ReadDamage> missingCompanionDamage(std::string_view bytes);

// True for a line the code window hides: "Attribute " at its start, blanks
// before it allowed.
bool isAttributeLine(std::string_view line);

// The member an attribute line belongs to: "Name" for
// "Attribute Name.VB_UserMemId = 0"; "" for a module's own attribute.
std::string attributeMember(std::string_view line);

}  // namespace ide
