// Every source file of the corpus, under several sets of settings: the
// formatter must not fail, must be stable (formatting its output again
// changes nothing), must keep every code token in order (only layout may
// change) and must keep every comment word.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "golden_support.h"
#include "vb_tokens.h"

namespace ksformatter::testing {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> corpusSources() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(KS_CORPUS_DIR)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".bas" || ext == ".cls" || ext == ".frm" || ext == ".ctl") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct SettingsCase {
    const char* name;
    const char* settings;
    bool tokensKept;  // false where declarations are rewritten on purpose
};

const char* const kEverythingOn =
    "ContinueEnable = True\nContinueLongLines = True\nContinuedLinesCombine = True\n"
    "BlankEnable = True\nSACEnable = True\nSACWrapStartIndicator = \"{\"\nSACWrapEndIndicator = \"}\"\n"
    "RSCEnable = True\nAlignAsEnable = True\nSplitMultiEnable = True\nReplaceTypeChars = True\n";

const SettingsCase kCases[] = {
    {"defaults", "", true},
    {"layout", "ContinueEnable = True\nBlankEnable = True\nBlankLinesRemove = False\nSACEnable = True\n"
               "RSCEnable = True\nRSCNextColumn = False\nSplitMultiEnable = True\nSplitMultiDim = False\n"
               "MaximumLineWidth = 60\nIndentCase = -4\nIndentElse = -2\nIndentBaseLine = False\n",
     true},
    {"kept continuations", "ContinueEnable = True\nContinuedLinesCombine = False\nAlignAsEnable = True\n"
                           "AlignAsNextColumn = 0\nIndentAmount = 2\n",
     true},
    {"everything on", kEverythingOn, false},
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

bool keepsCommentWords(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::map<std::string, int> count;
    for (const auto& w : after) ++count[w];
    for (const auto& w : before)
        if (--count[w] < 0) return false;
    return true;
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
        if (file.compare(pos, 10, "Attribute ") == 0) codeStart = end + 2;
        else if (codeStart > 0) break;
        pos = end + 2;
    }
    return file.substr(codeStart);
}

TEST(CorpusFormatting, StableAndKeepsWhatTheCodeSays) {
    const auto files = corpusSources();
    ASSERT_GT(files.size(), 100u);
    for (const SettingsCase& c : kCases) {
        int failures = 0;
        for (const fs::path& path : files) {
            const std::string input = codePart(readFixture(path.string()));
            if (input.compare(0, 8, "VERSION ") == 0) continue;  // a form description without code
            const std::string once = formatWith(c.settings, input);
            const std::string twice = formatWith(c.settings, once);
            const CodeTokens before = tokenize(input);
            const CodeTokens after = tokenize(once);
            bool ok = true;
            if (once != twice) {
                ADD_FAILURE() << c.name << ": not stable: " << path;
                ok = false;
            }
            if (c.tokensKept && before.code != after.code) {
                ADD_FAILURE() << c.name << ": code changed: " << path << "\n" << firstDifference(before.code, after.code);
                ok = false;
            }
            if (!keepsCommentWords(before.commentWords, after.commentWords)) {
                ADD_FAILURE() << c.name << ": comment words lost: " << path;
                ok = false;
            }
            if (!ok && ++failures >= 5) break;
        }
    }
}

}  // namespace
}  // namespace ksformatter::testing
