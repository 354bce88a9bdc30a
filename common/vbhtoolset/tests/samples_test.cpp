/*
 * Checks the sample tool-set files in the samples folder. Each sample must load and save back byte
 * for byte, and the maker must write the same bytes. Taken together the samples must cover tool
 * types 0 to 5, set some events and hold at least four decoded 16 x 16 pictures. Every help text
 * must also look the same after an RTF read, write and read. Each test loads one fresh CVBHTools
 * per file and walks its tools by 1-based index through Item with an integer Variant.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTextDocument>
#include <set>

#include "common/vbhtoolset/CVBHTools.h"
#include "rtf/tests/format_description.h"
#include "vbfs/winpath.h"
#include "rtf/rtf.h"
#include "common/vbhtoolset/samples/sample_toolsets.h"
#include "testsupport/temp_dir.h"

namespace {

// The macro KS_SAMPLES_DIR names the samples root, and its toolsets subfolder holds the .kst files
// the tests below walk through.
const std::string kSampleFolder = std::string(KS_SAMPLES_DIR) + "/toolsets";

// Lists only files matching *.kst, sorted by name, so every test sees the samples in the same
// order.
std::vector<std::string> sampleFiles() {
    std::vector<std::string> out;
    for (const QString& name :
         QDir(QString::fromStdString(kSampleFolder)).entryList({"*.kst"}, QDir::Files, QDir::Name))
        out.push_back(kSampleFolder + "/" + name.toStdString());
    return out;
}

// Collects tool descriptions in index order 1 to Count. Used as Save's name list, it makes Save
// write the tools in the order they were loaded.
std::vector<std::string> toolNames(CVBHTools& set) {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= set.Count(); ++i) names.push_back(set.Item(automation::Variant(i))->Description);
    return names;
}

TEST(SampleToolSets, LoadAndSaveUnchanged) {
    testsupport::TempDir dir;
    // Exactly two samples are expected, so adding or removing a sample file means changing this
    // count.
    ASSERT_EQ(sampleFiles().size(), 2u);
    for (const std::string& file : sampleFiles()) {
        CVBHTools set;
        ASSERT_TRUE(set.Load(file)) << set.ErrorDescription;
        std::string copy = dir.file("copy.kst");
        ASSERT_TRUE(set.Save(copy, toolNames(set))) << set.ErrorDescription;
        // Byte equality with the sample shows that Save reproduces every field, picture bytes
        // included.
        EXPECT_EQ(vbfs::readFile(copy), vbfs::readFile(file)) << file;
    }
}

TEST(SampleToolSets, HoldEveryKindOfToolEventsAndPictures) {
    std::set<int16_t> kinds;
    int32_t events = 0;
    int pictures = 0;
    for (const std::string& file : sampleFiles()) {
        CVBHTools set;
        ASSERT_TRUE(set.Load(file));
        // The lowest bit of FLAGS is set in every sample.
        EXPECT_EQ(set.FLAGS() & 1, 1) << file;
        for (int32_t i = 1; i <= set.Count(); ++i) {
            CVBHToolPtr t = set.Item(automation::Variant(i));
            kinds.insert(t->ToolType);
            events |= t->VBEvents;
            if (t->Picture) {
                EXPECT_TRUE(t->Picture->isDecoded()) << t->Description;
                EXPECT_EQ(t->Picture->image().size(), QSize(16, 16));
                ++pictures;
            }
        }
    }
    // Across all samples together, each type from 0 to 5 appears and no other type does.
    EXPECT_EQ(kinds, (std::set<int16_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_NE(events, 0);
    EXPECT_GE(pictures, 4);
}

TEST(SampleToolSets, AreWhatTheirMakerWrites) {
    testsupport::TempDir dir;
    std::string error;
    ASSERT_TRUE(writeSampleToolSets(dir.path(), &error)) << error;
    for (const std::string& file : sampleFiles())
        EXPECT_EQ(vbfs::readFile(dir.file(vbfs::fileNameOf(file))), vbfs::readFile(file)) << file;
}

// A help text shown, written by the editor and shown again looks the same.
TEST(SampleToolSets, HelpTextsShowTheSameAfterARoundTrip) {
    // Done before any QTextDocument is built.
    rtf::test::ensureGuiApplication();
    int richTexts = 0;
    for (const std::string& file : sampleFiles()) {
        CVBHTools set;
        ASSERT_TRUE(set.Load(file));
        // The set's long description is checked as well as each tool's help string.
        std::vector<std::string> texts{set.LongDescription()};
        for (int32_t i = 1; i <= set.Count(); ++i) texts.push_back(set.Item(automation::Variant(i))->HelpString);
        for (const std::string& text : texts) {
            QTextDocument shown;
            rtf::read(text, shown);
            QTextDocument again;
            // The second read is compared with the first, not with the raw text, so only what
            // survives being shown has to stay stable.
            rtf::read(rtf::write(shown), again);
            EXPECT_EQ(rtf::test::describeDocument(again), rtf::test::describeDocument(shown)) << text;
            // isRtf adds 1 for each rich text. At least eight must be rich, so the round trip is
            // exercised on real RTF and not only on plain text.
            richTexts += rtf::isRtf(text);
        }
    }
    EXPECT_GE(richTexts, 8);
}

}  // namespace
