// Every project of the shared corpus loads into the model, each file read
// whole, and writes back byte for byte: the project file, every component file and every binary
// companion. Form descriptions read into the designer tree and written out
// again give the same text.
#include <gtest/gtest.h>

#include <filesystem>

#include "vbfs/winpath.h"
#include "ide/model.h"
#include "testsupport/corpus.h"

using namespace ide;

namespace {

std::vector<std::string> corpusProjects() {
    std::vector<std::string> out;
    std::string root = testsupport::corpusDir() + "/projects";
    if (!std::filesystem::exists(root)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".vbp" || ext == ".VBP" || ext == ".Vbp")) out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(Corpus, EveryProjectLoadsAndSavesBackByteForByte) {
    KS_REQUIRE_CORPUS();
    auto projects = corpusProjects();
    EXPECT_GE(projects.size(), 300u);
    std::size_t components = 0, forms = 0, missing = 0;
    for (const auto& path : projects) {
        auto vbe = VBE::create();
        auto p = vbe->VBProjects()->AddFromFile(path);
        EXPECT_EQ(p->fileBytes(), vbfs::readFile(path).value()) << path;
        for (const auto& c : p->VBComponents()->items()) {
            if (!c->missingFile().empty()) {
                ++missing;
                continue;
            }
            ++components;
            const std::string file = c->FileNames(1);
            // Real files read whole: none is taken for a damaged one. The
            // corpus keeps no companion files (.frx), so a form's values
            // held there are said to be missing, and only those.
            for (const ReadDamage& d : c->loadDamage()) {
                const bool companionMissing =
                    c->FileCount() == 1 && d.reason.find(" could not be loaded: ") != std::string::npos;
                EXPECT_TRUE(companionMissing) << file << ": line " << d.line << ": " << d.reason;
            }
            if (c->Type() != vbext_ct_ResFile && c->Type() != vbext_ct_RelatedDocument) {
                ASSERT_EQ(c->fileBytes(), vbfs::readFile(file).value()) << file;
            }
            if (c->FileCount() == 2) {
                EXPECT_EQ(c->binaryBytes(), vbfs::readFile(c->FileNames(2)).value()) << file;
            }
            if (c->Type() == vbext_ct_ResFile || c->Type() == vbext_ct_RelatedDocument) continue;
            const CodeMap& map = c->CodeModule()->map();
            int expectStart = map.countOfDeclarationLines + 1;
            for (const auto& proc : map.procs) {
                EXPECT_LE(proc.startLine, proc.bodyLine) << file << " " << proc.name;
                EXPECT_LE(proc.startLine, expectStart) << file << " " << proc.name;
                expectStart = proc.rangeEnd + 1;
            }
            const std::string& block = c->source().formBlock();
            if (!block.empty() && c->Type() != vbext_ct_ClassModule && block.find("\r\n") != std::string::npos) {
                ++forms;
                auto designer = c->Designer();
                ASSERT_TRUE(designer) << file;
                EXPECT_EQ(writeFormBlock(*designer->formControl()->node()), block) << file;
                for (const auto& ctl : designer->controls()) EXPECT_FALSE(ctl->ClassName().empty()) << file;
            }
        }
    }
    EXPECT_GT(components, 2000u);
    EXPECT_GT(forms, 350u);
    RecordProperty("missing", static_cast<int>(missing));
}
