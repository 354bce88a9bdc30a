#include "format_engine.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "comment_layout.h"
#include "declaration_layout.h"
#include "statement_text.h"

namespace ksformatter {

namespace {

// Basic refuses a physical line longer than this, so joining stops short of it.
constexpr std::size_t kMaxJoinedLength = 1023;

// Single words that are statements, never labels, when a colon follows them.
bool isStatementKeyword(std::string_view lowerWord) {
    static constexpr std::string_view kWords[] = {"else", "end",    "loop",  "next",  "wend", "do",
                                                  "return", "stop", "resume", "close", "reset"};
    return std::find(std::begin(kWords), std::end(kWords), lowerWord) != std::end(kWords);
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

std::string_view skipLineNumber(std::string_view lowerTrimmed) {
    std::size_t i = 0;
    while (i < lowerTrimmed.size() && std::isdigit(static_cast<unsigned char>(lowerTrimmed[i]))) ++i;
    if (i > 0 && i < lowerTrimmed.size() && lowerTrimmed[i] == ' ') return trimLeftBlanks(lowerTrimmed.substr(i));
    return lowerTrimmed;
}

// "foo" of "foo: ...", when the line starts with a label.
std::string_view leadingLabel(std::string_view lowerTrimmed) {
    std::size_t i = 0;
    while (i < lowerTrimmed.size() && isIdentifierChar(lowerTrimmed[i])) ++i;
    if (i == 0 || i >= lowerTrimmed.size() || lowerTrimmed[i] != ':') return {};
    if (std::isdigit(static_cast<unsigned char>(lowerTrimmed[0]))) return {};
    std::string_view word = lowerTrimmed.substr(0, i);
    return isStatementKeyword(word) ? std::string_view() : word;
}

// Whether the rest of a statement must stay whole: a single-line If (its
// colons belong to it) or a Rem comment (its colons are text).
bool restStaysWhole(std::string_view lowerMaskedRest) {
    std::string_view t = skipLineNumber(trimBlanks(lowerMaskedRest));
    std::string_view label = leadingLabel(t);
    if (!label.empty()) t = trimLeftBlanks(t.substr(label.size() + 1));
    return startsWithWord(t, "if") || startsWithWord(t, "rem");
}

std::string replaceTabsOutsideLiterals(std::string_view text) {
    std::string r(text);
    bool inString = false;
    for (char& c : r) {
        if (c == '"') inString = !inString;
        if (c == '\t' && !inString) c = ' ';
    }
    return r;
}

// A statement kept over several lines reads as one: its continuation marks
// and line breaks become blanks.
std::string withoutLineBreaks(std::string masked) {
    for (std::size_t i = masked.find("\r\n"); i != std::string::npos; i = masked.find("\r\n", i + 2)) {
        masked[i] = ' ';
        masked[i + 1] = ' ';
        if (i >= 2 && masked[i - 1] == '_' && masked[i - 2] == ' ') masked[i - 1] = ' ';
    }
    return masked;
}

int digitCount(int32_t n) { return static_cast<int>(std::to_string(n).size()); }

struct Statement {
    std::string text;
    int lead = 0;
    int codeStart = 0;  // column of the code in the statement's first input line
    int32_t lineNumber = 0;
    std::string lineType;
    int before = 0;
    int after = 0;
    bool structureStart = false, structureEnd = false, isCase = false;
    bool procedureStart = false, procedureEnd = false, typeStart = false, typeEnd = false;
    bool declaration = false, directive = false, comment = false, label = false, empty = false, rem = false;
};

class FormatRun {
public:
    FormatRun(const FormatSettings& s, int numberWidth) : s_(s), ia_(s.IndentAmount), numberWidth_(numberWidth) {}

    std::vector<FormattedLine> run(const std::vector<std::string>& input, const LineProgress& progress) {
        int32_t counter = 0;
        for (const std::string& line : input) {
            ++counter;
            if (progress) progress(counter);
            processLine(line);
        }
        if (continuing_) {
            // A continuation left open by the last line: keep its lines as
            // they stand rather than lose them.
            continuing_ = false;
            std::string kept = kept_;
            kept.resize(kept.size() - 2);
            processStatement(kept, contLead_);
        }
        if (!pending_comments_.empty()) flushAtEnd();
        applyNumberColumn();
        return std::move(out_);
    }

private:
    void processLine(std::string_view line) {
        const bool joining = s_.ContinueEnable && s_.ContinuedLinesCombine;
        const bool continues = endsWith(line, " _");
        if (continues) {
            std::string_view body = line.substr(0, line.size() - 2);
            if (!continuing_) {
                continuing_ = true;
                contLead_ = leadingBlankCount(line);
                joined_ = std::string(trimLeftBlanks(body));
                kept_ = std::string(trimLeftBlanks(line)) + "\r\n";
            } else {
                joined_ = std::string(trimBlanks(joined_ + " " + std::string(trimBlanks(body))));
                kept_ += std::string(line) + "\r\n";
            }
            return;
        }
        if (continuing_) {
            continuing_ = false;
            std::string joined = joined_ + " " + std::string(trimBlanks(line));
            if (joining && joined.size() <= kMaxJoinedLength)
                processStatement(joined, contLead_);
            else
                processStatement(kept_ + std::string(trimRightBlanks(line)), contLead_);
            return;
        }
        processStatement(std::string(trimBlanks(line)), leadingBlankCount(line));
    }

    void processStatement(std::string text, int lead) {
        lastInputLead_ = lead;
        if (text.find('\t') != std::string::npos) text = std::string(trimBlanks(replaceTabsOutsideLiterals(text)));
        if (!(s_.SplitMultiEnable && s_.SplitMultiStatement) || text.find(':') == std::string::npos) {
            processPiece(text, lead, true);
            return;
        }
        std::string masked = maskLiterals(text);
        masked.resize(commentStart(masked));
        const std::size_t lastCode = std::string_view(masked).find_last_not_of(' ');
        const std::string lowerMasked = toLower(masked);
        std::size_t from = 0;
        bool first = true;
        while (true) {
            std::size_t colon = masked.find(':', from);
            if (colon == std::string::npos || restStaysWhole(std::string_view(lowerMasked).substr(from))) break;
            std::string piece = text.substr(from, colon - from);
            const bool labelColon =
                first && !leadingLabel(trimBlanks(std::string_view(lowerMasked).substr(from, colon - from + 1))).empty();
            if (colon == lastCode || labelColon) piece += ':';
            processPiece(piece, lead, first);
            first = false;
            from = colon + 1;
        }
        // What follows a statement's last colon is a statement only when
        // something stands there: a lone label leaves no empty line behind.
        if (first || !trimBlanks(std::string_view(text).substr(from)).empty()) processPiece(text.substr(from), lead, first);
    }

    void processPiece(std::string_view piece, int lead, bool firstPiece) {
        Statement st;
        st.lead = lead;
        std::string_view t = trimBlanks(piece);
        const char* trimmedStart = t.data();
        std::size_t digits = 0;
        while (digits < t.size() && std::isdigit(static_cast<unsigned char>(t[digits]))) ++digits;
        const bool numberLabel = digits > 0 && digits < t.size() && t[digits] == ':';  // "10:" keeps its colon
        if (int32_t n = numberLabel ? 0 : leadingLineNumber(t); n > 0) {
            st.lineNumber = n;
            // "10'note" has no blank after its number: the comment starts
            // right after the digits, not after some blank inside it.
            std::size_t blank = t.find(' ');
            if (digits > 0 && digits < t.size() && t[digits] == '\'') blank = std::string_view::npos;
            if (blank != std::string_view::npos) {
                t = trimBlanks(t.substr(blank));
            } else {
                t = t.substr(digits);
            }
        }
        st.text = std::string(t);
        st.codeStart = firstPiece ? lead + static_cast<int>(t.data() - trimmedStart) : lead;
        const std::string lower = toLower(st.text);
        const std::string firstWord = lower.substr(0, lower.find(' '));
        if (firstWord.empty()) {
            st.empty = true;
            if (st.lineNumber == 0 && s_.BlankEnable) {
                if (s_.BlankLinesRemove) return;
                if (insertedBlankUnmatched_) {
                    // The blank line the rules put here last time.
                    insertedBlankUnmatched_ = false;
                    return;
                }
            }
        }
        classify(st, firstWord, lower);
        if (s_.BlankEnable) blankBefore(st);
        const int align = indent(st);

        if (st.comment && s_.SACEnable) {
            if (!s_.SACRemove) pending_comments_.push_back({std::string(trimBlanks(st.text)), st.lineNumber});
            carryOver(st);
            return;
        }

        std::string comment;
        bool keepsComment = false;
        if (s_.RSCEnable && !st.comment && !st.rem && !st.empty) takeRightSideComment(st, comment, keepsComment);

        std::vector<std::string> lines = st.declaration ? declarationLines(st, align) : std::vector<std::string>{st.text};
        for (std::string& line : lines) {
            if (s_.ContinueEnable && s_.ContinueLongLines) continueLongLine(line, numberWidth_, s_);
            if (keepsComment) {
                const int last = lastLineLength(line);
                if (s_.ContinueEnable && s_.ContinueLongLines)
                    line += placeRightSideComment(comment, last, line.find("\r\n") != std::string::npos, numberWidth_, s_);
                else
                    line += placeRightSideCommentPlain(comment, last, s_);
            }
        }
        emit(st, lines, align, keepsComment);
        if (s_.BlankEnable) blankAfter(st);
        carryOver(st);
    }

    void classify(Statement& st, const std::string& w, const std::string& lower) {
        std::string masked = withoutLineBreaks(maskLiterals(lower));
        masked.resize(commentStart(masked));
        const std::string lm = std::string(trimBlanks(masked));
        st.before = pending_;
        st.after = 0;
        st.lineType = w;
        if (w.empty()) {
            return;
        } else if (w == "if") {
            if (endsWith(lm + " ", " then ")) {
                st.after = ia_;
                st.structureStart = true;
            }
        } else if (w == "do" || w == "while" || w == "for" || w == "with") {
            st.after = ia_;
            st.structureStart = true;
        } else if (w == "select") {
            st.after = ia_;
            st.structureStart = true;
            firstCasePending_ = true;
        } else if (w == "type" || w == "enum") {
            st.after = ia_;
            st.typeStart = true;
            insideType_ = true;
        } else if (w == "else" || w == "elseif") {
            st.before = pending_ <= 0 ? s_.IndentElse - ia_ : 0;
            st.after = pending_ <= 0 ? ia_ - s_.IndentElse : ia_;
        } else if (w == "wend" || w == "loop" || w == "next") {
            st.before = pending_ - ia_;
            st.structureEnd = true;
        } else if (w == "case") {
            st.before = firstCasePending_ ? s_.IndentCase : pending_ - ia_;
            firstCasePending_ = false;
            st.after = ia_;
            st.isCase = true;
        } else if (w == "sub" || w == "function" || w == "property") {
            startProcedure(st);
        } else if (w == "public" || w == "private" || w == "global" || w == "static" || w == "friend") {
            classifyModifier(st, lm + " ");
        } else if (w == "dim" || w == "const" || w == "declare") {
            st.declaration = true;
        } else if (w == "end") {
            classifyEnd(st, lower);
        } else if (w == "#if") {
            st.directive = true;
            st.before = directivePending_;
            st.after = ia_;
        } else if (w == "#else" || w == "#elseif") {
            st.directive = true;
            st.before = directivePending_ - ia_;
            st.after = ia_;
        } else if (w == "#end") {
            st.directive = true;
            st.lineType = "#end if";
            st.before = directivePending_ - ia_;
        } else if (w == "#const") {
            st.directive = true;
            st.before = directivePending_;
        } else if (w[0] == '\'') {
            st.lineType = "comment";
            st.comment = true;
        } else if (w.back() == ':' && !insideType_) {
            st.lineType = "label";
            st.label = true;
        } else {
            st.lineType.clear();
            st.rem = w == "rem";
            st.declaration = insideType_;
        }
    }

    void classifyModifier(Statement& st, const std::string& m) {
        auto has = [&](std::string_view word) { return m.find(word) != std::string::npos; };
        if (has(" declare ")) {
            st.lineType += " declare";
        } else if (has(" sub ")) {
            st.lineType += " sub";
            return startProcedure(st);
        } else if (has(" function ")) {
            st.lineType += " function";
            return startProcedure(st);
        } else if (has(" property ")) {
            st.lineType += " property";
            return startProcedure(st);
        }
        st.declaration = true;
        const bool declare = has(" declare ");
        if (has(" type ") || has(" enum ")) {
            st.lineType += has(" type ") ? " type" : " enum";
            st.typeStart = true;
            insideType_ = true;
            st.after = ia_;
        } else if (!declare && has(" const ")) {
            st.lineType += " const";
        }
    }

    void classifyEnd(Statement& st, const std::string& lower) {
        std::string_view rest = trimLeftBlanks(std::string_view(lower).substr(3));
        std::string_view second = rest.substr(0, rest.find_first_of(" '"));
        if (second.empty()) {
            st.lineType = "end";
            return;
        }
        st.lineType = "end " + std::string(second);
        if (second == "if" || second == "with") {
            st.before = pending_ - ia_;
            st.structureEnd = true;
        } else if (second == "select") {
            st.before = firstCasePending_ ? pending_ - ia_ : pending_ - ia_ - s_.IndentCase;
            firstCasePending_ = false;
            st.structureEnd = true;
        } else if (second == "type" || second == "enum") {
            st.before = pending_ - ia_;
            st.typeEnd = true;
            insideType_ = false;
        } else if (second == "sub" || second == "function" || second == "property") {
            st.procedureEnd = true;
            st.before = 0;
            codeLevel_ = 0;
            firstCasePending_ = false;
            if (insideProcedure_) {
                directiveLevel_ = moduleDirectiveLevel_;
                directivePending_ = moduleDirectivePending_;
            }
            insideProcedure_ = false;
        }
    }

    // A procedure's statements start from column 0 whatever came before, and
    // its directives nest apart from those of the module around it.
    void startProcedure(Statement& st) {
        st.procedureStart = true;
        st.before = 0;
        codeLevel_ = 0;
        firstCasePending_ = false;
        if (!insideProcedure_) {
            moduleDirectiveLevel_ = directiveLevel_;
            moduleDirectivePending_ = directivePending_;
            directiveLevel_ = 0;
            directivePending_ = 0;
        }
        insideProcedure_ = true;
    }

    bool previousLineBlank() const { return !out_.empty() && out_.back().text.empty(); }

    void insertBlank() {
        out_.push_back(FormattedLine{});
        insertedBlankUnmatched_ = true;
    }

    void blankBefore(const Statement& st) {
        bool wanted;
        if (st.structureStart) wanted = s_.BlankBeforeStructureStart;
        else if (st.structureEnd) wanted = s_.BlankBeforeStructureEnd;
        else if (st.procedureStart) wanted = s_.BlankBeforeProcedureStart;
        else if (st.procedureEnd) wanted = s_.BlankBeforeProcedureEnd;
        else if (st.isCase) wanted = s_.BlankBeforeCase;
        else if (st.typeStart) wanted = s_.BlankBeforeType;
        else return;
        if (wanted && !previousLineBlank()) insertBlank();
    }

    void blankAfter(const Statement& st) {
        bool wanted;
        if (st.structureStart) wanted = s_.BlankAfterStructureStart;
        else if (st.structureEnd) wanted = s_.BlankAfterStructureEnd;
        else if (st.procedureStart) wanted = s_.BlankAfterProcedureStart;
        else if (st.procedureEnd) wanted = s_.BlankAfterProcedureEnd;
        else if (st.isCase) wanted = s_.BlankAfterCase;
        else if (st.typeEnd) wanted = s_.BlankAfterType;
        else return;
        if (wanted && !previousLineBlank()) insertBlank();
    }

    int numberPrefixWidth(const Statement& st, int align) const {
        if (numberWidth_ <= 0) return 0;
        if (st.lineNumber > 0) return st.label ? digitCount(st.lineNumber) + 1 : std::max(numberWidth_ + 1, digitCount(st.lineNumber) + 1);
        return align > 0 && !st.text.empty() ? numberWidth_ + 1 : 0;
    }

    // Levels are kept unclamped so that negative Case and Else offsets and
    // the procedure base line move only the printed column; the column
    // itself never goes below 0.
    int indent(Statement& st) {
        const bool boundary = st.procedureStart || st.procedureEnd;
        const int base = insideProcedure_ && s_.IndentBaseLine && !boundary ? ia_ : 0;
        int col;
        int printed;
        if (!s_.IndentEnable) {
            col = st.lead;
            printed = numberWidth_ > 0 && st.lineNumber == 0 ? std::max(0, st.lead - numberWidth_ - 1) : st.lead;
            if (!st.empty) st.text = blanks(printed) + st.text;
        } else if (st.directive) {
            directiveLevel_ += st.before;
            col = std::max(0, directiveLevel_ + base);
            printed = col;
            st.text = blanks(col) + st.text;
        } else {
            if ((st.empty || st.comment) && firstCasePending_) {
                // Between Select Case and its first Case: stand where the Case
                // will stand and leave the pending change for it.
                col = codeLevel_ + (st.comment ? s_.IndentCase : 0) + base;
            } else {
                codeLevel_ += st.before;
                col = codeLevel_ + base;
            }
            col = std::max(0, col);
            const bool unindented = st.label || (st.declaration && !s_.IndentDeclarations) || st.empty;
            printed = unindented ? 0 : col;
            if (!unindented) st.text = blanks(col) + st.text;
        }
        // A held stand-alone comment is placed later, at its own column; its
        // continuation lines stay where they were.
        const bool held = st.comment && s_.SACEnable;
        if (!held && st.text.find("\r\n") != std::string::npos && s_.IndentEnable)
            shiftContinuationLines(st.text, printed + numberPrefixWidth(st, col) - st.codeStart);
        return col;
    }

    // Kept continuation lines move along with their first line.
    static void shiftContinuationLines(std::string& text, int moved) {
        if (moved == 0) return;
        std::string result;
        std::size_t start = 0;
        bool first = true;
        while (true) {
            std::size_t end = text.find("\r\n", start);
            std::string_view line = std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (first || trimBlanks(line).empty()) {
                result += trimBlanks(line).empty() && !first ? std::string_view() : line;
            } else if (moved > 0) {
                result += blanks(moved);
                result += line;
            } else {
                result += line.substr(std::min<std::size_t>(static_cast<std::size_t>(-moved), static_cast<std::size_t>(leadingBlankCount(line))));
            }
            first = false;
            if (end == std::string::npos) break;
            result += "\r\n";
            start = end + 2;
        }
        text = std::move(result);
    }

    void takeRightSideComment(Statement& st, std::string& comment, bool& keeps) {
        const std::string masked = maskLiterals(st.text);
        const std::size_t q = masked.find('\'');
        if (q == std::string::npos) return;
        std::string code = st.text.substr(0, q);
        // A comment moved to a continuation line last time leaves its " _"
        // and line break behind: they go with it.
        while (true) {
            std::string_view trimmed = trimRightBlanks(code);
            if (endsWith(trimmed, "\r\n")) trimmed.remove_suffix(2);
            else if (endsWith(trimmed, " _")) trimmed.remove_suffix(2);
            if (trimmed.size() == code.size()) break;
            code = std::string(trimmed);
        }
        if (!s_.RSCRemove) {
            comment = std::string(trimBlanks(std::string_view(st.text).substr(q)));
            keeps = true;
        }
        st.text = std::move(code);
    }

    std::vector<std::string> declarationLines(const Statement& st, int align) {
        std::vector<std::string> lines{st.text};
        if (s_.SplitMultiEnable && s_.SplitMultiDim) {
            const bool indented = !(st.declaration && !s_.IndentDeclarations);
            lines = splitDeclaration(st.text, st.lineType, indented ? align : 0);
        }
        const bool declare = st.lineType.find("declare") != std::string::npos;
        for (std::string& line : lines) {
            if (s_.ReplaceTypeChars && !declare) replaceTypeCharacters(line);
            if (s_.AlignAsEnable && !declare) alignAsClause(line, s_);
        }
        return lines;
    }

    int flushColumn(int align) const {
        if (s_.SACAlignWithNext) return align;
        if (s_.SACAlignWithPrior) return out_.empty() ? s_.StartColumn : out_.back().indent;
        return s_.StartColumn;
    }

    void emit(const Statement& st, const std::vector<std::string>& lines, int align, bool keepsComment) {
        if (!pending_comments_.empty()) {
            flushStandAloneComments(pending_comments_, out_, flushColumn(align), true, s_);
            pending_comments_.clear();
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            FormattedLine line;
            line.text = lines[i];
            line.indent = align;
            line.lineType = st.lineType;
            line.hasRightSideComment = keepsComment;
            line.lineNumber = i == 0 ? st.lineNumber : 0;
            out_.push_back(std::move(line));
        }
        insertedBlankUnmatched_ = false;
    }

    void carryOver(const Statement& st) {
        if (st.directive) directivePending_ = st.after;
        else if (!((st.empty || st.comment) && firstCasePending_)) pending_ = st.after;
    }

    void flushAtEnd() {
        int column;
        bool applyOffset = true;
        if (s_.SACAlignWithPrior && out_.empty()) {
            column = s_.StartColumn;
        } else if (!s_.IndentEnable) {
            column = lastInputLead_;
            applyOffset = false;
        } else {
            column = s_.SACAlignWithPrior ? out_.back().indent : s_.StartColumn;
        }
        flushStandAloneComments(pending_comments_, out_, column, applyOffset, s_);
        pending_comments_.clear();
    }

    void applyNumberColumn() {
        if (numberWidth_ <= 0) return;
        for (FormattedLine& line : out_) {
            if (line.lineNumber > 0) {
                const std::string number = std::to_string(line.lineNumber);
                if (line.text.empty())
                    line.text = number;
                else if (line.lineType == "label")
                    line.text = number + " " + line.text;
                else
                    line.text = number + blanks(std::max(1, numberWidth_ + 1 - static_cast<int>(number.size()))) + line.text;
            } else if (line.indent > 0 && !line.text.empty()) {
                line.text = blanks(numberWidth_ + 1) + line.text;
            }
        }
    }

    const FormatSettings& s_;
    const int ia_;
    const int numberWidth_;
    std::vector<FormattedLine> out_;

    bool continuing_ = false;
    int contLead_ = 0;
    std::string joined_;
    std::string kept_;

    int codeLevel_ = 0;
    int pending_ = 0;
    int directiveLevel_ = 0;
    int directivePending_ = 0;
    int moduleDirectiveLevel_ = 0;
    int moduleDirectivePending_ = 0;
    bool insideProcedure_ = false;
    bool insideType_ = false;
    bool firstCasePending_ = false;
    bool insertedBlankUnmatched_ = false;
    int lastInputLead_ = 0;
    std::vector<PendingComment> pending_comments_;
};

// The widest line number the statements start with, continuation lines
// excepted: a number the caller's count missed still gets its column.
int widestLineNumber(const std::vector<std::string>& input) {
    int widest = 0;
    bool continued = false;
    for (const std::string& line : input) {
        if (!continued) {
            if (int32_t n = leadingLineNumber(trimBlanks(line)); n > 0) widest = std::max(widest, digitCount(n));
        }
        continued = endsWith(line, " _");
    }
    return widest;
}

}  // namespace

std::vector<FormattedLine> formatLines(const std::vector<std::string>& input, const FormatSettings& settings,
                                       int numberColumnWidth, const LineProgress& progress) {
    const int width = std::max(numberColumnWidth, widestLineNumber(input));
    return FormatRun(settings, width).run(input, progress);
}

}  // namespace ksformatter
