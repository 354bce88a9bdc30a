// Developer tool: parses every source file of the corpus (or of the folders
// given on the command line) through CVBParser, prints each syntax error and
// the totals, and the speed of the parse alone.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "parser_engine/constants.h"
#include "parser_engine/grammar/tests/corpus_sources.h"
#include "parser_engine/model.h"
#include "parser_engine/grammar/scanner.h"
#include "parser_engine/grammar/vbparser.h"

namespace fs = std::filesystem;

using ksvb5p::test::readBytes;

int main(int argc, char** argv) {
    std::vector<fs::path> roots;
    bool lexOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--lex-only")
            lexOnly = true;
        else
            roots.emplace_back(argv[i]);
    }
    if (roots.empty()) roots.emplace_back(KS_CORPUS_DIR);

    std::vector<fs::path> files;
    for (const fs::path& root : roots) {
        if (fs::is_regular_file(root)) {
            files.push_back(root);
            continue;
        }
        std::vector<fs::path> found = ksvb5p::test::sourceFilesUnder(root);
        files.insert(files.end(), found.begin(), found.end());
    }
    std::sort(files.begin(), files.end());

    std::vector<std::string> texts;
    std::size_t bytes = 0;
    for (const fs::path& f : files) {
        texts.push_back(readBytes(f));
        bytes += texts.back().size();
    }

    if (lexOnly) {
        auto start = std::chrono::steady_clock::now();
        std::size_t tokens = 0;
        for (const std::string& text : texts) {
            ksvb5p::Scanner scanner(text);
            ksvb5p::StackValue value;
            while (scanner.next(value) != 0) ++tokens;
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << "tokens: " << tokens << "  " << bytes / 1e6 / seconds << " MB/s lexing alone\n";
        return 0;
    }

    ksvb5p::udtProject project;
    ksvb5p::ConstantsTable constants;
    constants.AddBuiltIns();
    ksvb5p::CVBParser parser(project, constants);
    int filesWithErrors = 0;
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto module = ksvb5p::NewSourceModule(files[i].stem().string());
        parser.beginModule(*module, *module->Declarations());
        int before = parser.syntaxErrorCount();
        try {
            parser.parse(texts[i], files[i].string());
        } catch (const std::exception& e) {
            std::cerr << files[i].string() << ": " << e.what() << "\n";
            ++filesWithErrors;
            continue;
        }
        if (parser.syntaxErrorCount() != before) ++filesWithErrors;
        project.AddModule(std::move(module));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "files: " << files.size() << "  with syntax errors: " << filesWithErrors
              << "  syntax errors: " << parser.syntaxErrorCount() << "\n"
              << "source: " << bytes / 1e6 << " MB in " << seconds << " s = " << bytes / 1e6 / seconds << " MB/s\n";
    return 0;
}
