// Every source file of the corpus, under several sets of settings: the
// formatter must not fail, must be stable (formatting its output again
// changes nothing), must keep every code token in order (only layout may
// change), must keep every comment word, and must give code the engine
// reads wherever it read the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "vbrt/source_lines.h"
#include "testsupport/corpus.h"
#include "vbrt/textcase.h"

#include "addin/formatter/tests/golden_support.h"
#include "addin/formatter/tests/format_properties.h"
#include "addin/formatter/tests/vb_tokens.h"

namespace ksformatter::testing {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusSources() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(testsupport::corpusDir())) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".bas" || ext == ".cls" || ext == ".frm" || ext == ".ctl") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Each switch is on in some set and off in another, and each amount stands
// at both ends of its range somewhere. `rewrites` marks sets that rewrite
// declarations on purpose (type characters, one declaration per line): their
// tokens are compared with those rewrites undone on both sides.
// `dropsComments` marks sets that remove comments on purpose.
struct SettingsCase {
    const char* name;
    std::string settings;
    bool rewrites = false;
    bool dropsComments = false;
};

const std::string kMastersOn =
    "FormatEnable = True\nIndentEnable = True\nContinueEnable = True\nBlankEnable = True\nSACEnable = True\n"
    "RSCEnable = True\nAlignAsEnable = True\nSplitMultiEnable = True\n";

std::string everyBlankRule(const char* value) {
    std::string rules;
    for (const char* when : {"Before", "After"})
        for (const char* what : {"StructureStart", "StructureEnd", "Case", "ProcedureStart", "ProcedureEnd", "Type"})
            rules += std::string("Blank") + when + what + " = " + value + "\n";
    return rules;
}

const std::string kOptionsOn =
    kMastersOn + everyBlankRule("True") +
    "ContinuedLinesCombine = True\nContinueLongLines = True\nIndentBaseLine = True\nIndentDeclarations = True\n"
    "BlankLinesRemove = True\nSACAlignWithNext = True\nSACAlignWithPrior = False\nSACRemove = False\n"
    "SACWrapEnable = True\nSACWrapStartIndicator = \"{\"\nSACWrapEndIndicator = \"}\"\n"
    "SACWrapToStartLineWidth = True\nRSCNextColumn = True\nRSCRemove = False\nAlignAsNextColumn = -1\n"
    "SplitMultiDim = True\nSplitMultiStatement = True\nReplaceTypeChars = True\n";

const std::vector<SettingsCase> kCases = {
    {"defaults", ""},
    {"formatting off", "FormatEnable = False\n"},
    {"masters off",
     "IndentEnable = False\nContinueEnable = False\nBlankEnable = False\nSACEnable = False\nRSCEnable = False\n"
     "AlignAsEnable = False\nSplitMultiEnable = False\n"},
    {"everything on, largest amounts",
     kOptionsOn + "MaximumLineWidth = 255\nContinueIndentAmount = 10\nIndentAmount = 10\nIndentCase = 4\n"
                  "IndentElse = 4\nSACOffset = 10\nRSCStartColumn = 225\nAlignAsInColumn = 80\nStartColumn = 250\n",
     true},
    {"everything on, smallest amounts",
     kOptionsOn + "MaximumLineWidth = 40\nContinueIndentAmount = 0\nIndentAmount = 0\nIndentCase = -4\n"
                  "IndentElse = -4\nSACOffset = -10\nRSCStartColumn = 30\nAlignAsInColumn = 0\nStartColumn = 0\n",
     true},
    {"masters on, every option off",
     kMastersOn + everyBlankRule("False") +
         "ContinuedLinesCombine = False\nContinueLongLines = False\nIndentBaseLine = False\n"
         "IndentDeclarations = False\nBlankLinesRemove = False\nSACAlignWithNext = False\nSACAlignWithPrior = False\n"
         "SACRemove = False\nSACWrapEnable = False\nSACWrapToStartLineWidth = False\nRSCNextColumn = False\n"
         "RSCRemove = False\nAlignAsNextColumn = 0\nSplitMultiDim = False\nSplitMultiStatement = False\n"
         "ReplaceTypeChars = False\nMaximumLineWidth = 40\nRSCStartColumn = 225\nAlignAsInColumn = 80\n"
         "IndentAmount = 10\nIndentCase = -4\nIndentElse = 4\nSACOffset = 10\n"},
    {"kept continuations, narrow",
     "ContinueEnable = True\nContinuedLinesCombine = False\nContinueLongLines = True\nMaximumLineWidth = 40\n"
     "ContinueIndentAmount = 0\nRSCEnable = True\nRSCNextColumn = False\nRSCStartColumn = 30\n"
     "AlignAsEnable = True\nAlignAsNextColumn = 0\nAlignAsInColumn = 80\n"},
    {"kept continuations, no indent amount",
     "IndentAmount = 0\nContinueEnable = True\nContinuedLinesCombine = False\nContinueLongLines = False\n"
     "AlignAsEnable = True\nAlignAsNextColumn = 0\nAlignAsInColumn = 0\n"},
    {"comments removed", "SACEnable = True\nSACRemove = True\nRSCEnable = True\nRSCRemove = True\nBlankEnable = True\n",
     false, true},
    {"indentation off",
     "IndentEnable = False\nSACEnable = True\nSACAlignWithNext = False\nSACAlignWithPrior = True\n"
     "RSCEnable = True\nRSCStartColumn = 225\nContinueEnable = True\nMaximumLineWidth = 255\n"
     "BlankEnable = True\nBlankLinesRemove = False\nSplitMultiEnable = True\nSplitMultiDim = False\n"},
    {"prior alignment, wrapping to the start line",
     "SACEnable = True\nSACAlignWithNext = False\nSACAlignWithPrior = True\nSACWrapEnable = True\n"
     "SACWrapStartIndicator = \"\"\nSACWrapToStartLineWidth = True\nSACOffset = -10\nStartColumn = 40\n"},
    {"layout",
     "ContinueEnable = True\nBlankEnable = True\nBlankLinesRemove = False\nSACEnable = True\n"
     "RSCEnable = True\nRSCNextColumn = False\nSplitMultiEnable = True\nSplitMultiDim = False\n"
     "MaximumLineWidth = 60\nIndentCase = -4\nIndentElse = -2\nIndentBaseLine = False\n"},
    {"kept continuations",
     "ContinueEnable = True\nContinuedLinesCombine = False\nAlignAsEnable = True\n"
     "AlignAsNextColumn = 0\nIndentAmount = 2\n"},
    {"everything on",
     "ContinueEnable = True\nContinueLongLines = True\nContinuedLinesCombine = True\n"
     "BlankEnable = True\nSACEnable = True\nSACWrapStartIndicator = \"{\"\nSACWrapEndIndicator = \"}\"\n"
     "RSCEnable = True\nAlignAsEnable = True\nSplitMultiEnable = True\nReplaceTypeChars = True\n",
     true},
};

std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    std::string context;
    for (std::size_t k = i >= 5 ? i - 5 : 0; k < i + 5 && k < a.size(); ++k) context += a[k] + " ";
    context += " <> ";
    for (std::size_t k = i >= 5 ? i - 5 : 0; k < i + 5 && k < b.size(); ++k) context += b[k] + " ";
    return context;
}

// The code window shows a file's text after its header (the form or class
// description and the Attribute lines): that is what the formatter is given.
// Snippets saved with bare line feeds are read as the IDE would show them.
std::string codePart(std::string file) {
    if (file.find("\r\n") == std::string::npos) {
        std::string crlf;
        for (char c : file) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        file = std::move(crlf);
    }
    std::size_t pos = 0, codeStart = 0;
    while (pos < file.size()) {
        std::size_t end = file.find("\r\n", pos);
        if (end == std::string::npos) break;
        if (file.compare(pos, 10, "Attribute ") == 0)
            codeStart = end + 2;
        else if (codeStart > 0)
            break;
        pos = end + 2;
    }
    return file.substr(codeStart);
}

struct SourceFile {
    fs::path path;
    std::string code;
    CodeTokens tokens;
    bool parses = false;  // the engine's grammar reads it without a syntax error
};

std::vector<SourceFile> corpusCode() {
    std::vector<SourceFile> sources;
    for (const fs::path& path : corpusSources()) {
        std::string code = codePart(readFixture(path.string()));
        if (code.compare(0, 8, "VERSION ") == 0) continue;  // a form description without code
        CodeTokens tokens = tokenize(code);
        const bool parses = syntaxErrorCount(code) == 0;
        sources.push_back({path, std::move(code), std::move(tokens), parses});
    }
    return sources;
}

// What went wrong with one set, at most a few files.
std::vector<std::string> checkSet(const SettingsCase& c, const std::vector<SourceFile>& sources) {
    std::vector<std::string> failures;
    for (const SourceFile& source : sources) {
        const std::string once = formatWith(c.settings, source.code);
        const std::string twice = formatWith(c.settings, once);
        CodeTokens before = source.tokens;
        CodeTokens after = tokenize(once);
        if (c.rewrites) {
            before.code = withoutDeclarationRewrites(before.code);
            after.code = withoutDeclarationRewrites(after.code);
        }
        std::string problem;
        if (once != twice) problem += " not stable;";
        if (before.code != after.code) problem += " code changed: " + firstDifference(before.code, after.code) + ";";
        if (!c.dropsComments && !keepsCommentWords(before.commentWords, after.commentWords))
            problem += " comment words lost;";
        if (source.parses && syntaxErrorCount(once) > 0) problem += " the engine reads the input but not the output;";
        if (!problem.empty()) failures.push_back(std::string(c.name) + ": " + source.path.string() + ":" + problem);
        if (failures.size() >= 5) break;
    }
    return failures;
}

// The sets run side by side: each thread formats with objects of its own.
TEST(CorpusFormatting, EverySettingSetIsStableAndKeepsWhatTheCodeSays) {
    KS_REQUIRE_CORPUS();
    const auto sources = corpusCode();
    ASSERT_GT(sources.size(), 100u);
    std::vector<std::vector<std::string>> failures(kCases.size());
    std::atomic<std::size_t> nextCase{0};
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (std::size_t i; (i = nextCase++) < kCases.size();) failures[i] = checkSet(kCases[i], sources);
        });
    for (std::thread& w : workers) w.join();
    for (std::size_t i = 0; i < kCases.size(); ++i)
        for (const std::string& f : failures[i]) ADD_FAILURE() << f;
}

// Numbering and unnumbering real code: the numbered text is stable, and
// taking the numbers off again gives the text formatting alone gives.
TEST(CorpusFormatting, NumberingRoundTripsOnEveryFile) {
    KS_REQUIRE_CORPUS();
    const auto sources = corpusCode();
    const char* const sets[] = {"",
                                "ContinueEnable = True\nContinuedLinesCombine = False\nMaximumLineWidth = 40\n"
                                "ContinueIndentAmount = 0\n"};
    std::vector<std::vector<std::string>> failures(std::size(sets));
    std::vector<std::thread> workers;
    for (std::size_t k = 0; k < std::size(sets); ++k)
        workers.emplace_back([&, k] {
            for (const SourceFile& source : sources) {
                vbrt::LineNumberReader reader;
                bool numbered = false;
                std::size_t pos = 0;
                while (pos < source.code.size() && !numbered) {
                    std::size_t end = source.code.find("\r\n", pos);
                    if (end == std::string::npos) end = source.code.size();
                    numbered = reader.next(std::string_view(source.code).substr(pos, end - pos)).has_value();
                    pos = end + 2;
                }
                if (numbered) continue;  // numbers of its own would be taken off
                auto lines = std::make_shared<ksCodeLines>();
                applySettingsList(*lines, sets[k]);
                lines->setText(source.code);
                const std::string formatted = lines->Text();
                lines->NumberLines(10, 10);
                const std::string withNumbers = lines->Text();
                lines->setText(withNumbers);
                std::string problem;
                if (lines->Text() != withNumbers) problem += " numbered text not stable;";
                lines->RemoveLineNumbers();
                if (lines->Text() != formatted) problem += " unnumbered text differs from the formatted one;";
                if (!problem.empty()) failures[k].push_back(source.path.string() + ":" + problem);
                if (failures[k].size() >= 5) break;
            }
        });
    for (std::thread& w : workers) w.join();
    for (const auto& set : failures)
        for (const std::string& f : set) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace ksformatter::testing
