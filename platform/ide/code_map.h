// CodeMap: what the code window knows about a module's lines: where the
// declarations section ends, each procedure's range, and the members with
// their kinds. Line numbers are 1-based code-window lines. Built from the
// lines alone; a module rebuilds it after every edit.
#pragma once

#include <string>
#include <vector>

#include "ide/source_text.h"

namespace ide {

// The IDE's numbering.
enum ProcKind { vbext_pk_Proc = 0, vbext_pk_Let = 1, vbext_pk_Set = 2, vbext_pk_Get = 3 };
enum MemberType {
    vbext_mt_Method = 1,
    vbext_mt_Property = 2,
    vbext_mt_Variable = 3,
    vbext_mt_Event = 4,
    vbext_mt_Const = 5
};
enum Scope { vbext_Private = 1, vbext_Public = 2, vbext_Friend = 3 };

struct ProcInfo {
    std::string name;
    ProcKind kind = vbext_pk_Proc;
    MemberType memberType = vbext_mt_Method;
    Scope scope = vbext_Public;
    bool isStatic = false;
    int startLine = 0;    // first line of its range (comments above it included)
    int bodyLine = 0;     // the declaration line
    int declEndLine = 0;  // last line of the declaration statement
    int endLine = 0;      // the End Sub/Function/Property line (or last line)
    int rangeEnd = 0;     // last line of its range
};

struct DeclInfo {
    std::string name;
    MemberType memberType = vbext_mt_Variable;
    Scope scope = vbext_Private;
    bool isStatic = false;
    int line = 0;         // first line of its statement
    int lastLine = 0;     // last line of its statement
    int statementNo = 0;  // statements counted from the module's top, a continued one once
};

struct CodeMap {
    int countOfLines = 0;
    int countOfDeclarationLines = 0;
    std::vector<ProcInfo> procs;  // file order
    std::vector<DeclInfo> decls;  // file order

    static CodeMap build(const std::vector<CodeLine>& lines);

    // nullptr when the module has no such procedure.
    const ProcInfo* find(std::string_view name, ProcKind kind) const;
    // The procedure whose range holds the line; nullptr in the declarations section.
    const ProcInfo* procOfLine(int line) const;
};

// Puts the detached attribute lines of a text back under a declaration of
// their member: the procedure of the kind they followed (a variable's or an
// event's for kind -1). With anyKind, any declaration of the member takes
// them (a Property Let when its Get went), and those whose member is gone
// are dropped. True when a line moved or went.
bool reattachMemberAttributes(SourceText& text, bool anyKind);

// A line's code without its comment (strings kept, so a quote in a string
// does not start one).
std::string stripComment(std::string_view line);

}  // namespace ide
