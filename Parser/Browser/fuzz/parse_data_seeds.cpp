// Seeds of the parse-data loader: the engine's ".opd" and ".xpd" of the
// sample project and of the name-resolution test project, written into the
// folder given.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "parser_engine/engine.h"
#include "parser_engine/grammar_parser.h"

// Produces seed files for the parse-data fuzzer by running the parser engine over two projects,
// twice each: once with a ppcond.dat holding only the Win32 line and once with an added Item line.
// Each run works on a fresh copy of the project under out/work, so no file from an earlier run is
// seen. Each run's output is copied into the given folder under its own file name. Returns 2
// without exactly one argument, and 1 on the first run that names no output.
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    namespace fs = std::filesystem;
    const fs::path out = argv[1];
    const fs::path work = out / "work";
    const std::pair<const char*, const char*> projects[] = {{KS_SAMPLES_DIR "/Sample", "Sample.vbp"},
                                                            {KS_BROWSER_TESTDATA "/Resolve", "Resolve.vbp"}};
    for (const auto& [folder, name] : projects) {
        for (bool crossReferences : {false, true}) {
            fs::remove_all(work);
            fs::copy(folder, work, fs::copy_options::recursive);
            std::ofstream(work / "ppcond.dat", std::ios::binary)
                << (crossReferences ? "Win32 = 1\r\nItem\r\n" : "Win32 = 1\r\n");
            ksvb5p::EngineServices services;
            services.makeParser = ksvb5p::MakeGrammarParser;
            const ksvb5p::RunOutcome run =
                ksvb5p::RunEngine((work / name).string() + "|" + (work / "ppcond.dat").string(), services);
            if (run.outputPath.empty()) {
                std::fprintf(stderr, "the engine wrote nothing for %s (status %d)\n", name, run.status);
                return 1;
            }
            fs::copy_file(run.outputPath, out / fs::path(run.outputPath).filename(),
                          fs::copy_options::overwrite_existing);
        }
    }
    fs::remove_all(work);
    return 0;
}
