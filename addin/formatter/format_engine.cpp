#include "addin/formatter/format_engine.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <tuple>

#include "addin/formatter/comment_layout.h"
#include "addin/formatter/declaration_layout.h"
#include "addin/formatter/statement_text.h"
#include "vbrt/source_lines.h"
#include "vbrt/text.h"

namespace ksformatter {

namespace {

// Basic refuses a physical line longer than this, so joining stops short of it.
constexpr std::size_t kMaxJoinedLength = 1023;

// Single words that are statements, never labels, when a colon follows them.
bool isStatementKeyword(std::string_view lowerWord) {
    static constexpr std::string_view kWords[] = {"else",   "end",  "loop",   "next",  "wend", "do",
                                                  "return", "stop", "resume", "close", "reset"};
    return std::find(std::begin(kWords), std::end(kWords), lowerWord) != std::end(kWords);
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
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
// colons belong to it), a Rem comment (its colons are text), a directive or
// an Attribute line (Basic reads either whole: what a split put on a line of
// its own would be read there).
bool restStaysWhole(std::string_view lowerMaskedRest) {
    std::string_view t = vbrt::trimSpaces(lowerMaskedRest);
    if (t.starts_with('#')) return true;
    std::string_view label = leadingLabel(t);
    if (!label.empty()) t = vbrt::trimLeftSpaces(t.substr(label.size() + 1));
    return startsWithWord(t, "if") || startsWithWord(t, "rem") || startsWithWord(t, "attribute");
}

// A comment continued over several lines (each but the last ending in a
// continuation mark) as the one line of words it says: placing it wraps it
// afresh, so the marks of an earlier wrap must not come back as words.
std::string commentOnOneLine(std::string_view comment) {
    std::string joined;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = comment.find("\r\n", start);
        std::string_view line = comment.substr(start, end == std::string_view::npos ? end : end - start);
        if (end != std::string_view::npos) line = line.substr(0, vbrt::continuationMarkAt(line));
        line = vbrt::trimSpaces(line);
        if (!line.empty()) {
            if (!joined.empty()) joined += ' ';
            joined += line;
        }
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
    return joined;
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

// The variables a Next closes: "next" alone or with one closes one loop,
// "next j, i" two.
int loopsClosedByNext(std::string_view lowerMasked) {
    return 1 + static_cast<int>(std::count(lowerMasked.begin(), lowerMasked.end(), ','));
}

// How many blocks a statement that stays on one line opens (positive) or
// closes (negative) after its first piece: "With x: .a = 1: End With" opens
// one and closes it again, "i = i + 1: Loop" closes one. Only the loop and
// With blocks count, and End If after an Else; a single-line If's colons
// belong to the If.
int blocksAfterFirstPiece(std::string_view lowerMasked) {
    int change = 0;
    std::size_t colon = lowerMasked.find(':');
    while (colon != std::string_view::npos) {
        const std::size_t next = lowerMasked.find(':', colon + 1);
        std::string_view piece =
            vbrt::trimSpaces(lowerMasked.substr(colon + 1, next == std::string_view::npos ? next : next - colon - 1));
        if (startsWithWord(piece, "do") || startsWithWord(piece, "while") || startsWithWord(piece, "for") ||
            startsWithWord(piece, "with"))
            ++change;
        else if (startsWithWord(piece, "loop") || startsWithWord(piece, "wend"))
            --change;
        else if (startsWithWord(piece, "next"))
            change -= loopsClosedByNext(piece);
        else if (startsWithWord(piece, "end")) {
            std::string_view second = vbrt::trimLeftSpaces(piece.substr(3));
            if (startsWithWord(second, "with") || startsWithWord(second, "if")) --change;
        }
        if (startsWithWord(piece, "if")) break;
        colon = next;
    }
    return change;
}

// The lines of a file's header, when the text starts with one: the VERSION
// line and what follows it up to the End of its first Begin block (a class's
// settings, a form's controls). It describes the module, it is no code.
std::size_t headerLineCount(const std::vector<std::string>& input) {
    if (input.empty()) return 0;
    const std::string first = toLower(vbrt::trimSpaces(input[0]));
    if (!startsWithWord(first, "version") || first.size() < 9 || !std::isdigit(static_cast<unsigned char>(first[8])))
        return 0;
    int depth = 0;
    for (std::size_t i = 1; i < input.size(); ++i) {
        const std::string line = toLower(vbrt::trimSpaces(input[i]));
        if (startsWithWord(line, "begin")) {
            ++depth;
        } else if (depth > 0 && startsWithWord(line, "end") &&
                   vbrt::trimSpaces(std::string_view(line).substr(3)).empty()) {
            if (--depth == 0) return i + 1;
        }
    }
    return input.size();
}

struct Statement {
    std::string text;
    int lead = 0;
    int codeStart = 0;  // column of the code in the statement's first input line
    int32_t lineNumber = 0;
    std::string lineNumberText;  // as written; empty when the statement has none
    std::string lineType;
    int before = 0;
    int after = 0;
    bool structureStart = false, structureEnd = false, isCase = false;
    bool procedureStart = false, procedureEnd = false, typeStart = false, typeEnd = false;
    bool declaration = false, directive = false, comment = false, label = false, empty = false, rem = false;
    bool enumMember = false;  // a member of an Enum block: a name and its value, no "As" clause
    bool event = false;       // an Event's declaration: the event has no type, no "As" clause
};

class FormatRun {
public:
    FormatRun(const FormatSettings& s, int numberWidth) : s_(s), ia_(s.IndentAmount), numberWidth_(numberWidth) {}

    std::vector<FormattedLine> run(const std::vector<std::string>& input, const LineProgress& progress) {
        int32_t counter = 0;
        const std::size_t header = headerLineCount(input);
        for (const std::string& line : input) {
            ++counter;
            if (progress) progress(counter);
            if (static_cast<std::size_t>(counter) <= header) {
                FormattedLine kept;
                kept.text = line;
                out_.push_back(std::move(kept));
                continue;
            }
            if (!continuing_ && (designerDepth_ > 0 || (!insideType_ && opensDesignerBlock(line)))) {
                keepDesignerLine(line);
                continue;
            }
            processLine(line);
        }
        if (continuing_) {
            // A comment continued past the last line keeps its lines as they
            // stand. Code so continued ends with the text as it would at a
            // line that closes it, so that formatting again changes nothing
            // once a right-side comment and its mark are gone.
            const std::string lower = toLower(joined_);
            const bool comment = (!lower.empty() && lower[0] == '\'') || startsWithWord(lower, "rem");
            if (readsAsBasic(written_))
                closeContinued(joined_, kept_.substr(0, kept_.size() - 2), !comment);
            else
                keepAsWritten(written_, contLead_);
        }
        if (!pending_comments_.empty()) flushAtEnd();
        applyNumberColumn();
        return std::move(out_);
    }

private:
    // A continued statement ends: joined into one line where the settings
    // ask for it and it may be, else its lines kept as written.
    void closeContinued(const std::string& joined, const std::string& kept, bool mayJoin) {
        continuing_ = false;
        const bool joining = mayJoin && s_.ContinueEnable && s_.ContinuedLinesCombine;
        // Joined, an underscore of the code that came to stand last would
        // read as a continuation mark: such lines stay as they are.
        if (joining && joined.size() <= kMaxJoinedLength && !vbrt::continuesOnNextLine(joined))
            processStatement(joined, contLead_, contNumber_, contCodeStart_);
        else
            processStatement(kept, contLead_, contNumber_, contCodeStart_);
    }

    // A statement the formatter does not read as Basic stays as it was
    // written, its line number and blanks included, and changes no block's
    // level: comments held for the next statement are placed before it.
    void keepAsWritten(const std::string& text, int lead) {
        continuing_ = false;
        lastInputLead_ = lead;
        if (!pending_comments_.empty()) {
            flushStandAloneComments(pending_comments_, out_, flushColumn(lead), true, numberWidth_, s_);
            pending_comments_.clear();
        }
        FormattedLine line;
        line.text = text;
        line.indent = lead;
        line.asWritten = true;
        out_.push_back(std::move(line));
        insertedBlankUnmatched_ = false;
    }

    // A line that starts a statement with the word Begin opens a block of
    // designer lines, as after a header, up to the line that holds End
    // alone: Basic reads no code there, so its lines stay as written.
    static bool opensDesignerBlock(std::string_view line) {
        const std::string_view t = vbrt::trimLeft(line, " \t\f");
        return t.size() > 5 && toLower(t.substr(0, 5)) == "begin" &&
               (t[5] == ' ' || t[5] == '\t' || t[5] == '\f' || t[5] == '\x1a');
    }

    void keepDesignerLine(std::string_view line) {
        if (designerDepth_ == 0)
            designerDepth_ = 1;
        else if (toLower(vbrt::trim(line, " \t\f\x1a")) == "end")
            --designerDepth_;
        else if (opensDesignerBlock(line))
            ++designerDepth_;
        keepAsWritten(std::string(line), leadingBlankCount(line));
    }

    // A continued line kept as written loses the blanks behind its
    // continuation mark here: a tab left there would become a blank, and
    // go only when the text is formatted again.
    static std::string keptLine(std::string_view line) { return std::string(vbrt::trimRightBlanks(line)) + "\r\n"; }

    // One physical line. A line number is taken off here, where the reader
    // still sees the line as written and knows whether it continues another.
    void processLine(std::string_view line) {
        const bool startsStatement = !continuing_;
        std::string numberText;
        int codeStart = vbrt::trimSpaces(line).empty() ? 0 : leadingBlankCount(line);
        std::string_view body = line;
        if (auto number = takenLineNumber(lineNumbers_, line)) {
            numberText = std::string(number->digits);
            body = line.substr(number->digits.size());
            codeStart = static_cast<int>(number->digits.size()) + leadingBlankCount(body);
            if (vbrt::trimSpaces(body).empty()) codeStart = 0;
        }
        // A line of blanks has no indentation: its output holds none either.
        const int lead = vbrt::trimSpaces(line).empty() || !numberText.empty() ? 0 : leadingBlankCount(line);
        if (lineNumbers_.continued()) {
            std::string_view code = body.substr(0, vbrt::continuationMarkAt(body));
            if (startsStatement) {
                continuing_ = true;
                contLead_ = lead;
                contCodeStart_ = codeStart;
                contNumber_ = numberText;
                joined_ = std::string(vbrt::trimLeftSpaces(code));
                kept_ = keptLine(vbrt::trimLeftSpaces(body));
                written_ = std::string(line);
            } else {
                joined_ = std::string(vbrt::trimSpaces(joined_ + " " + std::string(vbrt::trimSpaces(code))));
                kept_ += keptLine(line);
                written_.append("\r\n").append(line);
            }
            return;
        }
        if (!startsStatement) {
            written_.append("\r\n").append(line);
            if (!readsAsBasic(written_))
                keepAsWritten(written_, contLead_);
            else
                closeContinued(joined_ + " " + std::string(vbrt::trimSpaces(line)),
                               kept_ + std::string(vbrt::trimRightSpaces(line)), true);
            return;
        }
        if (!readsAsBasic(line))
            keepAsWritten(std::string(line), lead);
        else
            processStatement(std::string(vbrt::trimSpaces(body)), lead, numberText, codeStart);
    }

    // Splitting never puts at the start of a line what would read there as
    // something else: a line number, or a lone "_" that would continue the
    // line into the next statement. Such a piece stays with the one before.
    static bool readsOtherwiseAtLineStart(std::string_view rest) {
        return vbrt::lineNumberOf(vbrt::trimLeftSpaces(rest), false).has_value() ||
               startsWithLoneMark(trimContinuations(rest));
    }

    void processStatement(std::string text, int lead, const std::string& numberText, int codeStart) {
        lastInputLead_ = lead;
        if (text.find('\t') != std::string::npos)
            text = std::string(vbrt::trimSpaces(replaceTabsOutsideLiterals(text)));
        // The lines of a Type or Enum block are its members: a piece split
        // off one would be read as a member of its own.
        if (!(s_.SplitMultiEnable && s_.SplitMultiStatement) || insideType_ || text.find(':') == std::string::npos) {
            processPiece(text, lead, numberText, codeStart);
            return;
        }
        std::string masked = maskLiterals(text);
        masked.resize(commentStart(masked));
        const std::size_t lastCode = std::string_view(masked).find_last_not_of(' ');
        const std::string lowerMasked = toLower(masked);
        std::size_t from = 0;
        std::size_t searchFrom = 0;
        bool first = true;
        while (true) {
            std::size_t colon = masked.find(':', searchFrom);
            if (colon == std::string::npos || restStaysWhole(std::string_view(lowerMasked).substr(from))) break;
            if (colon != lastCode && readsOtherwiseAtLineStart(std::string_view(text).substr(colon + 1))) {
                searchFrom = colon + 1;
                continue;
            }
            std::string piece(trimContinuations(std::string_view(text).substr(from, colon - from)));
            // A label keeps its colon; so does a number before the first
            // colon ("10:"), which was not taken off as a line number.
            std::string_view head = vbrt::trimSpaces(std::string_view(lowerMasked).substr(from, colon - from + 1));
            const bool labelColon =
                first && (!leadingLabel(head).empty() ||
                          (head.size() > 1 &&
                           std::all_of(head.begin(), head.end() - 1, [](unsigned char c) { return std::isdigit(c); })));
            if (colon == lastCode || labelColon) piece += ':';
            processPiece(piece, lead, first ? numberText : std::string(), first ? codeStart : lead);
            first = false;
            from = searchFrom = colon + 1;
        }
        // What follows a statement's last colon is a statement only when
        // something stands there: a lone label leaves no empty line behind.
        const std::string_view rest = trimContinuations(std::string_view(text).substr(from));
        if (first || !rest.empty())
            processPiece(first ? std::string_view(text) : rest, lead, first ? numberText : std::string(),
                         first ? codeStart : lead);
    }

    void processPiece(std::string_view piece, int lead, const std::string& numberText, int codeStart) {
        Statement st;
        st.lead = lead;
        st.lineNumberText = numberText;
        if (!numberText.empty()) {
            auto number = vbrt::lineNumberOf(numberText, false);
            st.lineNumber = number && number->value ? *number->value : 0;
        }
        st.text = std::string(vbrt::trimSpaces(piece));
        st.codeStart = codeStart;
        // A statement kept over several lines is classified as one line.
        const std::string lower = toLower(withoutLineBreaks(st.text));
        // A word ends at a blank or where a comment starts ("Do'note").
        std::string firstWord = lower.substr(0, std::min(lower.find(' '), lower.find('\'', 1)));
        if (s_.SACEnable && s_.SACRemove && !numberText.empty() && !firstWord.empty() && firstWord[0] == '\'') {
            // A removed comment's line number may be a jump target: it stays.
            st.text.clear();
            firstWord.clear();
        }
        // "Do:" is the statement Do before a colon, not a label.
        if (const std::size_t colon = firstWord.find(':');
            colon != std::string::npos && colon > 0 && isStatementKeyword(std::string_view(firstWord).substr(0, colon)))
            firstWord.resize(colon);
        // "10:x" is the label 10 before a statement, as "10: x" is: it stays
        // at the start of its line, the one place Basic reads a number label.
        if (const std::size_t colon = firstWord.find(':');
            colon != std::string::npos && colon > 0 &&
            std::all_of(firstWord.begin(), firstWord.begin() + static_cast<std::ptrdiff_t>(colon),
                        [](unsigned char c) { return std::isdigit(c); }))
            firstWord.resize(colon + 1);
        if (firstWord.empty()) {
            st.empty = true;
            if (numberText.empty() && s_.BlankEnable) {
                if (s_.BlankLinesRemove) return;
                if (insertedBlankUnmatched_) {
                    // The blank line the rules put here last time.
                    insertedBlankUnmatched_ = false;
                    return;
                }
            }
        }
        classify(st, firstWord, lower);
        // A comment that goes leaves nothing behind: the statements around
        // it stand as they would without it.
        if (st.comment && s_.SACEnable && s_.SACRemove) return;
        if (s_.BlankEnable) blankBefore(st);
        const int align = indent(st);

        if (st.comment && s_.SACEnable) {
            // Its continuation lines move as its first line moves: with
            // indenting, from where its code started.
            pending_comments_.push_back({std::string(vbrt::trimSpaces(st.text)), st.lineNumber, st.lineNumberText,
                                         s_.IndentEnable ? st.codeStart : -1});
            carryOver(st);
            return;
        }

        std::string comment;
        bool keepsComment = false;
        if (s_.RSCEnable && !st.comment && !st.rem && !st.empty) takeRightSideComment(st, comment, keepsComment);

        std::vector<std::string> lines =
            st.declaration ? declarationLines(st, align) : std::vector<std::string>{st.text};
        const bool alignsAs = st.declaration && s_.AlignAsEnable && st.lineType.find("declare") == std::string::npos;
        // Basic reads an Attribute line whole: it is never continued.
        const bool breaks = s_.ContinueEnable && s_.ContinueLongLines && firstWord != "attribute";
        for (std::string& line : lines) {
            if (breaks) {
                continueLongLine(line, numberWidth_, s_);
                // Breaking may have moved the aligned "As": it is aligned again
                // on the line it landed on, as a kept line would be next time.
                if (alignsAs && line.find("\r\n") != std::string::npos) alignAsClause(line, s_);
            }
            if (keepsComment) {
                const int last = lastLineLength(line);
                if (breaks)
                    line +=
                        placeRightSideComment(comment, last, line.find("\r\n") != std::string::npos, numberWidth_, s_);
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
        const std::string lm = std::string(vbrt::trimSpaces(masked));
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
            insideEnum_ = w == "enum";
        } else if (w == "else" || w == "elseif") {
            // IndentElse from the If's column; an Else straight after its
            // block If, nothing between, stands at the If's column. After an
            // ElseIf the change it left brings the next one to its column.
            if (blockIfPending_) {
                st.before = pending_ - ia_;
                st.after = ia_;
            } else {
                st.before = pending_ - ia_ + s_.IndentElse;
                st.after = ia_ - s_.IndentElse;
            }
        } else if (w == "wend" || w == "loop") {
            st.before = pending_ - ia_;
            st.structureEnd = true;
        } else if (w == "next") {
            st.before = pending_ - ia_ * loopsClosedByNext(lm.substr(0, std::min(lm.size(), lm.find(':'))));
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
            st.enumMember = insideEnum_;
        }
        if (w != "if" && !st.comment && !st.rem && !st.directive && lm.find(':') != std::string::npos)
            st.after += ia_ * blocksAfterFirstPiece(lm);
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
        st.event = has(" event ");
        const bool declare = has(" declare ");
        if (has(" type ") || has(" enum ")) {
            st.lineType += has(" type ") ? " type" : " enum";
            st.typeStart = true;
            insideType_ = true;
            insideEnum_ = !has(" type ");
            st.after = ia_;
        } else if (!declare && has(" const ")) {
            st.lineType += " const";
        }
    }

    void classifyEnd(Statement& st, const std::string& lower) {
        std::string_view rest = vbrt::trimLeftSpaces(std::string_view(lower).substr(3));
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
            insideEnum_ = false;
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
        if (st.structureStart)
            wanted = s_.BlankBeforeStructureStart;
        else if (st.structureEnd)
            wanted = s_.BlankBeforeStructureEnd;
        else if (st.procedureStart)
            wanted = s_.BlankBeforeProcedureStart;
        else if (st.procedureEnd)
            wanted = s_.BlankBeforeProcedureEnd;
        else if (st.isCase)
            wanted = s_.BlankBeforeCase;
        else if (st.typeStart)
            wanted = s_.BlankBeforeType;
        else
            return;
        if (wanted && !previousLineBlank()) insertBlank();
    }

    void blankAfter(const Statement& st) {
        bool wanted;
        if (st.structureStart)
            wanted = s_.BlankAfterStructureStart;
        else if (st.structureEnd)
            wanted = s_.BlankAfterStructureEnd;
        else if (st.procedureStart)
            wanted = s_.BlankAfterProcedureStart;
        else if (st.procedureEnd)
            wanted = s_.BlankAfterProcedureEnd;
        else if (st.isCase)
            wanted = s_.BlankAfterCase;
        else if (st.typeEnd)
            wanted = s_.BlankAfterType;
        else
            return;
        if (wanted && !previousLineBlank()) insertBlank();
    }

    // With indentation off a statement keeps its input column. A number
    // column stands before every indented line, so the column kept is the
    // one after it; a line indented no further than the number column's
    // width keeps one blank of its own, so that it stays indented.
    int columnKept(int lead) const {
        if (numberWidth_ <= 0 || lead <= 0) return lead;
        return std::max(1, lead - numberWidth_ - 1);
    }

    int numberPrefixWidth(const Statement& st, int align) const {
        if (numberWidth_ <= 0) return 0;
        const int digits = static_cast<int>(st.lineNumberText.size());
        if (digits > 0) return st.label ? digits + 1 : std::max(numberWidth_ + 1, digits + 1);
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
            // A numbered statement keeps the column its code had after the number.
            col = st.lineNumberText.empty() ? columnKept(st.lead) : std::max(0, st.codeStart - numberWidth_ - 1);
            printed = col;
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
        // Code that was indented stays off the line's first column where it
        // would read there as something else: a lone continuation mark, or
        // digits that would become a line number when read again.
        const bool readsOtherwiseFirst =
            startsWithLoneMark(st.text) || (!st.label && vbrt::lineNumberOf(st.text, false).has_value());
        if (st.codeStart > 0 && st.lineNumberText.empty() && readsOtherwiseFirst) {
            st.text.insert(0, 1, ' ');
            ++printed;
        }
        // A held stand-alone comment is placed later, at its own column; its
        // continuation lines stay where they were.
        const bool held = st.comment && s_.SACEnable;
        if (!held && st.text.find("\r\n") != std::string::npos && s_.IndentEnable)
            shiftContinuationLines(st.text, printed + numberPrefixWidth(st, col) - st.codeStart);
        return col;
    }

    void takeRightSideComment(Statement& st, std::string& comment, bool& keeps) {
        const std::string masked = maskLiterals(st.text);
        const std::size_t q = masked.find('\'');
        if (q == std::string::npos) return;
        // A comment moved to a continuation line last time leaves its line
        // break and the " _" before it behind: they go with it. A " _" on
        // the comment's own line is code, and stays.
        std::string_view kept = vbrt::trimRightSpaces(std::string_view(st.text).substr(0, q));
        while (endsWith(kept, "\r\n")) {
            kept = vbrt::trimRightSpaces(kept.substr(0, kept.size() - 2));
            if (endsWith(kept, " _")) kept = vbrt::trimRightSpaces(kept.substr(0, kept.size() - 2));
        }
        std::string code(kept);
        // Without the comment, a mark left at the end of the code would
        // continue the statement onto the next line, and behind lone marks
        // it is no right-side comment: either way it stays as it is.
        if (vbrt::continuesOnNextLine(code) || vbrt::trimSpaces(code).empty()) return;
        if (!s_.RSCRemove) {
            comment = commentOnOneLine(std::string_view(st.text).substr(q));
            keeps = true;
        }
        st.text = std::move(code);
    }

    std::vector<std::string> declarationLines(const Statement& st, int align) {
        std::vector<std::string> lines{st.text};
        // A member of a Type or Enum block has no declaring word to repeat:
        // it is never split at its commas.
        if (s_.SplitMultiEnable && s_.SplitMultiDim && !st.lineType.empty()) {
            // With indenting off every line keeps the column the first one kept.
            const bool indented = !s_.IndentEnable || !(st.declaration && !s_.IndentDeclarations);
            lines = splitDeclaration(st.text, st.lineType, indented ? align : 0);
        }
        const bool declare = st.lineType.find("declare") != std::string::npos;
        for (std::string& line : lines) {
            // The head of a Type or Enum block names no variable, and an Enum
            // member or an Event takes no type: no "As" goes there.
            if (s_.ReplaceTypeChars && !declare && !st.typeStart && !st.enumMember && !st.event)
                replaceTypeCharacters(line);
            if (s_.AlignAsEnable && !declare) alignAsClause(line, s_);
        }
        return lines;
    }

    // The column of the last output line that holds text: a blank line, read
    // or inserted by the blank-line rules, has none to align with.
    int priorColumn() const {
        for (auto line = out_.rbegin(); line != out_.rend(); ++line)
            if (!line->text.empty()) return line->indent;
        return s_.StartColumn;
    }

    int flushColumn(int align) const {
        if (s_.SACAlignWithNext) return align;
        if (s_.SACAlignWithPrior) return priorColumn();
        return s_.StartColumn;
    }

    void emit(const Statement& st, const std::vector<std::string>& lines, int align, bool keepsComment) {
        if (!pending_comments_.empty()) {
            flushStandAloneComments(pending_comments_, out_, flushColumn(align), true, numberWidth_, s_);
            pending_comments_.clear();
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            FormattedLine line;
            line.text = lines[i];
            line.indent = align;
            line.lineType = st.lineType;
            line.hasRightSideComment = keepsComment;
            line.lineNumber = i == 0 ? st.lineNumber : 0;
            if (i == 0) line.lineNumberText = st.lineNumberText;
            out_.push_back(std::move(line));
        }
        insertedBlankUnmatched_ = false;
    }

    // The branches of an #If are alternatives: each starts from the level
    // the first one started at, and the code after #End If goes on from the
    // last one.
    void carryOver(const Statement& st) {
        if (st.directive) {
            directivePending_ = st.after;
            if (st.lineType == "#if") {
                branchStarts_.push_back({codeLevel_, pending_});
            } else if (st.lineType == "#else" || st.lineType == "#elseif") {
                if (!branchStarts_.empty()) std::tie(codeLevel_, pending_) = branchStarts_.back();
            } else if (st.lineType == "#end if") {
                if (!branchStarts_.empty()) branchStarts_.pop_back();
            }
        } else if (!((st.empty || st.comment) && firstCasePending_)) {
            pending_ = st.after;
            blockIfPending_ = st.lineType == "if" && st.structureStart;
        }
    }

    void flushAtEnd() {
        int column;
        bool applyOffset = true;
        if (s_.SACAlignWithPrior && out_.empty()) {
            column = s_.StartColumn;
        } else if (!s_.IndentEnable) {
            column = columnKept(lastInputLead_);
            applyOffset = false;
        } else {
            column = s_.SACAlignWithPrior ? priorColumn() : s_.StartColumn;
        }
        flushStandAloneComments(pending_comments_, out_, column, applyOffset, numberWidth_, s_);
        pending_comments_.clear();
    }

    void applyNumberColumn() {
        if (numberWidth_ <= 0) return;
        for (FormattedLine& line : out_) {
            if (line.asWritten) continue;
            if (!line.lineNumberText.empty()) {
                const std::string& number = line.lineNumberText;
                if (line.text.empty())
                    line.text = number;
                else if (line.lineType == "label")
                    line.text = number + " " + line.text;
                else
                    line.text =
                        number + blanks(std::max(1, numberWidth_ + 1 - static_cast<int>(number.size()))) + line.text;
            } else if (line.indent > 0 && !line.text.empty() &&
                       !(line.lineType == "label" && std::isdigit(static_cast<unsigned char>(line.text[0])))) {
                // A number label ("20:") stays at the start of its line: only
                // there does Basic read it as one.
                line.text = blanks(numberWidth_ + 1) + line.text;
            }
        }
    }

    const FormatSettings& s_;
    const int ia_;
    const int numberWidth_;
    std::vector<FormattedLine> out_;

    vbrt::LineNumberReader lineNumbers_;
    bool continuing_ = false;
    int contLead_ = 0;
    int contCodeStart_ = 0;
    std::string contNumber_;
    std::string joined_;
    std::string kept_;
    std::string written_;    // the lines of a continued statement as they were read
    int designerDepth_ = 0;  // Begin blocks open around the line, outside the header

    int codeLevel_ = 0;
    int pending_ = 0;
    // The pending change is the one a block If left: nothing stood between.
    bool blockIfPending_ = false;
    int directiveLevel_ = 0;
    int directivePending_ = 0;
    int moduleDirectiveLevel_ = 0;
    int moduleDirectivePending_ = 0;
    std::vector<std::pair<int, int>> branchStarts_;  // code level and pending change at each open #If
    bool insideProcedure_ = false;
    bool insideType_ = false;
    bool insideEnum_ = false;
    bool firstCasePending_ = false;
    bool insertedBlankUnmatched_ = false;
    int lastInputLead_ = 0;
    std::vector<PendingComment> pending_comments_;
};

// The widest line number the statements start with: a number the caller's
// count missed still gets its column.
int widestLineNumber(const std::vector<std::string>& input) {
    int widest = 0;
    vbrt::LineNumberReader reader;
    for (const std::string& line : input)
        if (auto n = takenLineNumber(reader, line)) widest = std::max(widest, static_cast<int>(n->digits.size()));
    return widest;
}

}  // namespace

std::vector<FormattedLine> formatLines(const std::vector<std::string>& input, const FormatSettings& settings,
                                       int numberColumnWidth, const LineProgress& progress) {
    const int width = std::max(numberColumnWidth, widestLineNumber(input));
    return FormatRun(settings, width).run(input, progress);
}

}  // namespace ksformatter
