/*
 * Tests the list file reader and writer and the CTarrowFiles and CTarrowFile classes against bytes
 * built by hand. Bytes appends little-endian 16- and 32-bit integers and length-prefixed strings.
 * header writes the version triple and two names, and record writes one entry followed by
 * spare-slot bytes. The expected layout is therefore spelled out here rather than taken from
 * writeTqx. Tests either write those bytes to a temporary folder and Load them, or pass them to
 * readTqx and writeTqx directly.
 */
#include <gtest/gtest.h>

#include <QDir>

#include <random>

#include "Tarrow/Report/app_info.h"
#include "Tarrow/Report/CTarrowFiles.h"
#include "vbfs/atomic_file.h"
#include "vbfs/winpath.h"
#include "testsupport/temp_dir.h"

namespace {

// Bytes written field by field from the list file's layout, independent of
// the program's writer.
struct Bytes {
    // Accumulated output. Each helper appends to it and returns *this, so calls chain.
    std::string s;
    // Low byte first. Only the low 16 bits of v are kept, so -1 becomes 0xFF 0xFF.
    Bytes& i16(int v) {
        s.push_back(static_cast<char>(v & 0xFF));
        s.push_back(static_cast<char>((v >> 8) & 0xFF));
        return *this;
    }
    // Takes int64_t so values above INT32_MAX fit. The cast keeps the low 32 bits, written low
    // byte first.
    Bytes& i32(int64_t v) {
        auto u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
        return *this;
    }
    // A 16-bit length, then the raw bytes with no terminator. Lengths above 65535 would wrap.
    Bytes& str(const std::string& t) {
        i16(static_cast<int>(t.size()));
        s += t;
        return *this;
    }
    // True is written as -1, which is 0xFFFF, and false as 0.
    Bytes& boolean(bool b) { return i16(b ? -1 : 0); }
};

// Header order: three version numbers, the writer's product name, then the list name that Load
// exposes as Description.
Bytes header(const std::string& listName, int major = 2, int minor = 1, int revision = 7) {
    Bytes b;
    b.i16(major).i16(minor).i16(revision).str("Some Writer").str(listName);
    return b;
}

struct Rec {
    std::string name = "MSVBVM50.DLL";
    std::string objectId = "{ABC}";
    int32_t flags = 0x1234, major = 0x00050002, minor = 0x000A0000, size = 1355776;
    int16_t reserved = 3, y = 1997, mo = 5, d = 21, h = 14, mi = 30, se = 8;
    std::array<bool, 9> options{true, false, true, false, true, false, true, false, false};
};

// The default spares are 12 zero bytes; tests that need them pass other slot bytes instead.
void record(Bytes& b, const Rec& r, const std::string& spares = std::string(12, '\0')) {
    b.str(r.name).str(r.objectId).i32(r.flags).i16(r.reserved).i32(r.major).i32(r.minor).i32(r.size);
    for (int v : {r.y, r.mo, r.d, r.h, r.mi, r.se}) b.i16(v);
    for (bool o : r.options) b.boolean(o);
    b.s += spares;
}

class TqxTest : public ::testing::Test {
protected:
    // Fails the test if the write fails, and returns the full path to hand to Load.
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = dir.file(name);
        EXPECT_TRUE(vbfs::writeFileAtomically(path, bytes));
        return path;
    }
    testsupport::TempDir dir;
};

TEST_F(TqxTest, RecordFieldsAreReadInLayoutOrder) {
    Bytes b = header("My components");
    Rec r;
    // Spaces around both strings show that Load trims both ends and keeps inner spaces.
    r.name = "  MSVBVM50.DLL ";
    r.objectId = " {ABC} x ";
    record(b, r);
    // Record size per the layout: 2+n, 2+n, 4, 2, 12, 12, 18, 12 empty spares.
    EXPECT_EQ(b.s.size(), header("My components").s.size() + 2 + 15 + 2 + 9 + 4 + 2 + 12 + 12 + 18 + 12);
    CTarrowFiles list;
    ASSERT_TRUE(list.Load(write("a.tqx", b.s)));
    EXPECT_EQ(list.Description, "My components");
    ASSERT_EQ(list.Count(), 1);
    const CTarrowFile& f = *list.Items()[0];
    EXPECT_EQ(f.FileName, "MSVBVM50.DLL");  // trimmed
    EXPECT_EQ(f.ObjectId, "{ABC} x");       // trimmed, inner space kept
    EXPECT_EQ(f.FLAGS, 0x1234);
    EXPECT_EQ(f.Reserved, 3);
    EXPECT_EQ(f.Version(), "5.2.10.0");
    EXPECT_EQ(f.FileSize, 1355776);
    EXPECT_EQ(f.Year, 1997);
    EXPECT_EQ(f.Second, 8);
    EXPECT_TRUE(f.OlderVersion);
    EXPECT_FALSE(f.NewerVersion);
    EXPECT_TRUE(f.SpecialVersion);
    EXPECT_FALSE(f.AlwaysCheck);
    EXPECT_TRUE(f.CompareVersion);
    EXPECT_TRUE(f.LargerSize);
    EXPECT_EQ(f.WarningFlags(), 1 | 4 | 8 | 64);
    // On success, FileName becomes the path that was loaded.
    EXPECT_EQ(list.FileName, dir.file("a.tqx"));
}

// writeTqx must emit exactly the bytes built by hand from the same values, including the 12 zero
// spare bytes, so the writer and the reader share one layout.
TEST_F(TqxTest, WriterProducesTheLayoutByteForByte) {
    TqxContents c;
    c.appMajor = 2;
    c.appMinor = 1;
    c.appRevision = 7;
    c.productName = "Some Writer";
    c.listName = "My components";
    Rec r;
    CTarrowFile f;
    f.FileName = r.name;
    f.ObjectId = r.objectId;
    f.FLAGS = r.flags;
    f.Reserved = r.reserved;
    f.MajorVersion = r.major;
    f.MinorVersion = r.minor;
    f.FileSize = r.size;
    f.Year = r.y, f.Month = r.mo, f.Day = r.d, f.Hour = r.h, f.Minute = r.mi, f.Second = r.se;
    // These four must match the true entries of Rec's default options for the bytes to agree.
    f.OlderVersion = f.SpecialVersion = f.CompareVersion = f.LargerSize = true;
    c.records.push_back(f);
    Bytes expected = header("My components");
    record(expected, r);
    EXPECT_EQ(writeTqx(c), expected.s);
}

TEST_F(TqxTest, HeaderOnlyIsAnEmptyListButAMissingFileFails) {
    CTarrowFiles list;
    // A header with no records at all loads as an empty list, unlike a header followed by a
    // partial record.
    ASSERT_TRUE(list.Load(write("h.tqx", header("Nothing here").s)));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Description, "Nothing here");

    CTarrowFiles none;
    const std::string absent = dir.file("absent.tqx");
    // A missing file fails with a message naming the path and leaves FileName empty.
    EXPECT_FALSE(none.Load(absent));
    EXPECT_EQ(none.LoadError(), "The file " + absent + " was not found.");
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.FileName, "");
}

// Files of other kinds whose first bytes pass for a header fail with the
// reader's reason instead of reading as an empty list.
TEST_F(TqxTest, OtherKindsOfFileAreNoList) {
    // Starts like a list header, but what follows cannot be read as a complete record.
    Bytes toolSet;  // a tool set's header and the start of a tool without its picture
    toolSet.i16(2).i16(140).i16(1).str("").str("Tools").str("Notes").str("notes.txt").i16(0).i16(0).i16(4);
    Bytes firstCut = header("Cut");
    record(firstCut, Rec{});
    // Dropping the last 5 bytes leaves the only record incomplete, so no whole entry follows the
    // header.
    firstCut.s.resize(firstCut.s.size() - 5);
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"tool set", toolSet.s, "no complete entry follows its header"},
        {"program", std::string("MZ\x90\0\3\0\0\0\4\0\0\0\xff\xff\0\0\xb8\0\0\0\0\0\0\0\x40\0\0\0", 28),
         "no complete entry follows its header"},
        {"text", "[Options]\r\nName=Value\r\n", "header is damaged"},
        {"first record cut short", firstCut.s, "no complete entry follows its header"},
        {"empty", "", "header is damaged"},
    };
    // The reason is matched as a substring of LoadError, and every case must also leave the list
    // empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTarrowFiles list;
        EXPECT_FALSE(list.Load(write("other.tqx", c.bytes)));
        EXPECT_NE(list.LoadError().find(c.reason), std::string::npos) << list.LoadError();
        EXPECT_EQ(list.Count(), 0);
    }
    // The tool sets of the samples, pictures and all.
    for (const char* sample : {"default.kst", "events.kst"}) {
        SCOPED_TRACE(sample);
        CTarrowFiles list;
        // KS_SAMPLES_DIR is a compile-time path to the sample files. Real tool set files must be
        // refused too.
        EXPECT_FALSE(list.Load(std::string(KS_SAMPLES_DIR "/toolsets/") + sample));
        EXPECT_FALSE(list.LoadError().empty());
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST_F(TqxTest, CutShortLastRecordIsDroppedAndTheRestKept) {
    Bytes b = header("Cut");
    Rec r;
    for (const char* n : {"ONE.DLL", "TWO.OCX", "THREE.EXE"}) {
        r.name = n;
        record(b, r);
    }
    // The last record is 78 bytes (11 for THREE.EXE, 7 for the object id, 60 fixed), so every cut
    // here damages only it. Load still succeeds with the first two.
    for (std::size_t cut : {1u, 10u, 40u, 70u}) {
        SCOPED_TRACE(cut);
        CTarrowFiles list;
        ASSERT_TRUE(list.Load(write("cut.tqx", b.s.substr(0, b.s.size() - cut))));
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Items()[1]->FileName, "TWO.OCX");
    }
}

TEST_F(TqxTest, DamagedHeaderIsAClearErrorAndChangesNothing) {
    CTarrowFiles list;
    list.Description = "before";
    list.FileName = "old.tqx";
    Bytes b;
    // After the three version numbers, a product-name length of 400 has only 5 bytes behind it.
    b.i16(1).i16(0).i16(0).i16(400).s += "short";  // product name claims 400 bytes
    EXPECT_FALSE(list.Load(write("bad.tqx", b.s)));
    EXPECT_NE(list.LoadError().find("header is damaged"), std::string::npos) << list.LoadError();
    // A failed Load leaves Description and FileName as they were.
    EXPECT_EQ(list.Description, "before");
    EXPECT_EQ(list.FileName, "old.tqx");
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(TqxTest, SpareSlotsOfOtherTypesAreReadPastAndUnknownOnesStopTheLoad) {
    Bytes spares;
    // Each slot is a 16-bit type followed by a payload whose size the type decides: a string after
    // 8, four bytes after 3, eight after 5, none after 1 or 0, and two after 11.
    spares.i16(8).str("note").i16(3).i32(77).i16(5).s += std::string(8, '\x01');
    spares.i16(1).i16(0).i16(11).i16(-1);
    Bytes b = header("Spares");
    Rec r;
    record(b, r, spares.s);
    r.name = "SECOND.DLL";
    Bytes odd;
    odd.i16(9).i32(0);  // an object reference: not something a list holds
    record(b, r, odd.s);
    r.name = "THIRD.DLL";
    record(b, r);
    CTarrowFiles list;
    // Load fails at the second record's unknown slot, yet keeps the first record. The second
    // record is not added.
    EXPECT_FALSE(list.Load(write("sp.tqx", b.s)));
    EXPECT_NE(list.LoadError().find("type 9"), std::string::npos);
    ASSERT_EQ(list.Count(), 1);  // what came before the damage stays
    EXPECT_EQ(list.Items()[0]->FileName, "MSVBVM50.DLL");
    EXPECT_EQ(list.Description, "Spares");
}

// A name that differs only in case is rejected, so the first Comctl32 entry keeps its size.
// Entries past fifty are dropped without failing the load, so FILE49 onward never appear.
TEST_F(TqxTest, AtMostFiftyEntriesAndNamesAreKeysWithoutCase) {
    Bytes b = header("Many");
    Rec r;
    r.name = "Comctl32.ocx";
    record(b, r);
    r.name = "COMCTL32.OCX";
    r.size = 1;
    record(b, r);
    for (int i = 0; i < 60; ++i) {
        r.name = "FILE" + std::to_string(i) + ".DLL";
        record(b, r);
    }
    CTarrowFiles list;
    ASSERT_TRUE(list.Load(write("many.tqx", b.s)));
    ASSERT_EQ(list.Count(), 50);
    EXPECT_EQ(list.Items()[0]->FileName, "Comctl32.ocx");
    EXPECT_NE(list.Items()[0]->FileSize, 1);
    EXPECT_EQ(list.Items()[1]->FileName, "FILE0.DLL");
    EXPECT_EQ(list.Items()[49]->FileName, "FILE48.DLL");
    // Item finds names without regard to case.
    EXPECT_TRUE(list.Item("comctl32.OCX"));
    EXPECT_FALSE(list.Add(std::make_shared<CTarrowFile>()));  // full
}

TEST_F(TqxTest, AddRemoveRename) {
    CTarrowFiles list;
    auto a = std::make_shared<CTarrowFile>();
    a->FileName = "A.DLL";
    auto b = std::make_shared<CTarrowFile>();
    b->FileName = "B.DLL";
    EXPECT_TRUE(list.Add(a));
    EXPECT_TRUE(list.Add(b));
    // Adding the same object a second time fails.
    EXPECT_FALSE(list.Add(a));
    list.Rename(a, "C.DLL");
    // Rename changes the name in place, and the renamed entry becomes the last item.
    EXPECT_EQ(list.Items().back()->FileName, "C.DLL");
    EXPECT_FALSE(list.Item("A.DLL"));
    // Removing an absent name does nothing, and Remove matches names without regard to case.
    list.Remove("nothing");
    list.Remove("b.dll");
    EXPECT_EQ(list.Count(), 1);
    list.RemoveAllItems();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(TqxTest, WarningFlagsVersionAndDate) {
    CTarrowFile f;
    f.AlwaysCheck = true;
    // AlwaysCheck alone is bit 32. All nine options set give 511, every one of the nine bits.
    EXPECT_EQ(f.WarningFlags(), 32);
    f.OlderVersion = f.NewerVersion = f.SpecialVersion = f.CompareVersion = f.CompareDate = f.LargerSize =
        f.SmallerSize = f.Registered = true;
    EXPECT_EQ(f.WarningFlags(), 511);
    // Version splits each 32-bit field into two 16-bit halves, high half first, and prints them
    // unsigned: 0x8000FFFF gives 32768.65535 and 0x00010002 gives 1.2.
    f.MajorVersion = static_cast<int32_t>(0x8000FFFFu);
    f.MinorVersion = 0x00010002;
    EXPECT_EQ(f.Version(), "32768.65535.1.2");
    f.Year = 1997, f.Month = 5, f.Day = 21, f.Hour = 12;
    // FullDate is a day serial in which noon adds 0.5 to the date's whole day.
    EXPECT_DOUBLE_EQ(f.FullDate(), 35571.5);
    f.Month = 13, f.Day = 1, f.Hour = 0;  // rolls into the next year
    EXPECT_DOUBLE_EQ(f.FullDate(), tarrow::dateSerial(1998, 1, 1, 0, 0, 0));
}

TEST_F(TqxTest, SavedListReadsBackWithThisProgramsHeader) {
    Bytes b = header("Round trip", 9, 9, 9);
    Rec r;
    record(b, r);
    r.name = "OTHER.OCX";
    r.options.fill(true);
    record(b, r);
    CTarrowFiles list;
    // The header read carries version 9.9.9 and another product name. Save keeps the records and
    // the list name but writes this program's own version and product name.
    ASSERT_TRUE(list.Load(write("in.tqx", b.s)));
    std::string out = dir.file("out.tqx");
    ASSERT_TRUE(list.Save(out));
    std::string bytes = *vbfs::readFile(out);
    TqxContents c = readTqx(bytes);
    EXPECT_EQ(c.appMajor, tarrow::kAppMajor);
    EXPECT_EQ(c.appMinor, tarrow::kAppMinor);
    EXPECT_EQ(c.appRevision, tarrow::kAppRevision);
    EXPECT_EQ(c.productName, tarrow::kProductName);
    EXPECT_EQ(c.listName, "Round trip");
    ASSERT_EQ(c.records.size(), 2u);
    EXPECT_EQ(c.records[1].WarningFlags(), 511);
    EXPECT_EQ(c.records[0].Version(), "5.2.10.0");
    // Same bytes after the header as read.
    EXPECT_EQ(bytes.substr(bytes.size() - (b.s.size() - header("Round trip", 9, 9, 9).s.size())),
              b.s.substr(header("Round trip", 9, 9, 9).s.size()));

    list.FileName = out;
    ASSERT_TRUE(list.Save());  // to FileName
    // Saving into a folder that does not exist fails and leaves no file behind.
    EXPECT_FALSE(list.Save(dir.file("missing/x.tqx")));
    EXPECT_FALSE(vbfs::fileExists(dir.file("missing/x.tqx")));
}

// Every prefix keeps the whole records before the cut; random damage gives
// records or an error, never a crash or a read past the bytes.
TEST(ReadTqx, PrefixesAndRandomDamage) {
    Bytes b = header("Damage");
    Rec r;
    for (int i = 0; i < 4; ++i) {
        r.name = "FILE" + std::to_string(i) + ".DLL";
        record(b, r);
    }
    const std::size_t headerSize = header("Damage").s.size();
    // All four names have the same length, so every record is the same size and the body divides
    // evenly by four.
    const std::size_t recordSize = (b.s.size() - headerSize) / 4;
    for (std::size_t n = 0; n <= b.s.size(); ++n) {
        TqxContents c = readTqx(std::string_view(b.s).substr(0, n));
        // Every prefix length is tried, from 0 bytes to the full size. The header counts as
        // complete from headerSize on, and only whole records are returned.
        EXPECT_EQ(c.headerComplete, n >= headerSize);
        EXPECT_EQ(c.records.size(), n < headerSize ? 0 : (n - headerSize) / recordSize) << n;
        // A header followed by less than one record is no list.
        EXPECT_EQ(c.error.has_value(), n < headerSize || (n > headerSize && n < headerSize + recordSize)) << n;
    }
    // The fixed seed makes the damage repeatable. Each round overwrites three random bytes of an
    // intact copy.
    std::mt19937 rng(101);
    std::uniform_int_distribution<std::size_t> at(0, b.s.size() - 1);
    for (int round = 0; round < 5000; ++round) {
        std::string bytes = b.s;
        for (int k = 0; k < 3; ++k) bytes[at(rng)] = static_cast<char>(rng());
        TqxContents c = readTqx(bytes);
        // Bounds the record count by the input size, so damaged lengths cannot make records appear
        // from too few bytes.
        EXPECT_LE(c.records.size(), bytes.size() / 60);
    }
}

}  // namespace
