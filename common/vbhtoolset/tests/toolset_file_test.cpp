/*
 * Tests reading and writing tool-set files byte by byte. Expected files are built with the
 * kst::test helpers from HandTool records, and CVBHTools results are compared with them. The tests
 * cover save order and header fields, full round trips including pictures, the blank bitmap stored
 * for a tool without a picture, and a table of load forms and damaged files. They also cover
 * trimming of text fields, folder listing, failed and interrupted saves that must leave the old
 * file alone, and samples cut at every byte. ToolSetFile gives each test its own temporary folder
 * and helpers to write and read files in it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <sys/resource.h>

#include "common/vbhtoolset/CVBHTools.h"
#include "common/vbhtoolset/tool_set_listing.h"
#include "vbfs/winpath.h"
#include "common/vbhtoolset/tests/kst_bytes.h"
#include "testsupport/temp_dir_qt.h"

namespace {

using kst::test::HandTool;

class ToolSetFile : public ::testing::Test {
protected:
    std::string path(const char* name) const { return dir.file(name); }
    // Writes in binary mode so that CR LF pairs and zero bytes reach the file unchanged. The
    // temporary stream is closed at the end of the statement, before the path is returned for
    // Load.
    std::string put(const char* name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    // A missing file reads as "<missing>", so comparing it with expected bytes fails the check
    // instead of throwing on an empty optional.
    std::string bytesOf(const std::string& file) const { return vbfs::readFile(file).value_or("<missing>"); }
    testsupport::TempDir dir;
};

// A solid red 16 x 16 image. Its centre pixel is checked after a round trip.
QImage redSquare() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    return image;
}

// A tool with every field set, including a picture field encoded from redSquare, so that round
// trips exercise all of them.
HandTool build() {
    HandTool t;
    t.description = "Build";
    t.fileName = "C:\\VB\\VB5.EXE";
    t.hotkey = "^B";
    t.appName16 = "VB16";
    t.toolType = CVBHTool::Program;
    t.accessOptions = 1 | 16;
    t.vbEvents = 0x2000010;
    t.commandLine = "/make";
    t.helpString = "{\\rtf1 Builds the project.}";
    t.enabled = true;
    t.helpId = 42;
    t.appName32 = "Build.Connect";
    t.picture = kst::test::pictureField(redSquare());
    return t;
}

// A minimal tool: only description, file name and type are set. Its other fields keep the HandTool
// defaults, and toolFrom treats that default picture as the blank one.
HandTool notes() {
    HandTool t;
    t.description = "Notes";
    t.fileName = "notes.txt";
    t.toolType = CVBHTool::TextFile;
    return t;
}

// Any picture field other than the blank one becomes a new picture made from redSquare, not from
// the field's bytes. This matches build()'s field, which is encoded from the same image.
CVBHToolPtr toolFrom(const HandTool& h) {
    auto t = CVBHTool::create();
    t->Description = h.description;
    t->FileName = h.fileName;
    t->Hotkey = h.hotkey;
    t->AppName16 = h.appName16;
    t->ToolType = h.toolType;
    t->AccessOptions = h.accessOptions;
    t->VBEvents = h.vbEvents;
    t->CommandLine = h.commandLine;
    t->HelpString = h.helpString;
    t->Enabled = h.enabled;
    t->HelpId = h.helpId;
    t->AppName32 = h.appName32;
    if (h.picture != kst::test::blankPictureField()) t->Picture = ToolPicture::fromImage(redSquare());
    return t;
}

TEST_F(ToolSetFile, SaveWritesHeaderAndToolsInTheOrderGiven) {
    CVBHTools set;
    set.setFLAGS(1);
    set.setLongDescription("{\\rtf1 Long}");
    set.setDescription("My Tools");
    ASSERT_TRUE(set.Add(toolFrom(build())));
    ASSERT_TRUE(set.Add(toolFrom(notes())));

    // The names give the write order, so Notes is written before Build. "build" still finds the
    // tool described as "Build".
    ASSERT_TRUE(set.Save(path("out.kst"), {"Notes", "build"}));

    std::string expected =
        kst::test::header(2, 140, 1, "{\\rtf1 Long}", "My Tools") + kst::test::tool(notes()) + kst::test::tool(build());
    EXPECT_EQ(bytesOf(path("out.kst")), expected);
    // After Save the set reports file version 2, and FileName takes the saved path.
    EXPECT_EQ(set.FileVersion(), 2);
    EXPECT_EQ(set.FileName, path("out.kst"));
}

TEST_F(ToolSetFile, SavedSetLoadsBackWithEveryField) {
    CVBHTools set;
    set.setFLAGS(1);
    set.setDescription("My Tools");
    set.Add(toolFrom(build()));
    set.Add(toolFrom(notes()));
    ASSERT_TRUE(set.Save(path("out.kst"), {"Build", "Notes"}));

    CVBHTools loaded;
    ASSERT_TRUE(loaded.Load(path("out.kst")));
    EXPECT_EQ(loaded.FileVersion(), 2);
    EXPECT_EQ(loaded.FLAGS(), 1);
    EXPECT_EQ(loaded.Description(), "My Tools");
    ASSERT_EQ(loaded.Count(), 2);
    // Item accepts a description Variant as well as a 1-based index.
    CVBHToolPtr t = loaded.Item(automation::Variant("Build"));
    HandTool h = build();
    EXPECT_EQ(std::tie(t->FileName, t->Hotkey, t->AppName16, t->CommandLine, t->HelpString, t->AppName32),
              std::tie(h.fileName, h.hotkey, h.appName16, h.commandLine, h.helpString, h.appName32));
    EXPECT_EQ(std::tie(t->ToolType, t->AccessOptions, t->VBEvents, t->Enabled, t->HelpId),
              std::tie(h.toolType, h.accessOptions, h.vbEvents, h.enabled, h.helpId));
    ASSERT_TRUE(t->Picture && t->Picture->isDecoded());
    EXPECT_EQ(t->Picture->image().pixelColor(8, 8), QColor(255, 0, 0));
    // Notes was saved without a picture. It loads back with the stored blank field, decoded as a
    // grey 192, 192, 192 face, rather than as no picture.
    ToolPicturePtr blank = loaded.Item(automation::Variant(int32_t(2)))->Picture;
    ASSERT_TRUE(blank && blank->isDecoded());
    EXPECT_EQ(blank->image().size(), QSize(16, 16));
    EXPECT_EQ(blank->image().pixelColor(8, 8), QColor(192, 192, 192));
}

// The field of a tool without a picture, read field by field as a bitmap
// file: file header, info header, 16 x 16 pixels, then the one zero byte.
TEST_F(ToolSetFile, ToolWithoutPictureStoresABlankButtonBitmap) {
    CVBHTools set;
    set.Add(toolFrom(notes()));
    ASSERT_TRUE(set.Save(path("out.kst"), {"Notes"}));
    std::string bytes = bytesOf(path("out.kst"));
    vbrt::RecordReader r(bytes);
    // Skips the header and the Notes record up to the picture array. That is the blank field's
    // bytes plus the 10 bytes in front of them (int16 dimensions, int32 count, int32 lower bound),
    // taken off the record's end.
    r.skip(kst::test::header(2, 140, 0, "", "").size() + kst::test::tool(notes()).size() -
           kst::test::blankPictureField().size() - 10);
    EXPECT_EQ(r.readInt16(), 1);  // dimensions
    int32_t n = r.readInt32();
    EXPECT_EQ(r.readInt32(), 0);  // lower bound
    // The picture field is the last item in the file, so its count must reach exactly to the end.
    ASSERT_EQ(static_cast<std::size_t>(n), r.remaining());
    std::string field = r.readBytes(static_cast<std::size_t>(n));
    vbrt::RecordReader bmp(field);
    EXPECT_EQ(bmp.readBytes(2), "BM");
    EXPECT_EQ(bmp.readInt32(), n - 1);  // the file's size: the field less its zero byte
    bmp.skip(4);
    int32_t bitsOffset = bmp.readInt32();
    int32_t infoSize = bmp.readInt32();
    EXPECT_GE(infoSize, 40);
    EXPECT_EQ(bmp.readInt32(), 16);  // width
    EXPECT_EQ(bmp.readInt32(), 16);  // height
    EXPECT_EQ(bmp.readInt16(), 1);   // planes
    int16_t bits = bmp.readInt16();
    // Bitmap rows are padded to multiples of 4 bytes. For example, at 24 bits per pixel a row
    // takes (384 + 31) / 32 * 4 = 48 bytes, so 16 rows fill the file from bitsOffset to its end.
    EXPECT_EQ(bitsOffset + 16 * ((16 * bits + 31) / 32 * 4), n - 1);
    EXPECT_EQ(field.back(), '\0');
}

// One row of the load table: the bytes to write, Load's result, and the tool names, header fields,
// first tool's VBEvents and error state expected afterwards.
struct LoadCase {
    const char* name;
    std::function<std::string()> file;
    bool result;
    std::vector<std::string> tools;
    // An expected version of 0 also means LoadDescription must return an empty string.
    int16_t fileVersion;
    int16_t flags;
    std::string longDescription;
    std::string description;
    // Checked only when the set ends up with at least one tool.
    int32_t firstToolEvents;
    bool error;
};

// VBEvents of 5 shows whether a form keeps a tool's events (Current, OldestTextHeader) or reads
// them as 0 (VersionOne).
HandTool withEvents(HandTool t) {
    t.vbEvents = 5;
    return t;
}

// A Notes record whose description and help text carry blanks around them. The Blanks case expects
// only the description to be trimmed.
std::string padded(std::string description) {
    HandTool t = notes();
    t.description = "  " + description + "  ";
    t.helpString = "  help kept  ";
    return kst::test::tool(t);
}

// Every case starts from a set whose header reads 0, 7, "Old long", "Old".
class ToolSetLoad : public ToolSetFile, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ToolSetLoad, ReadsEachFormAndRefusesDamage) {
    const LoadCase& c = GetParam();
    CVBHTools set;
    // Values other than the defaults show which header fields a load overwrites and which it
    // leaves alone.
    set.setFLAGS(7);
    set.setLongDescription("Old long");
    set.setDescription("Old");
    std::string file = put("in.kst", c.file());

    EXPECT_EQ(set.Load(file), c.result);
    std::vector<std::string> names;
    for (int32_t i = 1; i <= set.Count(); ++i) names.push_back(set.Item(automation::Variant(i))->Description);
    EXPECT_EQ(names, c.tools);
    EXPECT_EQ(set.FileVersion(), c.fileVersion);
    EXPECT_EQ(set.FLAGS(), c.flags);
    EXPECT_EQ(set.LongDescription(), c.longDescription);
    EXPECT_EQ(set.Description(), c.description);
    if (set.Count() > 0) {
        EXPECT_EQ(set.Item(automation::Variant(int32_t(1)))->VBEvents, c.firstToolEvents);
    }
    EXPECT_EQ(!set.ErrorDescription.empty(), c.error) << set.ErrorDescription;
    // Only a successful load sets FileName. The fresh set has none before it.
    EXPECT_EQ(set.FileName, c.result ? file : "");

    CVBHTools fresh;
    // A fresh set returns the description only for files whose version field was read. The oldest
    // text form, foreign bytes and a cut header all give an empty string.
    EXPECT_EQ(fresh.LoadDescription(file), c.fileVersion != 0 ? c.description : "");
}

// Drops the last `dropped` bytes. Callers pass fewer than the string holds.
std::string cut(std::string s, std::size_t dropped) { return s.substr(0, s.size() - dropped); }

// Current reads every header field. VersionOne drops the long description and reads FLAGS as 1 and
// events as 0. The oldest text header leaves the set's old header and version 0 in place. Empty,
// foreign or cut headers fail and leave the old header. A cut inside a later tool keeps the header
// and the tools before it.
INSTANTIATE_TEST_SUITE_P(
    Forms, ToolSetLoad,
    ::testing::Values(
        LoadCase{"Current",
                 [] { return kst::test::header(2, 140, 0, "L", "D") + kst::test::tool(withEvents(build())); },
                 true,
                 {"Build"},
                 2,
                 0,
                 "L",
                 "D",
                 5,
                 false},
        LoadCase{"VersionOne",
                 [] { return kst::test::header(1, 0, 0, "ignored", "D1") + kst::test::tool(withEvents(notes())); },
                 true,
                 {"Notes"},
                 1,
                 1,
                 "",
                 "D1",
                 0,
                 false},
        LoadCase{"OldestTextHeader",
                 [] { return std::string("vb HALVORNEX toolset V1.01") + kst::test::tool(withEvents(notes())); },
                 true,
                 {"Notes"},
                 0,
                 7,
                 "Old long",
                 "Old",
                 5,
                 false},
        LoadCase{"HeaderOnly",
                 [] { return kst::test::header(2, 140, 1, "", "Empty"); },
                 true,
                 {},
                 2,
                 1,
                 "",
                 "Empty",
                 0,
                 false},
        LoadCase{"Blanks",
                 [] { return kst::test::header(2, 140, 0, "", "") + padded("Tidy"); },
                 true,
                 {"Tidy"},
                 2,
                 0,
                 "",
                 "",
                 0,
                 false},
        LoadCase{"EmptyFile", [] { return std::string(); }, false, {}, 0, 7, "Old long", "Old", 0, true},
        LoadCase{"ForeignFile",
                 [] { return std::string("MZ\x90\0\3\0\0\0 some program", 20); },
                 false,
                 {},
                 0,
                 7,
                 "Old long",
                 "Old",
                 0,
                 true},
        LoadCase{"TruncatedTool",
                 [] {
                     // Taking 30 bytes off the end leaves the Build record incomplete, so only
                     // Notes loads and an error is reported.
                     return cut(
                         kst::test::header(2, 140, 0, "", "D") + kst::test::tool(notes()) + kst::test::tool(build()),
                         30);
                 },
                 false,
                 {"Notes"},
                 2,
                 0,
                 "",
                 "D",
                 0,
                 true},
        LoadCase{"TruncatedHeader",
                 [] { return cut(kst::test::header(2, 140, 0, "Long text", "D"), 4); },
                 false,
                 {},
                 0,
                 7,
                 "Old long",
                 "Old",
                 0,
                 true},
        LoadCase{"PictureCountBeyondEnd",
                 [] {
                     HandTool t = notes();
                     // A field of just the zero byte, which has an element count of 1.
                     t.picture = std::string(1, '\0');
                     std::string bytes = kst::test::header(2, 140, 0, "", "D") + kst::test::tool(t);
                     // The count's four bytes lie 9 to 6 bytes before the end, ahead of the 4-byte
                     // lower bound and the 1-byte field. Setting one of them makes the count ask
                     // for far more bytes than remain.
                     bytes[bytes.size() - 7] = '\x7f';  // the picture's element count
                     return bytes;
                 },
                 false,
                 {},
                 2,
                 0,
                 "",
                 "D",
                 0,
                 true}),
    [](const auto& info) { return info.param.name; });

// Blanks around the description, file name, command line and AppName32 are removed on load, while
// the help string keeps its blanks. The tool is found as "Notes" only because its description was
// trimmed.
TEST_F(ToolSetFile, BlanksAroundTextFieldsGoButThoseOfTheHelpStay) {
    HandTool t = notes();
    t.description = "  Notes ";
    t.fileName = " notes.txt ";
    t.commandLine = " /a ";
    t.appName32 = " X.Connect ";
    t.helpString = "  help  ";
    CVBHTools set;
    ASSERT_TRUE(set.Load(put("in.kst", kst::test::header(2, 140, 0, "", "") + kst::test::tool(t))));
    CVBHToolPtr loaded = set.Item(automation::Variant("Notes"));
    EXPECT_EQ(std::tie(loaded->FileName, loaded->CommandLine, loaded->AppName32, loaded->HelpString),
              std::tie("notes.txt", "/a", "X.Connect", "  help  "));
}

// The extension matches in any case (b.KST), and d.txt is left out. The oldest text form lists
// with an empty description and flags 0. The version-one file lists flags 1 although its header
// says 0.
TEST_F(ToolSetFile, ListingReadsEachFileIntoAFreshSet) {
    put("a.kst", kst::test::header(2, 140, 1, "", "Alpha"));
    put("b.KST", std::string(kst::kOldestHeaderText) + kst::test::tool(notes()));
    put("c.kst", kst::test::header(1, 0, 0, "", "Gamma"));
    put("d.txt", kst::test::header(2, 140, 1, "", "Not listed"));
    std::vector<std::string> seen;
    for (const ToolSetListing& l : listToolSets(dir.path()))
        seen.push_back(l.fileName + "=" + l.description + "/" + std::to_string(l.flags));
    EXPECT_EQ(seen, (std::vector<std::string>{"a.kst=Alpha/1", "b.KST=/0", "c.kst=Gamma/1"}));
}

// A file of some other kind fails to load, says so, and leaves the set as
// it was; a scan of the folder passes it over without a word.
TEST_F(ToolSetFile, FileThatIsNotAToolSetFailsToLoadAndIsLeftOutOfTheListing) {
    // Each is refused: an empty file, plain text, foreign bytes, a header with version 3, and
    // three bytes, fewer than the four a tool set needs.
    const struct {
        const char* name;
        std::string bytes;
    } others[] = {
        {"empty.kst", ""},
        {"text.kst", "Notes on the build\r\nSecond line\r\n"},
        {"program.kst", std::string("MZ\x90\0\3\0\0\0\4\0\0\0\xff\xff", 14)},
        {"version3.kst", kst::test::header(3, 141, 1, "", "Almost") + kst::test::tool(notes())},
        {"short.kst", std::string("\2\0\x8c", 3)},
    };
    put("good.kst", kst::test::header(2, 140, 1, "", "Good") + kst::test::tool(build()));
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        const std::string file = put(other.name, other.bytes);
        CVBHTools set;
        // Loading good.kst first gives the state a failed load must keep: path, one tool and
        // description.
        ASSERT_TRUE(set.Load(path("good.kst")));
        EXPECT_FALSE(set.Load(file));
        EXPECT_EQ(set.ErrorDescription, "Not a VB Halvornex Tool Set");
        EXPECT_EQ(set.FileName, path("good.kst"));
        EXPECT_EQ(set.Count(), 1);
        EXPECT_EQ(set.Description(), "Good");
        // Load must neither change nor remove the file it rejects.
        EXPECT_EQ(bytesOf(file), other.bytes);
        EXPECT_EQ(CVBHTools().LoadDescription(file), "");
    }
    std::vector<std::string> listed;
    for (const ToolSetListing& l : listToolSets(dir.path()))
        if (l.flags != 0) listed.push_back(l.fileName);
    EXPECT_EQ(listed, std::vector<std::string>{"good.kst"});
}

TEST_F(ToolSetFile, MissingFileFailsWithDescription) {
    CVBHTools set;
    EXPECT_FALSE(set.Load(path("nowhere.kst")));
    EXPECT_EQ(set.ErrorDescription, "File not found");
    EXPECT_EQ(set.LoadDescription(path("nowhere.kst")), "");
}

TEST_F(ToolSetFile, LoadAppendsToolsOfASecondFile) {
    put("a.kst", kst::test::header(2, 140, 0, "", "A") + kst::test::tool(build()));
    // A second load adds to the tools already held instead of replacing them, and the header
    // fields take the later file's values.
    put("b.kst", kst::test::header(2, 140, 0, "", "B") + kst::test::tool(notes()) + kst::test::tool(build()));
    CVBHTools set;
    ASSERT_TRUE(set.Load(path("a.kst")));
    ASSERT_TRUE(set.Load(path("b.kst")));
    EXPECT_EQ(set.Count(), 2);  // the second Build is refused without AllowDupes
    EXPECT_EQ(set.Description(), "B");
}

TEST_F(ToolSetFile, PictureThatDoesNotDecodeIsKeptAndWrittenBack) {
    HandTool t = notes();
    // The explicit length of 23 keeps the final zero byte, which stands for the field's trailing
    // zero.
    t.picture = std::string("BM not really a bitmap\0", 23);
    std::string original = kst::test::header(2, 140, 0, "", "D") + kst::test::tool(t);
    put("in.kst", original);

    CVBHTools set;
    // A field that starts like a bitmap but does not decode is still kept as a picture, and its
    // stored bytes are written back unchanged.
    ASSERT_TRUE(set.Load(path("in.kst")));
    CVBHToolPtr loaded = set.Item(automation::Variant("Notes"));
    ASSERT_NE(loaded->Picture, nullptr);
    EXPECT_FALSE(loaded->Picture->isDecoded());
    ASSERT_TRUE(set.Save(path("out.kst"), {"Notes"}));
    EXPECT_EQ(bytesOf(path("out.kst")), original);
}

TEST_F(ToolSetFile, FailedSaveKeepsTheOldFileAndSaysWhy) {
    std::string old = kst::test::header(2, 140, 0, "", "Old") + kst::test::tool(notes());
    put("keep.kst", old);
    CVBHTools set;
    set.Add(toolFrom(notes()));
    auto tooLong = toolFrom(build());
    // 65536 bytes is one more than the 65535 a help text may hold in a file.
    tooLong->HelpString = std::string(65536, 'x');
    set.Add(tooLong);

    struct Failure {
        std::vector<std::string> names;
        std::string description;
    };
    // The cases are a name that matches no tool, an empty name and an over-long help text. Each
    // must report its own reason and leave keep.kst as it was.
    for (const Failure& f : {Failure{{"Notes", "Missing"}, "Invalid procedure call or argument"},
                             Failure{{"Notes", ""}, "Invalid procedure call or argument"},
                             Failure{{"Build"},
                                     "The help text of tool \"Build\" is too long for a tool-set file "
                                     "(65536 bytes, at most 65535)"}}) {
        // Cleared so that each case's message is its own and not one left over from the case
        // before.
        set.ErrorDescription.clear();
        EXPECT_FALSE(set.Save(path("keep.kst"), f.names));
        EXPECT_EQ(set.ErrorDescription, f.description);
        EXPECT_EQ(bytesOf(path("keep.kst")), old);
    }
    // Saving into a folder that does not exist fails. FileName stays empty because nothing has
    // loaded or saved successfully for this set.
    EXPECT_FALSE(set.Save(path("no/such/folder/x.kst"), {"Notes"}));
    EXPECT_FALSE(set.ErrorDescription.empty());
    EXPECT_EQ(set.FileName, "");
}

// The count is read as unsigned, so a 65535-byte long description and a 40000-byte help text, both
// past 32767, load and save back unchanged.
TEST_F(ToolSetFile, TextsUpToTheUnsignedCountLoadAndSaveUnchanged) {
    HandTool t = build();
    t.helpString = "{\\rtf1 " + std::string(40000, 'h') + "}";
    std::string original = kst::test::header(2, 140, 1, std::string(65535, 'L'), "Long") + kst::test::tool(t);
    put("long.kst", original);

    CVBHTools set;
    ASSERT_TRUE(set.Load(path("long.kst"))) << set.ErrorDescription;
    EXPECT_EQ(set.LongDescription().size(), 65535u);
    EXPECT_EQ(set.Item(automation::Variant("Build"))->HelpString, t.helpString);
    ASSERT_TRUE(set.Save(path("again.kst"), {"Build"})) << set.ErrorDescription;
    EXPECT_EQ(bytesOf(path("again.kst")), original);
}

// A field of only the zero byte reads as no picture. Saving then writes the blank bitmap field,
// giving exactly the bytes of notes().
TEST_F(ToolSetFile, PictureFieldOfOnlyTheZeroByteReadsAsNoPicture) {
    HandTool t = notes();
    t.picture = std::string(1, '\0');
    CVBHTools set;
    ASSERT_TRUE(set.Load(put("in.kst", kst::test::header(2, 140, 0, "", "D") + kst::test::tool(t))));
    EXPECT_EQ(set.Item(automation::Variant("Notes"))->Picture, nullptr);
    ASSERT_TRUE(set.Save(path("out.kst"), {"Notes"}));
    EXPECT_EQ(bytesOf(path("out.kst")), kst::test::header(2, 140, 0, "", "D") + kst::test::tool(notes()));
}

// The reverse of toolFrom, except that it takes the picture's stored bytes as read, so a record
// rebuilt from a loaded tool has the same size as in the file.
HandTool handToolOf(const CVBHTool& t) {
    HandTool h;
    h.description = t.Description;
    h.fileName = t.FileName;
    h.hotkey = t.Hotkey;
    h.appName16 = t.AppName16;
    h.toolType = t.ToolType;
    h.accessOptions = t.AccessOptions;
    h.vbEvents = t.VBEvents;
    h.commandLine = t.CommandLine;
    h.helpString = t.HelpString;
    h.enabled = t.Enabled;
    h.helpId = t.HelpId;
    h.appName32 = t.AppName32;
    if (t.Picture) h.picture = t.Picture->storedBytes();
    return h;
}

// Every sample cut short at every byte: a cut inside the header or a tool is
// an error that keeps the tools before it; a cut at a record's end is a
// shorter tool set; fewer than four bytes are no tool set at all, which
// fails too.
TEST_F(ToolSetFile, SampleCutAtEveryByteLoadsWhatIsWholeOrSaysItIsDamaged) {
    const QString folder = QString(KS_SAMPLES_DIR) + "/toolsets";
    const QStringList samples = QDir(folder).entryList({"*.kst"}, QDir::Files);
    ASSERT_FALSE(samples.isEmpty());
    for (const QString& name : samples) {
        const std::string file = (folder + "/" + name).toStdString();
        const std::string bytes = bytesOf(file);
        CVBHTools whole;
        ASSERT_TRUE(whole.Load(file)) << whole.ErrorDescription;
        // ends holds the offset where the header ends, then the offset where each tool record
        // ends. The last must equal the file size, or the recomputed sizes do not describe the
        // file.
        std::vector<std::size_t> ends{
            kst::test::header(2, 140, whole.FLAGS(), whole.LongDescription(), whole.Description()).size()};
        for (int32_t i = 1; i <= whole.Count(); ++i)
            ends.push_back(ends.back() + kst::test::tool(handToolOf(*whole.Item(automation::Variant(i)))).size());
        ASSERT_EQ(ends.back(), bytes.size()) << file;

        for (std::size_t length = 0; length < bytes.size(); ++length) {
            CVBHTools set;
            bool loaded = set.Load(put("cut.kst", bytes.substr(0, length)));
            std::size_t wholeTools = 0;
            while (wholeTools + 1 < ends.size() && ends[wholeTools + 1] <= length) ++wholeTools;
            // Load succeeds without an error only when the cut falls exactly at the header's end
            // or at a record's end.
            bool atEnd = std::find(ends.begin(), ends.end(), length) != ends.end();
            ASSERT_EQ(loaded, atEnd) << file << " cut at " << length;
            ASSERT_EQ(set.ErrorDescription.empty(), atEnd) << file << " cut at " << length;
            if (length < 4) {
                ASSERT_EQ(set.ErrorDescription, "Not a VB Halvornex Tool Set") << length;
            }
            // A cut inside the header keeps no tools.
            ASSERT_EQ(set.Count(), length < ends.front() ? 0 : static_cast<int32_t>(wholeTools))
                << file << " cut at " << length;
        }
    }
}

// The disk refuses the bytes half way, as a full disk does: the old file stays.
TEST_F(ToolSetFile, InterruptedSaveLeavesTheOldFile) {
    std::string old = kst::test::header(2, 140, 0, "", "Old") + kst::test::tool(notes());
    put("keep.kst", old);
    CVBHTools set;
    set.Add(toolFrom(build()));
    set.Add(toolFrom(notes()));

    // RLIMIT_FSIZE caps the size of any file this process writes. Set to the old file's size, it
    // makes writing the larger new set fail part way.
    struct rlimit limit;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Past the limit the process receives SIGXFSZ, which would otherwise end it. With the signal
    // ignored, the write fails with an error instead.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = limit;
    small.rlim_cur = old.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit and the handler are restored right after Save, so no later step runs under them.
    bool saved = set.Save(path("keep.kst"), {"Build", "Notes"});
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(set.ErrorDescription.empty());
    EXPECT_EQ(bytesOf(path("keep.kst")), old);
    // No temporary or partial file may be left beside keep.kst.
    EXPECT_EQ(QDir(testsupport::qtPath(dir)).entryList(QDir::Files), QStringList{"keep.kst"});
    EXPECT_EQ(set.FileName, "");
}

}  // namespace
