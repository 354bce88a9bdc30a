/*
 * Tests the check that compares a list entry with the copy of the file found on disk, and the
 * report window's run over a whole list. A fixture folder writes programs with chosen versions,
 * version flags, sizes and dates. Single entries go through VersionStamp::VerifyFile, and whole
 * lists go through frmTarrow::RunReport, whose RunTables, conflict list, status and report text
 * are then checked. Further tests cover unreadable files, memory use on 1 GiB files, Windows-1252
 * names, record order, flag descriptions and path splitting. SetUp aims the settings and program
 * path at the fixture folder before each test, and TearDown clears the path.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/vbhsettings/App.h"
#include "Tarrow/Report/MRoutines.h"
#include "Tarrow/Report/MVersionTarrow.h"
#include "Tarrow/Report/tests/fake_services.h"
#include "Tarrow/Report/tests/fixture_folder.h"
#include "Tarrow/Report/frmTarrow.h"
#include "vbfs/native_path.h"
#include "testsupport/other_user.h"
#include "vbrt/cp1252.h"

namespace {

using namespace tarrow;
using tarrow::test::entry;
using tarrow::test::FixtureFolder;
using tarrow::test::v;

class VerifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object is made first, because the tests build Qt widgets and the report
        // window.
        print::test::ensureApplication();
        // Settings written during a run land under the fixture folder instead of the real
        // configuration directory.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.path()));
        App::setPath(folder.path("program"));
        folder.mkdir("program");
    }
    // The program path is set process wide, so it is reset here and does not point into a folder
    // that goes away with the fixture.
    void TearDown() override { App::setPath(std::nullopt); }

    // One entry checked on its own: the conflict flags it raises.
    int32_t check(const CTarrowFile& e) {
        VersionStamp stamp;
        // A bare or folder-qualified entry name is looked for in this folder, as the list folder
        // of a run would be.
        stamp.setListFolder(folder.path());
        return stamp.VerifyFile(expectedFileOf(e));
    }

    FixtureFolder folder;
    testsupport::ScopedDialogService dialogs;
    // One fake service object is handed to every frmTarrow a test builds.
    std::shared_ptr<test::FakeTarrowServices> services = std::make_shared<test::FakeTarrowServices>();
};

TEST_F(VerifyTest, EachOptionRaisesItsConflict) {
    folder.program("COMP.DLL", v(5, 2, 10, 0), 0, 4096);
    // This copy carries debug and prerelease flags, for the special-build case.
    folder.program("DEBUG.DLL", v(1, 0, 0, 0), pe::VS_FF_DEBUG | pe::VS_FF_PRERELEASE);
    // A text file has no version resource at all, which drives the no-version cases.
    folder.file("PLAIN.TXT", "not a program");
    struct Case {
        const char* name;
        CTarrowFile expected;
        int32_t flags;
    } cases[] = {
        {"same version, older warned", entry("COMP.DLL", v(5, 2, 10, 0), 1), 0},
        {"older version found", entry("COMP.DLL", v(5, 2, 11, 0), 1), kConflictOlderVersion},
        {"older found, only newer warned", entry("COMP.DLL", v(6, 0, 0, 0), 2), 0},
        {"newer version found", entry("COMP.DLL", v(5, 1, 0, 0), 2), kConflictNewerVersion},
        {"exact version compared", entry("COMP.DLL", v(5, 1, 0, 0), 8), kConflictNewerVersion},
        {"version words are unsigned", entry("COMP.DLL", v(40000, 0, 0, 0), 1), kConflictOlderVersion},
        {"special build flags", entry("DEBUG.DLL", v(1, 0, 0, 0), 4), kConflictSpecialVersion},
        {"no special flags", entry("COMP.DLL", v(5, 2, 10, 0), 4), 0},
        {"always warn", entry("COMP.DLL", v(5, 2, 10, 0), 32), kConflictAlwaysWarn},
        {"older date", entry("COMP.DLL", v(5, 2, 10, 0), 16 | 1), 0},
        {"larger", entry("COMP.DLL", v(0, 0, 0, 0), 64, 100), kConflictLarger},
        {"not larger", entry("COMP.DLL", v(0, 0, 0, 0), 64, 999999), 0},
        {"smaller", entry("COMP.DLL", v(0, 0, 0, 0), 128, 999999), kConflictSmaller},
        {"not found", entry("MISSING.OCX", v(1, 0, 0, 0), 0), kConflictNotFound},
        {"not found, always warned", entry("MISSING.OCX", v(1, 0, 0, 0), 32), kConflictNotFound | kConflictAlwaysWarn},
        {"no version information", entry("PLAIN.TXT", v(1, 0, 0, 0), 1), kConflictNoVersionInfo},
        {"no version information, compared", entry("PLAIN.TXT", v(1, 0, 0, 0), 8), kConflictNoVersionInfo},
        {"no version information, by date and version", entry("PLAIN.TXT", v(1, 0, 0, 0), 16 | 8 | 2),
         kConflictNoVersionInfo},
        {"no version information, date check only", entry("PLAIN.TXT", v(1, 0, 0, 0), 16 | 1 | 2), 0},
        {"no version information, size check only", entry("PLAIN.TXT", v(1, 0, 0, 0), 64 | 128, 13), 0},
        {"no version information, special flags only", entry("PLAIN.TXT", v(1, 0, 0, 0), 4), 0},
        {"registration is never known", entry("COMP.DLL", v(5, 2, 10, 0), 256), 0},
        {"name without case", entry("comp.dll", v(9, 0, 0, 0), 1), kConflictOlderVersion},
        {"written path with a Windows folder", entry("C:\\WINDOWS\\SYSTEM\\Comp.Dll", v(9, 0, 0, 0), 1),
         kConflictOlderVersion},
    };
    // The case name is streamed into each failure, so a failing row names itself.
    for (const Case& c : cases) EXPECT_EQ(check(c.expected), c.flags) << c.name;
}

TEST_F(VerifyTest, DatesCompareToTheSecondEachWay) {
    // Entries and default fixture programs share one date, so OLD.DLL is earlier than the entry
    // and NEW.DLL later, each by years. SAME.DLL keeps the default and matches to the second.
    folder.program("OLD.DLL", v(1, 0, 0, 0), 0, 0, QDateTime(QDate(1996, 1, 2), QTime(3, 4, 5)));
    folder.program("NEW.DLL", v(1, 0, 0, 0), 0, 0, QDateTime(QDate(1999, 1, 2), QTime(3, 4, 5)));
    folder.program("SAME.DLL", v(1, 0, 0, 0));
    EXPECT_EQ(check(entry("OLD.DLL", v(1, 0, 0, 0), 16 | 1)), kConflictOlderDate);
    EXPECT_EQ(check(entry("OLD.DLL", v(1, 0, 0, 0), 16 | 2)), 0);
    EXPECT_EQ(check(entry("NEW.DLL", v(1, 0, 0, 0), 16 | 2)), kConflictNewerDate);
    // The date bit alone still reports a newer copy, while with bit 2 added an older copy (the
    // previous check) stays silent.
    EXPECT_EQ(check(entry("NEW.DLL", v(1, 0, 0, 0), 16)), kConflictNewerDate);
    EXPECT_EQ(check(entry("SAME.DLL", v(1, 0, 0, 0), 16 | 1 | 2)), 0);
}

TEST_F(VerifyTest, DamagedProgramsHaveNoVersionAndNeverStopTheRun) {
    std::string good = pe::test::programWithVersion(pe::test::fileInfo(1, 0, 0, 0));
    // The first 600 bytes of a full program image make a damaged program, and reading it must end
    // in a result rather than an error.
    folder.file("CUT.DLL", good.substr(0, 600));
    EXPECT_EQ(check(entry("CUT.DLL", v(1, 0, 0, 0), 1 | 2)), kConflictNoVersionInfo);
}

// A list may name files of any size: of a program only the headers and the
// version resource are read, of any other file its first 64 bytes. A run
// over a list naming a program whose version lies at the end of 1 GiB and
// another 1 GiB file takes no more memory than a run over small files.
TEST_F(VerifyTest, ARunReadsOnlyWhereTheVersionIs) {
    folder.mkdir("lists");
    // 1u << 30 is 1073741824 bytes, one GiB.
    const uint32_t gib = 1u << 30;
    // The program's version resource is placed past a gap of one GiB, so finding it means seeking
    // rather than reading everything before it.
    ASSERT_TRUE(pe::test::writeProgramWithHole(vbfs::nativePath(folder.path("lists/Gr\xE2"
                                                                            "ce.dll"))
                                                   .native(),
                                               pe::test::fileInfo(3, 1, 0, 0), gib));
    // truncate grows the short text file to one GiB; the added bytes read as zeros.
    ASSERT_EQ(::truncate(vbfs::nativePath(folder.file("lists/BIG.DAT", "not a program")).c_str(), off_t{gib}), 0);
    const std::string list = folder.list("lists/big.tqx", {entry("GR\xC2"
                                                                 "CE.DLL",
                                                                 v(3, 2, 0, 0), 1),
                                                           entry("BIG.DAT", v(1, 0, 0, 0), 1)});
    frmTarrow w(services, "");
    // On Linux ru_maxrss is the peak resident size in KiB; the 64 * 1024 KiB bound below is far
    // under the GiB that reading either file whole would take.
    struct rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    w.RunReport(list);
    struct rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    const RunTables& t = w.Tables();
    ASSERT_EQ(t.Conflicts.size(), 2u);
    EXPECT_EQ(t.Conflicts[0].ConflictFlags, kConflictOlderVersion);
    EXPECT_EQ(t.Conflicts[0].ActualFile().FoundVersion, "3.1.0.0");
    EXPECT_EQ(t.Conflicts[1].ConflictFlags, kConflictNoVersionInfo);
    // The reported size is the full GiB, even though only the file's first bytes are read.
    EXPECT_EQ(t.Conflicts[1].ActualFile().FoundSize, int64_t{gib});
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "KiB more at the peak";
}

// A copy that cannot be read is said to be so, not to lack a version; a
// check that needs no version (by date) still passes. Run as root, the check
// runs as an ordinary user, as file modes do not hold root.
TEST_F(VerifyTest, AFileThatCannotBeReadIsReportedAsSuch) {
    const std::string locked = folder.program("Verrou\xE9.dll", v(2, 0, 0, 0));
    // Mode 0 takes every permission from the copy, so opening it fails for a user who is not root.
    ASSERT_EQ(::chmod(vbfs::nativePath(locked).c_str(), 0), 0);
    // The folder stays searchable, so the file is still found by name and only its contents are
    // out of reach.
    ASSERT_EQ(::chmod(vbfs::nativePath(folder.path()).c_str(), 0755), 0);
    const std::string said = testsupport::runAsOrdinaryUser(testsupport::kBen, [&] {
        std::string out;
        // Option 1 needs the version, while 16|1|2 checks only the date (see the date-only case
        // above). The first gives kConflictUnreadable, the second 0, and both report the read
        // failure as the found version.
        for (int32_t options : {1, 16 | 1 | 2}) {
            VersionStamp stamp;
            stamp.setListFolder(folder.path());
            const int32_t flags = stamp.VerifyFile(expectedFileOf(entry("VERROU\xC9.DLL", v(2, 0, 0, 0), options)));
            out += std::to_string(flags) + " [" + stamp.FoundVersion(0) + "] ";
        }
        return out;
    });
    EXPECT_EQ(said, std::to_string(kConflictUnreadable) +
                        " [unreadable (Permission denied)] 0 [unreadable (Permission denied)] ");
    // The description ends with the separator, as every description line does.
    EXPECT_EQ(MVersionTarrow::FlagDescription(kConflictUnreadable, "|", 0), "File could not be read.|");
}

TEST_F(VerifyTest, RunRecordsConflictsWithEveryCopyFound) {
    folder.mkdir("program");
    folder.mkdir("lists");
    folder.program("lists/OLDER.DLL", v(1, 0, 0, 0), pe::VS_FF_DEBUG | pe::VS_FF_SPECIALBUILD, 5000);
    // A second, lower-case copy in the search folder becomes the other copy recorded.
    folder.program("program/older.dll", v(2, 0, 0, 0));
    folder.program("lists/FINE.OCX", v(3, 0, 0, 0));
    // OLDER.DLL raises older, special and larger conflicts, since 5000 > 100. FINE.OCX matches in
    // version and has no special flags, so it leaves no record. GONE.DLL exists nowhere, which
    // makes two records.
    std::string list = folder.list("lists/app.tqx",
                                   {entry("OLDER.DLL", v(1, 5, 0, 0), 1 | 4 | 64, 100),
                                    entry("FINE.OCX", v(3, 0, 0, 0), 1 | 2 | 4), entry("GONE.DLL", v(1, 0, 0, 0), 0)});
    frmTarrow w(services, "");
    // Search folders are looked in besides the list's own folder.
    w.setSearchFolders({folder.path("program")});
    w.RunReport(list);
    const RunTables& t = w.Tables();
    ASSERT_EQ(t.Conflicts.size(), 2u);  // in the order found
    const ConflictRecord& older = t.Conflicts[0];
    EXPECT_EQ(older.ReferenceFile, "OLDER.DLL");
    EXPECT_EQ(older.ReferenceVersion, "1.5.0.0");
    EXPECT_EQ(older.ReferenceDate, "5/21/1997 12:00:00 PM");
    EXPECT_EQ(older.ReferenceInfo, 100);
    EXPECT_EQ(older.ConflictFlags, kConflictOlderVersion | kConflictSpecialVersion | kConflictLarger);
    ASSERT_EQ(older.FoundFiles.size(), 2u);  // the copy checked, then the other one
    const FoundFileRecord& first = older.ActualFile();
    EXPECT_EQ(&first, &older.FoundFiles[0]);
    EXPECT_EQ(first.FoundPath, folder.path("lists/OLDER.DLL"));
    EXPECT_EQ(first.FoundVersion, "1.0.0.0");
    EXPECT_EQ(first.FoundDate, "5/21/1997 12:00:00 PM");
    EXPECT_EQ(first.FoundSize, 5000);
    EXPECT_EQ(first.FileVersionFlags, pe::VS_FF_DEBUG | pe::VS_FF_SPECIALBUILD);
    ASSERT_EQ(older.OtherCopies().size(), 1u);
    EXPECT_EQ(older.OtherCopies()[0].FoundPath, folder.path("program/older.dll"));
    EXPECT_EQ(older.OtherCopies()[0].FoundVersion, "2.0.0.0");
    const ConflictRecord& gone = t.Conflicts[1];
    EXPECT_EQ(gone.ReferenceFile, "GONE.DLL");
    EXPECT_TRUE(gone.FoundFiles.empty());
    // ActualFile on a record with no copies yields an empty record, so callers need not check for
    // one.
    EXPECT_EQ(gone.ActualFile().FoundPath, "");  // reported with empty values
    EXPECT_TRUE(gone.OtherCopies().empty());
    EXPECT_EQ(gone.ConflictFlags, kConflictNotFound);

    EXPECT_EQ(w.lstConflict()->count(), 2);
    // The list widget sorts by name, so GONE.DLL comes before OLDER.DLL although the records are
    // in the order found.
    EXPECT_EQ(w.lstConflict()->item(0)->text(), "GONE.DLL");  // sorted
    // The count matches the conflict list's rows here, and the single placeholder row in the
    // no-conflict test below.
    EXPECT_EQ(w.StatusText(), "2 files listed");
    // The first entry is selected and its details shown at once.
    EXPECT_TRUE(w.txtConflict()->toPlainText().startsWith("Reference File Date : \t5/21/1997"));
}

// A list names its files in Windows-1252, in any letter case; the copies on
// disk have the UTF-8 names the system gives them.
TEST_F(VerifyTest, AccentedNamesInTheListFindTheirUtf8Files) {
    folder.mkdir("lists");
    const struct {
        std::string onDisk, inList;  // suite text
    } cases[] = {
        {"lists/Caf\xE9.dll", "CAF\xC9.DLL"},
        {"program/\x80uro \x9Cuvre.ocx", "\x80URO \x8CUVRE.OCX"},
        {"lists/\xFF\xE0.dll", "\x9F\xC0.dll"},
    };
    std::vector<CTarrowFile> entries;
    for (const auto& c : cases) {
        // The fixture takes the suite-text name and writes the file under its UTF-8 form, as the
        // check further down confirms.
        folder.program(c.onDisk, v(1, 0, 0, 0));
        entries.push_back(entry(c.inList, v(1, 5, 0, 0), 1));
    }
    // The folder path is converted from Windows-1252 before the UTF-8 file name is appended, which
    // confirms the file on disk really has the UTF-8 name.
    EXPECT_TRUE(QFile::exists(vbrt::fromCp1252(folder.path("lists")) + QString::fromUtf8("/Café.dll")));
    const std::string list = folder.list("lists/app.tqx", entries);
    frmTarrow w(services, "");
    // The second case lies under program/, so it is found only through this search folder.
    w.setSearchFolders({folder.path("program")});
    w.RunReport(list);
    const RunTables& t = w.Tables();
    ASSERT_EQ(t.Conflicts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].inList);
        EXPECT_EQ(t.Conflicts[i].ReferenceFile, cases[i].inList);
        EXPECT_EQ(t.Conflicts[i].ConflictFlags, kConflictOlderVersion);
        EXPECT_EQ(t.Conflicts[i].ActualFile().FoundPath, folder.path(cases[i].onDisk));
    }
}

TEST_F(VerifyTest, ReportTextIsBuiltInListOrder) {
    folder.mkdir("lists");
    folder.program("lists/B.DLL", v(1, 0, 0, 0), pe::VS_FF_DEBUG);
    std::string list =
        folder.list("lists/app.old.tqx", {entry("B.DLL", v(1, 0, 0, 1), 1 | 4), entry("A.OCX", v(1, 0, 0, 0), 0)});
    frmTarrow w(services, "");
    // With no search folders, A.OCX is looked for only beside the list and is not found.
    w.setSearchFolders({});
    w.RunReport(list);
    const std::string title = w.ReportTitle();
    EXPECT_EQ(title, list);  // the report is of the list
    const std::string b = folder.path("lists/B.DLL");
    // Records appear in the conflict list's sorted order, so A.OCX precedes B.DLL although the
    // list names B.DLL first. Lines end in CRLF, each label is followed by a tab, and two blank
    // lines close each record.
    const std::string expected = "File Conflict Report for " + title +
                                 "\r\n\r\n"
                                 "The following Incompatible files were found:\r\n\r\n"
                                 "Reference File Name : \tA.OCX\r\n"
                                 "Reference File Date : \t5/21/1997 12:00:00 PM\r\n"
                                 "Reference File Version : \t1.0.0.0\r\n\r\n"
                                 "Actual File Found : \t\r\n"
                                 "Actual File Date : \t\r\n"
                                 "Actual File Version : \t\r\n"
                                 "\r\n"
                                 "No matching file was found.\r\n"
                                 "\r\n\r\n"
                                 "Reference File Name : \tB.DLL\r\n"
                                 "Reference File Date : \t5/21/1997 12:00:00 PM\r\n"
                                 "Reference File Version : \t1.0.0.1\r\n\r\n"
                                 "Actual File Found : \t" +
                                 b +
                                 "\r\n"
                                 "Actual File Date : \t5/21/1997 12:00:00 PM\r\n"
                                 "Actual File Version : \t1.0.0.0\r\n"
                                 "\r\n"
                                 "Older Version was found.\r\n"
                                 "Special Version was found: Debug\r\n"
                                 "\r\n\r\n";
    EXPECT_EQ(w.BuildReportText(), expected);
}

TEST_F(VerifyTest, NoConflictsAndTheScanReport) {
    folder.program("OK.DLL", v(1, 0, 0, 0));
    std::string withEntries = folder.list("ok.tqx", {entry("OK.DLL", v(1, 0, 0, 0), 1 | 2)});
    // A list with no entries at all.
    std::string empty = folder.list("empty.tqx", {});
    frmTarrow w(services, "");
    w.RunReport(withEntries);
    EXPECT_TRUE(w.Tables().Conflicts.empty());
    EXPECT_TRUE(w.Tables().FileScanSeen);  // the list names components
    ASSERT_EQ(w.lstConflict()->count(), 1);
    EXPECT_EQ(w.lstConflict()->item(0)->text(), "No conflicts found");
    EXPECT_EQ(w.StatusText(), "1 files listed");
    EXPECT_EQ(w.BuildReportText(), "File Conflict Report for " + w.ReportTitle() + "\r\n\r\nNo conflicts found");
    // The "No conflicts found" entry: every label, empty values, and the directories heading.
    EXPECT_EQ(w.txtConflict()->toPlainText().toStdString(),
              "Reference File Date : \t\nReference File Version : \t\n\nActual File Found : \t\nActual File Date : \t\n"
              "Actual File Version : \t\n\n\nFile was also found in the following directories : \n");

    // The next run skips the scan whatever it finds; the one after scans again.
    w.RunReport(empty);
    // This run is the one skipped, so the flag stays as the previous run left it. The next empty
    // run does scan, finds no components and clears it.
    EXPECT_TRUE(w.Tables().FileScanSeen);
    w.RunReport(empty);
    EXPECT_FALSE(w.Tables().FileScanSeen);
}

TEST_F(VerifyTest, ShowAllFilesReportsEveryEntry) {
    folder.program("OK.DLL", v(1, 0, 0, 0));
    std::string list =
        folder.list("ok.tqx", {entry("OK.DLL", v(1, 0, 0, 0), 0), entry("MISSING.DLL", v(1, 0, 0, 0), 0)});
    frmTarrow w(services, "");
    // Turning on mnuShowFiles1 unchecks mnuShowFiles0, so the two entries act as one switch.
    w.menuAction("mnuShowFiles1")->trigger();
    EXPECT_TRUE(w.ShowAllFiles());
    EXPECT_FALSE(w.menuAction("mnuShowFiles0")->isChecked());
    w.RunReport(list);
    ASSERT_EQ(w.Tables().Conflicts.size(), 2u);
    // OK.DLL matches and has option 0, yet with show-all on it is recorded as always-warned;
    // MISSING.DLL gives the second record.
    EXPECT_EQ(w.Tables().Conflicts[0].ConflictFlags, kConflictAlwaysWarn);
    w.menuAction("mnuShowFiles1")->trigger();  // either entry toggles both
    EXPECT_TRUE(w.menuAction("mnuShowFiles0")->isChecked());
    EXPECT_FALSE(w.ShowAllFiles());
}

// The conflict list and the report text show the run's records in one
// order: by name without regard to case, equal names as found.
TEST_F(VerifyTest, TheListAndTheReportTextShowTheRecordsInOneOrder) {
    RunTables t;
    // Each record needs only its name for ordering; the flags and empty copies do not matter here.
    for (const char* name : {"zed.dll", "Beta.ocx", "ALPHA.DLL", "beta.OCX", "\xC9t\xE9.dll", "alpha.dll"})
        t.Conflicts.push_back(ConflictRecord{name, "1.0.0.0", "", 0, kConflictNotFound, {}});
    // Case-insensitive order with ties kept as found: ALPHA.DLL (2) before alpha.dll (5), Beta.ocx
    // (1) before beta.OCX (3), then zed.dll (0). The name starting with a non-ASCII byte (4) comes
    // last.
    EXPECT_EQ(t.ListOrder(), (std::vector<int>{2, 5, 1, 3, 0, 4}));

    QListWidget list;
    MRoutines::FillConflictList(t, list);
    ASSERT_EQ(list.count(), 6);
    std::string text = MRoutines::BuildReportText(t, "T");
    std::size_t at = 0;
    for (int row = 0; row < list.count(); ++row) {
        // Each row keeps the index of its record in Conflicts under Qt::UserRole.
        const int index = list.item(row)->data(Qt::UserRole).toInt();
        const std::string name = t.Conflicts[static_cast<std::size_t>(index)].ReferenceFile;
        // The row text is Unicode, so it is turned back into Windows-1252 before comparing with
        // the record name.
        EXPECT_EQ(vbrt::toCp1252(list.item(row)->text()), name);
        // Searching from the last match means each name must appear after the one before it, which
        // proves the report uses the list's order.
        at = text.find("Reference File Name : \t" + name + "\r\n", at);
        EXPECT_NE(at, std::string::npos) << name;
    }

    // A run without conflicts lists its one entry and says so in the text;
    // before any run the text is the title alone.
    RunTables none;
    EXPECT_EQ(MRoutines::BuildReportText(none, "T"), "File Conflict Report for T\r\n\r\n");
    // After reset the tables count as a finished run without conflicts, unlike the never-run
    // tables above.
    none.reset();
    MRoutines::FillConflictList(none, list);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.item(0)->text(), "No conflicts found");
    // The placeholder row carries kNoConflictsItem instead of a record index, so selecting it can
    // be told apart from a real record.
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toInt(), MRoutines::kNoConflictsItem);
    EXPECT_EQ(MRoutines::BuildReportText(none, "T"), "File Conflict Report for T\r\n\r\nNo conflicts found");
}

TEST(FlagTexts, DescriptionsAndVersionFlagNames) {
    // The version-flag names come from the third argument: 1 + 2 gives Debug and Prerelease. Every
    // description ends in the separator.
    EXPECT_EQ(MVersionTarrow::FlagDescription(4 + 16 + 512, "|", 1 + 2),
              "Older Version was found.|Special Version was found: Debug, Prerelease|File found was larger in size.|");
    // No conflict bits give no text, whatever version flags are passed.
    EXPECT_EQ(MVersionTarrow::FlagDescription(0, "|", 63), "");
    // These two bits set together produce the one registry sentence.
    EXPECT_EQ(MVersionTarrow::FlagDescription(8192 | 2048, "|", 0), "File was not found in the registry.|");
    // The names come out alphabetically rather than in bit order, and 63 sets all six.
    EXPECT_EQ(MVersionTarrow::VersionFlagNames(63),
              "Debug, Infoinferred, Patched, Prerelease, PrivateBuild, SpecialBuild");
    EXPECT_EQ(MVersionTarrow::VersionFlagNames(0), "");
}

TEST(SplitPath, NameAndFolder) {
    // Mode 0 gives the name after the last separator, mode 1 the folder with its separator or
    // drive colon kept, and any other mode gives an empty string.
    EXPECT_EQ(MRoutines::SplitPath("D:\\lists\\app.old.tqx", 0), "app.old.tqx");
    EXPECT_EQ(MRoutines::SplitPath("D:\\lists\\app.old.tqx", 1), "D:\\lists\\");
    EXPECT_EQ(MRoutines::SplitPath("D:app.tqx", 0), "app.tqx");
    EXPECT_EQ(MRoutines::SplitPath("D:app.tqx", 1), "D:");
    // A bare name has no folder part.
    EXPECT_EQ(MRoutines::SplitPath("app.tqx", 1), "");
    EXPECT_EQ(MRoutines::SplitPath("/home/u/app.tqx", 0), "app.tqx");
    EXPECT_EQ(MRoutines::SplitPath("/home/u/app.tqx", 1), "/home/u/");
    EXPECT_EQ(MRoutines::SplitPath("app.tqx", 2), "");
}

}  // namespace
