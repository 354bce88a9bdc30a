#include "addin/formatter/tests/format_properties.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>

#include "parser_engine/constants.h"
#include "addin/formatter/tests/golden_support.h"
#include "addin/formatter/ks_code_lines.h"
#include "parser_engine/model.h"
#include "addin/formatter/tests/vb_tokens.h"
#include "parser_engine/grammar/vbparser.h"
#include "vbrt/textcase.h"

namespace ksformatter::testing {

namespace {

bool sameWord(const std::string& a, const char* b) { return vbrt::equalsNoCase(a, b); }

bool isDeclaringWord(const std::string& w) {
    for (const char* d : {"Dim", "Public", "Private", "Global", "Static", "Const", "Friend"})
        if (sameWord(w, d)) return true;
    return false;
}

// The switches a fuzz input sets, bit by bit from its first byte on.
const char* const kFlags[] = {
    "ContinueEnable",
    "ContinuedLinesCombine",
    "ContinueLongLines",
    "IndentEnable",
    "IndentBaseLine",
    "IndentDeclarations",
    "BlankEnable",
    "BlankLinesRemove",
    "BlankBeforeStructureStart",
    "BlankBeforeStructureEnd",
    "BlankAfterStructureStart",
    "BlankAfterStructureEnd",
    "BlankBeforeCase",
    "BlankAfterCase",
    "BlankBeforeProcedureStart",
    "BlankAfterProcedureStart",
    "BlankBeforeProcedureEnd",
    "BlankAfterProcedureEnd",
    "BlankBeforeType",
    "BlankAfterType",
    "SACEnable",
    "SACAlignWithNext",
    "SACAlignWithPrior",
    "SACRemove",
    "SACWrapEnable",
    "SACWrapToStartLineWidth",
    "RSCEnable",
    "RSCNextColumn",
    "RSCRemove",
    "AlignAsEnable",
    "SplitMultiEnable",
    "SplitMultiDim",
    "SplitMultiStatement",
    "ReplaceTypeChars",
    "FormatEnable",
};
const char* const kIndicators[] = {"", "{", "}", "*", "<<", ">>", "'", "_"};

// Whether a line after the first starts like a file's header ("VERSION 5.00"),
// which the engine reads as the start of a form's description.
bool headerLineAfterTheFirst(const std::string& text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        std::size_t i = at + 1;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (text.size() - i > 8 && vbrt::equalsNoCase(text.substr(i, 8), "version ")) return true;
    }
    return false;
}

// Whether the text could come from Basic's editor: it holds no NUL byte, no
// header line after its first line, and leaves no string or bracketed name
// open at the end of a line (outside comments); the editor closes such a
// string when the line is entered, and the engine passes over a stray "[".
// What they mean is not settled.
bool isEditorText(const std::string& text) {
    if (text.find('\0') != std::string::npos || headerLineAfterTheFirst(text)) return false;
    bool inString = false, inBracket = false, inComment = false, commentGoesOn = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char ch = i < text.size() ? text[i] : '\n';
        if (ch == '\r' || ch == '\n') {
            if (inString || inBracket) return false;
            inComment = inComment && commentGoesOn;
            commentGoesOn = false;
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            continue;
        }
        if (inComment) {
            if (ch == '_' && i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t'))
                commentGoesOn = true;
            else if (ch != ' ' && ch != '\t')
                commentGoesOn = false;
        } else if (inBracket) {
            inBracket = ch != ']';
        } else if (ch == '"') {
            inString = !inString;
        } else if (!inString && ch == '[') {
            inBracket = true;
        } else if (!inString && ch == '\'') {
            inComment = true;
        }
    }
    return true;
}

}  // namespace

PropertySettings describeSettings(const std::string& list) {
    ksCodeLines lines;
    applySettingsList(lines, list);
    const FormatSettings& s = lines.settings();
    PropertySettings p;
    p.list = list;
    p.rewrites = s.ReplaceTypeChars || (s.SplitMultiEnable && s.SplitMultiDim);
    p.dropsComments = (s.SACEnable && s.SACRemove) || (s.RSCEnable && s.RSCRemove);
    p.formatOff = !s.FormatEnable;
    return p;
}

PropertySettings settingsFromBytes(const uint8_t* s) {
    std::string list;
    for (std::size_t i = 0; i < std::size(kFlags); ++i) {
        bool on = (s[i / 8] >> (i % 8)) & 1;
        // Formatting is on for most inputs: off, it only hands the text back.
        if (std::string_view(kFlags[i]) == "FormatEnable") on = (s[4] & 0x0F) != 0;
        list += std::string(kFlags[i]) + " = " + (on ? "True" : "False") + "\n";
    }
    auto pick = [&](const char* name, int lo, int hi, uint8_t byte) {
        list += std::string(name) + " = " + std::to_string(lo + byte % (hi - lo + 1)) + "\n";
    };
    pick("MaximumLineWidth", 40, 255, s[5]);
    pick("IndentAmount", 0, 10, s[6]);
    pick("IndentElse", -4, 4, s[7]);
    pick("IndentCase", -4, 4, s[8]);
    pick("ContinueIndentAmount", 0, 10, s[9]);
    pick("SACOffset", -10, 10, s[10]);
    pick("RSCStartColumn", 30, 225, s[11]);
    pick("AlignAsInColumn", 0, 80, s[12]);
    pick("StartColumn", 0, 250, s[13]);  // after MaximumLineWidth, which holds it below itself
    list += "AlignAsNextColumn = " + std::string((s[14] & 1) ? "-1" : "0") + "\n";
    list += "SACWrapStartIndicator = \"" + std::string(kIndicators[(s[14] >> 1) & 7]) + "\"\n";
    list += "SACWrapEndIndicator = \"" + std::string(kIndicators[(s[14] >> 4) & 7]) + "\"\n";
    return describeSettings(list);
}

std::string sourceFromBytes(const uint8_t* data, std::size_t size) {
    std::string text;
    text.reserve(size + size / 8);
    for (std::size_t i = 0; i < size; ++i) {
        const char ch = static_cast<char>(data[i]);
        if (ch == '\r') {
            text += "\r\n";
            if (i + 1 < size && data[i + 1] == '\n') ++i;
        } else if (ch == '\n') {
            text += "\r\n";
        } else {
            text += ch;
        }
    }
    return text;
}

int syntaxErrorCount(const std::string& text) {
    using namespace ksvb5p;
    udtProject project;
    ConstantsTable constants;
    constants.AddBuiltIns();
    std::ostringstream errors;
    CVBParser parser(project, constants);
    parser.setErrorStream(&errors);
    auto module = NewSourceModule("Checked");
    parser.beginModule(*module, *module->Declarations());
    int failed = 0;
    try {
        parser.parse(text, "Checked.bas");
    } catch (const ParseFailure&) {
        failed = 1;
    }
    project.AddModule(std::move(module));
    return parser.syntaxErrorCount() + failed;
}

// The tokens with the two declaration rewrites undone: type characters and
// "As" clauses of the six types they stand for are left out, and a
// statement that repeats the declaring words of the one before it is joined
// to it by a comma, as one declaration of several names.
std::vector<std::string> withoutDeclarationRewrites(const std::vector<std::string>& tokens) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i];
        if (t.size() == 1 && std::string_view("$%&!#@").find(t[0]) != std::string_view::npos) continue;
        if (sameWord(t, "As") && i + 1 < tokens.size()) {
            const std::string& type = tokens[i + 1];
            bool typeChar = false;
            for (const char* name : {"String", "Integer", "Long", "Single", "Double", "Currency"})
                typeChar = typeChar || sameWord(type, name);
            if (typeChar) {
                ++i;
                continue;
            }
        }
        kept.push_back(t);
    }
    std::vector<std::string> joined;
    std::vector<std::string> previousLead, lead;
    bool statementStart = true;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == ";") {
            previousLead = std::exchange(lead, {});
            statementStart = true;
            joined.push_back(";");
            continue;
        }
        if (statementStart) {
            std::size_t j = i;
            if (std::all_of(kept[j].begin(), kept[j].end(), [](unsigned char c) { return std::isdigit(c); })) {
                joined.push_back(kept[j++]);  // a line number before the declaring words
                i = j;
                if (i >= kept.size()) break;
            }
            while (j < kept.size() && isDeclaringWord(kept[j])) lead.push_back(kept[j++]);
            const bool repeats = !lead.empty() && lead.size() == previousLead.size() &&
                                 std::equal(lead.begin(), lead.end(), previousLead.begin(), vbrt::equalsNoCase);
            if (repeats && !joined.empty() && joined.back() == ";") {
                joined.back() = ",";
                i = j - 1;
                statementStart = false;
                continue;
            }
            statementStart = false;
        }
        joined.push_back(kept[i]);
    }
    return joined;
}

bool keepsCommentWords(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::map<std::string, int> count;
    for (const auto& w : after) ++count[w];
    for (const auto& w : before)
        if (--count[w] < 0) return false;
    return true;
}

PropertyCheck checkProperties(const PropertySettings& settings, const std::string& input) {
    PropertyCheck c;
    c.once = formatWith(settings.list, input);
    auto broken = [&](const char* what) {
        if (!c.broken.empty()) c.broken += "; ";
        c.broken += what;
    };
    if (c.once.size() > 64 * input.size() + 4096) broken("the output is far larger than the input");
    if (settings.formatOff) {
        std::string expected = input;
        if (!expected.empty() && (expected.size() < 2 || expected.compare(expected.size() - 2, 2, "\r\n") != 0))
            expected += "\r\n";
        if (c.once != expected) broken("formatting off changed the text");
        return c;
    }
    // What is not code (a string left open at a line end, a stray word) has
    // no meaning to keep.
    if (syntaxErrorCount(input) > 0 || !isEditorText(input)) return c;
    if (syntaxErrorCount(c.once) > 0) broken("the engine reads the input but not the output");
    c.twice = formatWith(settings.list, c.once);
    if (c.twice != c.once) broken("formatting again changed the text");
    CodeTokens before = tokenize(input), after = tokenize(c.once);
    if (settings.rewrites) {
        before.code = withoutDeclarationRewrites(before.code);
        after.code = withoutDeclarationRewrites(after.code);
    }
    if (before.code != after.code) broken("the code tokens changed");
    if (!settings.dropsComments && !keepsCommentWords(before.commentWords, after.commentWords))
        broken("comment words were lost");
    return c;
}

}  // namespace ksformatter::testing
