// Benchmark of the where-used browser's "Get New Selection" on the largest
// corpus project (sfsCSVenta, 42 components), run on a mirror of the corpus
// so the parse-data file is never written into it. A module-level variable
// of its largest class is selected in the code window; each cold run starts
// with a new macro helper and no parse-data file (the engine parses the
// whole project), each warm run reuses the helper's cached parse. Prints
// the best and median of each and the rows listed.
//
//   usetrace_bench [corpus folder] [repetitions]
#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_corpus.h"
#include "UseTrace/AddInMain.h"
#include "automation/registry.h"
#include "parser_engine/tests/corpus_mirror.h"
#include "UseTrace/frmAddIn.h"
#include "ide/model.h"
#include "addin/macro/help/ksMacroHelp.h"
#include "vbrt/cp1252.h"
#include "vbfs/native_path.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

constexpr const char* kProject = "projects/cairo-vb6/CSCairoModulos/CSVentas/CSVenta/Codigo/sfsCSVenta.vbp";
constexpr const char* kComponent = "cFacturaVenta";
constexpr const char* kName = "m_Id";

struct Stats {
    double best, median;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string corpus = benchCorpus(argc, argv, 1);
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", vbfs::nativePath(vbrt::toCp1252(work.path() + "/config")).c_str());
    qputenv("HALVORNEX_WINDOWS_DIR", vbfs::nativePath(vbrt::toCp1252(work.path() + "/windows")).c_str());
    const std::string root = vbrt::toCp1252(work.path()) + "/corpus";
    if (!ksvb5p::testing::MirrorTree(corpus + "/projects/cairo-vb6", root + "/projects/cairo-vb6")) {
        std::fprintf(stderr, "could not mirror %s\n", corpus.c_str());
        return 1;
    }
    const std::string project = root + "/" + kProject;
    const std::string dataFile = std::filesystem::path(project).replace_extension(".xpd").string();

    registerMacroHelpClasses();
    auto vbe = ide::VBE::create();
    auto prompter = std::make_shared<ide::RecordingPrompter>();
    vbe->setPrompter(prompter);
    auto vbProject = vbe->VBProjects()->AddFromFile(project);
    auto component = vbProject->VBComponents()->Item(automation::Variant(kComponent));
    auto module = component->CodeModule();
    int line = 0, column = 0;
    for (int l = 1; l <= module->CountOfDeclarationLines() && !line; ++l) {
        const std::string text = module->Lines(l, 1);
        const auto at = text.find(std::string("Private ") + kName + " ");
        if (at != std::string::npos) {
            line = l;
            column = static_cast<int>(at + 8) + 1;
        }
    }
    if (!line) {
        std::fprintf(stderr, "%s is not declared in %s\n", kName, kComponent);
        return 1;
    }
    auto pane = module->CodePane();
    pane->Show();
    pane->SetSelection(line, column, line, column + static_cast<int>(std::string(kName).size()));

    usetrace::frmAddIn form;
    form.VBInstance = vbe;
    auto newHelper = [&] {
        auto helper = std::dynamic_pointer_cast<ksMacroHelp>(automation::createObject("VBHalvornex5.ksMacroHelp"));
        helper->SetVBInst(vbe);
        usetrace::AddInMain::MacroHelp = helper;
        return helper;
    };
    auto trace = [&] {
        const auto t0 = Clock::now();
        form.DoUseTrace();
        return ms(Clock::now() - t0);
    };

    std::vector<double> cold, warm;
    for (int i = 0; i < reps; ++i) {
        std::filesystem::remove(dataFile);
        auto helper = newHelper();
        cold.push_back(trace());
        for (int j = 0; j < 3; ++j) warm.push_back(trace());
    }
    const int rows = form.references()->topLevelItemCount();
    if (!prompter->shown.empty() || rows == 0) {
        for (const auto& m : prompter->shown)
            std::fprintf(stderr, "message: %s: %s\n", m.title.c_str(), m.text.c_str());
        std::fprintf(stderr, "the trace listed %d rows\n", rows);
        return 1;
    }
    const Stats c = stats(cold), w = stats(warm);
    int components = 0;
    for (const auto& c : vbProject->VBComponents()->items())
        if (c->Type() != ide::vbext_ct_RelatedDocument) ++components;
    std::printf("sfsCSVenta (%d components), %s in %s: %d rows\n", components, kName, kComponent, rows);
    std::printf("Get New Selection, cold (engine parse + load): best %.0f ms, median %.0f ms (%d runs)\n", c.best,
                c.median, reps);
    std::printf("Get New Selection, warm (cached parse):        best %.1f ms, median %.1f ms (%zu runs)\n", w.best,
                w.median, warm.size());
    return 0;
}
