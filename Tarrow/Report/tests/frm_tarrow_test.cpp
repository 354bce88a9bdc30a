/*
 * Drives the version report's main window through its whole cycle, with a fake clipboard and
 * printing, a recording dialog service, and component files and lists written into a private
 * folder. Each test builds a frmTarrow from command-line text or from an empty one. It then runs a
 * list either through the run timer (runTimer) or directly with RunReport. Afterwards it checks
 * the conflict list, the detail box, the status line, the dialogs requested, the saved and copied
 * text, the printouts and the stored window settings.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "testsupport/accessibility_check.h"
#include "testsupport/help_places.h"
#include "common/vbhsettings/App.h"
#include "Tarrow/Report/MRoutines.h"
#include "print/page_printer.h"
#include "Tarrow/Report/tests/fake_services.h"
#include "Tarrow/Report/tests/fixture_folder.h"
#include "Tarrow/Report/frmAbout.h"
#include "Tarrow/Report/frmTarrow.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "vbprofile/settings_store.h"
#include "vbrt/cp1252.h"
#include "vbrt/msgbox.h"

namespace {

using namespace tarrow;
using tarrow::test::entry;
using tarrow::test::v;

class FrmTarrowTest : public ::testing::Test {
protected:
    void SetUp() override {
        print::test::ensureApplication();
        // Settings the window stores, such as its position and the About box values, go into the
        // test's own folder. This must be set before any window is built.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.path("config")));
        // Of the list's three entries, OLD.DLL and LOST.OCX conflict and GOOD.OCX checks out, so a
        // run shows two rows.
        list = tarrow::test::writeConflictingList(folder);
        // Makes "program" the program folder: the first dialogs open there, the help file is
        // looked for there, and ReportTitle uses it before any list is loaded.
        App::setPath(folder.path("program"));
    }
    // Clears the program folder so the next test does not inherit it.
    void TearDown() override { App::setPath(std::nullopt); }

    // Lets the run timer fire.
    static void runTimer(frmTarrow& w) {
        // Waits at most five seconds, polling every 20 ms while the timer is still pending.
        QDeadlineTimer deadline(5000);
        while (w.tmrVerify()->isActive() && !deadline.hasExpired()) QTest::qWait(20);
        // A fatal assertion in this void helper returns only from the helper, so callers go on
        // with an empty list and fail on their own checks.
        ASSERT_FALSE(w.tmrVerify()->isActive()) << "the run never started";
    }

    // The requests of the open or the save dialog, in order.
    std::vector<dialogs::FileRequest> fileRequests(testsupport::RecordingDialogService::FileQuestion::Kind kind) const {
        std::vector<dialogs::FileRequest> out;
        // Keeps only questions of the given kind, in the order they were asked.
        for (const auto& q : dialogs->fileQuestions)
            if (q.kind == kind) out.push_back(q.request);
        return out;
    }
    std::vector<dialogs::FileRequest> openRequests() const {
        return fileRequests(testsupport::RecordingDialogService::FileQuestion::Kind::Open);
    }
    std::vector<dialogs::FileRequest> saveRequests() const {
        return fileRequests(testsupport::RecordingDialogService::FileQuestion::Kind::Save);
    }

    tarrow::test::FixtureFolder folder;
    std::string list;
    testsupport::ScopedDialogService dialogs;
    // One services object is shared by every window in a test, so clipboard text and print records
    // build up across windows.
    std::shared_ptr<tarrow::test::FakeTarrowServices> services = std::make_shared<tarrow::test::FakeTarrowServices>();
};

// The command-line text is trimmed first, then one pair of quotes is removed; text made only of
// blanks yields no path.
TEST_F(FrmTarrowTest, CommandLinePathsAndTheRunTheyStart) {
    EXPECT_EQ(ListPathFromCommandLine("  \"/a b/list.tqx\"  "), "/a b/list.tqx");
    EXPECT_EQ(ListPathFromCommandLine("/a b/list.tqx"), "/a b/list.tqx");
    EXPECT_EQ(ListPathFromCommandLine("   "), "");

    frmTarrow idle(services, "   ");
    // No list means no run is scheduled.
    EXPECT_FALSE(idle.tmrVerify()->isActive());

    frmTarrow w(services, "\"" + list + "\"");
    EXPECT_EQ(w.windowTitle(), "Tarrow Report");
    EXPECT_EQ(w.ListPath(), list);
    // The constructor only schedules the run, 100 ms later; the list is checked when the timer
    // fires.
    EXPECT_TRUE(w.tmrVerify()->isActive());
    EXPECT_EQ(w.tmrVerify()->interval(), 100);
    w.show();
    runTimer(w);
    // The rows follow ListOrder, which ignores case: LOST.OCX sorts before OLD.DLL. GOOD.OCX gets
    // no row.
    ASSERT_EQ(w.lstConflict()->count(), 2);
    EXPECT_EQ(w.lstConflict()->item(0)->text(), "LOST.OCX");
    EXPECT_EQ(w.lstConflict()->item(1)->text(), "OLD.DLL");
    EXPECT_EQ(w.StatusText(), "2 files listed");
    // Clicking OLD.DLL fills the detail box. Its options 1|4|64 produce three findings: version
    // 1.0 against the expected 1.2, the prerelease flag, and 3000 bytes against the expected 100.
    // The second copy in the program folder is listed too.
    QTest::mouseClick(w.lstConflict()->viewport(), Qt::LeftButton, {},
                      w.lstConflict()->visualItemRect(w.lstConflict()->item(1)).center());
    QString detail = w.txtConflict()->toPlainText();
    EXPECT_TRUE(detail.contains("Older Version was found.")) << detail.toStdString();
    EXPECT_TRUE(detail.contains("Special Version was found: Prerelease"));
    EXPECT_TRUE(detail.contains("File found was larger in size."));
    EXPECT_TRUE(detail.contains(QString::fromStdString(folder.path("program/OLD.DLL"))));
    // Keys typed into the detail box change nothing.
    w.txtConflict()->setFocus();
    // The detail box is read-only, so typed keys leave its text unchanged.
    QTest::keyClicks(w.txtConflict(), "xyz");
    EXPECT_EQ(w.txtConflict()->toPlainText(), detail);

    // A screenshot is taken only when the variable is set.
    QByteArray shots = qgetenv("KS_SCREENSHOT_DIR");
    if (!shots.isEmpty()) w.grab().save(QString::fromLocal8Bit(shots) + "/tarrow_main.png");
}

// A list kept in a folder named with an accent, in Cyrillic or in Chinese,
// named on the command line as the system gives it (unquoted, its blank
// splitting it in two): the files beside it are checked and the report is
// saved there.
TEST_F(FrmTarrowTest, AListInAFolderNamedInAnyScriptIsCheckedAndItsReportSaved) {
    // Each native name is kept as UTF-8 bytes and converted to suite text below.
    for (const std::string native :
         {"A\xC3\xB1o", "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82", "CM CT \xE5\xB0\x88\xE6\xA1\x88"}) {
        SCOPED_TRACE(native);
        const std::string name = vbfs::suiteTextFromNative(native);
        ASSERT_TRUE(folder.mkdir(name));
        folder.program(name + "/OLD.DLL", v(1, 0, 0, 0));
        folder.program(name + "/GOOD.OCX", v(2, 0, 0, 0));
        const std::string listed = folder.list(
            name + "/my list.tqx", {entry("OLD.DLL", v(1, 2, 0, 0), 1), entry("GOOD.OCX", v(2, 0, 0, 0), 1 | 2)});
        const std::string given = vbfs::nativePath(listed).native();
        // The native path is split at its last blank into two arguments, as an unquoted "my
        // list.tqx" arrives: "…/my" and "list.tqx". suiteTextOfArguments must join them again with
        // a blank.
        const std::string head = given.substr(0, given.rfind(' ')), tail = given.substr(given.rfind(' ') + 1);
        const char* argv[] = {"TarrowReport32", head.c_str(), tail.c_str()};
        frmTarrow w(services, vbfs::suiteTextOfArguments(3, argv));
        EXPECT_EQ(w.ListPath(), listed);
        w.show();
        runTimer(w);
        ASSERT_EQ(w.lstConflict()->count(), 1);
        EXPECT_EQ(w.lstConflict()->item(0)->text(), "OLD.DLL");
        // The copy found and the list are shown and copied under the names
        // the system gives them.
        const QString found = QString::fromUtf8(vbfs::nativePath(folder.path(name + "/OLD.DLL")).native());
        // The detail box and the clipboard show native names, while the saved file (checked at the
        // saved-report check) starts with the suite-text path.
        EXPECT_TRUE(w.txtConflict()->toPlainText().contains("Actual File Found : \t" + found))
            << w.txtConflict()->toPlainText().toStdString();
        w.menuAction("mnuCopy")->trigger();
        EXPECT_TRUE(services->clipboard.contains("File Conflict Report for " + QString::fromUtf8(given)));
        const std::string report = folder.path(name + "/report.txt");
        dialogs->saveAnswers = {report};
        w.menuAction("mnuWrite")->trigger();
        EXPECT_TRUE(dialogs->messages.empty());
        // The save dialog opens in the list's folder, written with a trailing slash.
        EXPECT_EQ(saveRequests().back().initialFolder, folder.path(name) + "/");
        const std::optional<std::string> saved = vbfs::readFile(report);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->rfind("File Conflict Report for " + listed + "\r\n", 0), 0u);
        // The report written to the suite-text path lands in the native folder.
        EXPECT_TRUE(QFile::exists(QString::fromStdString(given.substr(0, given.rfind('/')) + "/report.txt")));
    }
}

TEST_F(FrmTarrowTest, OpenChoosesAListAndStartsARun) {
    frmTarrow w(services, "");
    // A cancelled open changes nothing and starts no run.
    dialogs->openAnswers = {std::nullopt};  // cancelled: nothing changes
    w.menuAction("mnuOpen")->trigger();
    EXPECT_FALSE(w.tmrVerify()->isActive());
    ASSERT_EQ(openRequests().size(), 1u);
    EXPECT_EQ(openRequests()[0].title, "Open Tarrow File");
    EXPECT_EQ(openRequests()[0].filter, "Tarrow File (*.tqx)|*.tqx|All files (*.*)|*.*");
    // The first open dialog starts in the program folder because no list has been chosen yet.
    EXPECT_EQ(openRequests()[0].initialFolder, folder.path("program"));

    dialogs->openAnswers = {list};
    w.menuAction("mnuOpen")->trigger();
    EXPECT_EQ(w.ListPath(), list);
    runTimer(w);
    EXPECT_EQ(w.lstConflict()->count(), 2);
    // Later open requests suggest no file name.
    EXPECT_EQ(openRequests().back().fileName, "");

    // Refresh schedules the same list again through the timer.
    w.menuAction("mnuRefresh")->trigger();
    EXPECT_TRUE(w.tmrVerify()->isActive());
    runTimer(w);
}

TEST_F(FrmTarrowTest, SaveWritesTheReportWithALineEnd) {
    frmTarrow w(services, "");
    dialogs->saveAnswers = {std::nullopt};
    // Before any run, Save still asks: it suggests "*.txt" in the program folder, and cancelling
    // shows no message.
    w.menuAction("mnuWrite")->trigger();  // before any run
    ASSERT_EQ(saveRequests().size(), 1u);
    EXPECT_EQ(saveRequests()[0].fileName, "*.txt");
    EXPECT_EQ(saveRequests()[0].initialFolder, folder.path("program"));
    EXPECT_EQ(saveRequests()[0].title, "Write version conflict to file");
    EXPECT_EQ(saveRequests()[0].filter, "Text Files (*.txt)|*.txt");
    EXPECT_TRUE(dialogs->messages.empty());

    // RunReport runs at once, without the timer.
    w.RunReport(list);
    std::string target = folder.path("lists/app.txt");
    dialogs->saveAnswers = {target};
    w.menuAction("mnuWrite")->trigger();
    // For the list app.old.tqx, Save suggests app.txt: the name up to its first dot, plus .txt.
    // Print keeps app.old when it suggests its PDF name.
    EXPECT_EQ(saveRequests()[1].fileName, "app.txt");
    EXPECT_EQ(saveRequests()[1].initialFolder, folder.path("lists") + "/");
    std::optional<std::string> saved = vbfs::readFile(target);
    ASSERT_TRUE(saved);
    // The saved file is the report plus one CRLF; the clipboard copy has no such line end.
    EXPECT_EQ(*saved, w.BuildReportText() + "\r\n");
    EXPECT_TRUE(dialogs->messages.empty());

    // A folder that does not exist makes the write fail. This gives exactly one OK-only
    // exclamation message and no retry.
    dialogs->saveAnswers = {folder.path("no such folder/app.txt")};
    w.menuAction("mnuWrite")->trigger();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "Error occurred writing to file.");
    EXPECT_EQ(dialogs->messages[0].title, "Tarrow Report");
    EXPECT_EQ(dialogs->messages[0].style, vbrt::msgbox::kOkOnly | vbrt::msgbox::kExclamation);

    // Open keeps its own title and filter after a save.
    dialogs->openAnswers = {std::nullopt};
    w.menuAction("mnuOpen")->trigger();
    EXPECT_EQ(openRequests().back().title, "Open Tarrow File");
}

TEST_F(FrmTarrowTest, CopyPutsTheReportOnTheClipboard) {
    frmTarrow w(services, "");
    // Before a run, the copy is just the heading line followed by a blank line.
    w.menuAction("mnuCopy")->trigger();  // before any run: the title alone
    EXPECT_EQ(services->clipboard, QString::fromStdString("File Conflict Report for " + w.ReportTitle() + "\r\n\r\n"));
    w.RunReport(list);
    w.menuAction("mnuCopy")->trigger();
    // After a run, the clipboard holds exactly BuildReportText.
    EXPECT_EQ(services->clipboard.toStdString(), w.BuildReportText());
    EXPECT_TRUE(services->clipboard.contains("Reference File Name : \tLOST.OCX"));
}

TEST_F(FrmTarrowTest, PrintGoesToThePrinterOrPdfAndRetriesOnError) {
    frmTarrow w(services, "");
    w.RunReport(list);
    // A printer target makes the fake record one job.
    services->print.target = print::PrintTarget{print::PrintTarget::Kind::Printer, "Office", {}};
    w.menuAction("mnuPrint")->trigger();
    ASSERT_EQ(services->print.printed.size(), 1u);
    EXPECT_EQ(services->print.printed[0].second, 1);
    // The suggested PDF is the list's path with .tqx replaced by .pdf.
    EXPECT_EQ(services->print.lastSuggestedPdf.toStdString(), folder.path("lists") + "/app.old.pdf");

    services->print.printerFailure = "The printer could not start the document.";
    // The first answer, OK, retries; the second, Cancel, stops, so the question appears twice.
    dialogs->answers = {vbrt::msgbox::kOk, vbrt::msgbox::kCancel};
    w.menuAction("mnuPrint")->trigger();
    ASSERT_EQ(dialogs->messages.size(), 2u);  // tried again once, then cancelled
    EXPECT_EQ(dialogs->messages[0].text, "A printer error has occurred, try again?");
    EXPECT_EQ(dialogs->messages[0].style, vbrt::msgbox::kOkCancel | vbrt::msgbox::kExclamation);
    EXPECT_EQ(dialogs->messages[0].title, "Tarrow Report");

    services->print.printerFailure.reset();
    std::string pdf = folder.path("lists/report.pdf");
    // A PDF target writes a real file, and this report fills one page.
    services->print.target = print::PrintTarget{print::PrintTarget::Kind::Pdf, {}, pdf};
    w.menuAction("mnuPrint")->trigger();
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(print::test::pdfPageCount(file.readAll()), 1);

    // No target stands for a cancelled print dialog, and the job count stays where the first print
    // left it.
    services->print.target.reset();  // cancelled: nothing printed
    w.menuAction("mnuPrint")->trigger();
    EXPECT_EQ(services->print.printed.size(), 1u);
}

// A list that does not load is never reported as a clean run: nothing of it
// is checked, the status line and a message say why, and so do the saved
// report and the printout.
TEST_F(FrmTarrowTest, AListThatFailsToLoadSaysWhyAndChecksNothing) {
    // Entries before the damage name a missing file, which a partial run
    // would report.
    const std::string headerOnly = *vbfs::readFile(folder.list("lists/partial.tqx", {}));
    std::string partial = *vbfs::readFile(folder.list("lists/partial.tqx", {entry("LOST.OCX", v(1, 0, 0, 0), 0)}));
    // The record's bytes are what follows the header, so subtracting the size of the header-only
    // list isolates them.
    partial += partial.substr(headerOnly.size());  // the record again...
    // The damaged copy comes after a valid LOST.OCX entry, so a reader that kept partial entries
    // would show a row.
    partial[partial.size() - 12] = 9;              // ...with a first spare slot of type 9
    // The five cases are a missing file, a short damaged header, a tool-set file, a program, and
    // damage after a good entry.
    const struct {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
        {"missing file", folder.path("lists/absent.tqx"), "was not found"},
        {"damaged header", folder.file("lists/header.tqx", std::string("\1\0\0\0\0\0\x90\1short", 13)),
         "header is damaged"},
        {"tool set", KS_SAMPLES_DIR "/toolsets/default.kst", "which list files do not store"},
        {"program", folder.program("lists/PROGRAM.EXE", v(1, 0, 0, 0)), "which list files do not store"},
        {"damaged after an entry", folder.file("lists/partial.tqx", partial), "type 9"},
    };
    frmTarrow w(services, "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->messages.clear();
        // A good run first shows that the failed run clears its two rows.
        w.RunReport(list);  // a good run first: the failed one replaces it
        ASSERT_EQ(w.lstConflict()->count(), 2);
        w.RunReport(c.path);
        // A failed list shows no rows at all, not even "No conflicts found".
        EXPECT_EQ(w.lstConflict()->count(), 0);
        EXPECT_TRUE(w.Tables().Conflicts.empty());
        const std::string prefix = "The list " + c.path + " could not be loaded: ";
        const std::string status = w.StatusText().toStdString();
        // The detail box, the status line and the message box all carry the same loadFailureText
        // sentence.
        EXPECT_EQ(w.txtConflict()->toPlainText().toStdString(), status);
        EXPECT_EQ(status.rfind(prefix, 0), 0u) << status;
        EXPECT_NE(status.find(c.reason), std::string::npos) << status;
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].text, status);
        EXPECT_EQ(dialogs->messages[0].title, "Tarrow Report");
        // The message shows the exclamation style alone, without the OK-only flag.
        EXPECT_EQ(dialogs->messages[0].style, vbrt::msgbox::kExclamation);
        // The report is the heading, a blank line and the reason, with no claim that there were no
        // conflicts.
        EXPECT_EQ(w.BuildReportText(), "File Conflict Report for " + w.ReportTitle() + "\r\n\r\n" + status);
        EXPECT_EQ(w.BuildReportText().find("No conflicts found"), std::string::npos);
        QByteArray shots = qgetenv("KS_SCREENSHOT_DIR");
        if (!shots.isEmpty() && std::string(c.name) == "tool set") {
            w.show();
            QApplication::processEvents();
            w.grab().save(QString::fromLocal8Bit(shots) + "/tarrow_list_failed.png");
        }

        // The report is printed straight onto a PagePrinter so the page text can be checked.
        print::PagePrinter printer;
        MRoutines::PrintReport(printer, w.Tables(), "TarrowReport32");
        printer.endDoc();
        ASSERT_EQ(printer.pageCount(), 1);
        const QString page = printer.document().pages()[0].texts().join(" ");
        EXPECT_TRUE(page.contains(QString::fromStdString(c.reason))) << page.toStdString();
        EXPECT_TRUE(page.contains(QString::fromStdString(c.path)));
        EXPECT_FALSE(page.contains("No conflicts found"));
    }
}

// The name the printout suggests for a list given by a relative path is
// one this system can write: no backslash, in the list's folder.
TEST_F(FrmTarrowTest, PrintOfAListGivenByARelativePathSuggestsAPathOfThisSystem) {
    const QString before = QDir::currentPath();
    // Relative list paths resolve against the lists folder.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.path("lists"))));
    struct Restore {
        QString dir;
        ~Restore() { QDir::setCurrent(dir); }
    } restore{before};
    // Each suggestion keeps the relative form it was given; a bare name is prefixed with "./".
    const struct {
        const char* given;
        const char* suggested;
        const char* written;
    } cases[] = {
        {"app.old.tqx", "./app.old.pdf", "lists/app.old.pdf"},
        {"../lists/app.old.tqx", "../lists/app.old.pdf", "lists/app.old.pdf"},
        {"./app.old.tqx", "./app.old.pdf", "lists/app.old.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        frmTarrow w(services, "");
        w.RunReport(c.given);
        ASSERT_EQ(w.lstConflict()->count(), 2);
        services->print.target.reset();
        w.menuAction("mnuPrint")->trigger();
        const std::string suggested = services->print.lastSuggestedPdf.toStdString();
        EXPECT_EQ(suggested, c.suggested);
        EXPECT_EQ(suggested.find('\\'), std::string::npos);
        // Printing to the suggested name must create the PDF in the lists folder.
        services->print.target = print::PrintTarget{print::PrintTarget::Kind::Pdf, {}, suggested};
        w.menuAction("mnuPrint")->trigger();
        EXPECT_TRUE(QFile::exists(QString::fromStdString(folder.path(c.written))));
        // No file named with a backslash may appear.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(folder.path("lists/.\\app.old.pdf"))));
        QFile::remove(QString::fromStdString(folder.path(c.written)));
    }
}

TEST_F(FrmTarrowTest, WindowPositionIsKeptAndControlsFollowTheSize) {
    {
        frmTarrow w(services, "");
        w.show();
        w.resize(900, 500);
        QApplication::processEvents();
        int listBottom = w.lstConflict()->geometry().bottom();
        // The list and the detail box share one height; at a width of 900 the detail box gets more
        // than 500 of it.
        EXPECT_EQ(w.lstConflict()->height(), w.txtConflict()->height());
        EXPECT_GT(w.txtConflict()->width(), 500);
        EXPECT_LE(listBottom, w.centralWidget()->height());
        // Closing the window stores its placement.
        w.close();
    }
    profile::SettingPairs stored = profile::GetAllSettings("VB Halvornex for VB5", "TarrowMain");
    // Four values are stored in the "TarrowMain" section, from Left to Width.
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0].first, "Left");
    EXPECT_EQ(stored[3].first, "Width");
}

// The window opens wide enough for a detail line with a path or a date
// after its label; a size the user left wins.
TEST_F(FrmTarrowTest, TheWindowOpensWideEnoughForPathsAndItsSavedSizeWins) {
    {
        frmTarrow w(services, list);
        w.show();
        runTimer(w);
        // The last row is OLD.DLL, whose details include a found path.
        w.lstConflict()->setCurrentRow(w.lstConflict()->count() - 1);  // a file found, with its path
        QApplication::processEvents();
        if (const char* shot = std::getenv("TARROW_SCREENSHOT")) w.grab().save(shot);
        const QFontMetrics m(w.txtConflict()->font());
        // Each detail value starts at the tab stop after its label, so the tab stop plus the width
        // of a long path or date must fit inside the viewport.
        for (const char* value :
             {"/home/user/projects/billing/lib/COMCTL32.OCX", "Wednesday, 31 December 2026 23:59:59"})
            EXPECT_LT(w.txtConflict()->tabStopDistance() + m.horizontalAdvance(value),
                      w.txtConflict()->viewport()->width())
                << value;
        EXPECT_LE(w.width(), w.screen()->availableGeometry().width());
        // The size at close is stored and wins over the opening width.
        w.resize(640, 420);
        w.close();
    }
    frmTarrow again(services, "");
    // The 8-pixel tolerance covers the window frame.
    EXPECT_NEAR(again.width(), 640, 8);  // the stored size, frame and all
}

TEST_F(FrmTarrowTest, HelpAndAbout) {
    frmTarrow w(services, "");
    w.menuAction("mnuContents")->trigger();
    ASSERT_EQ(dialogs->helpShown.size(), 1u);
    // The help file is looked for in the program folder, and context 0 opens its contents.
    EXPECT_EQ(dialogs->helpShown[0].file, folder.path("program") + "/TARROWREPORT.HLP");
    EXPECT_EQ(dialogs->helpShown[0].context, 0);  // the contents

    frmAbout about(&w);
    EXPECT_EQ(about.windowTitle(), "About Tarrow Report");
    EXPECT_EQ(about.lblAppName()->text(), "Tarrow Report   1.0  Build 0");
    w.menuAction("mnuAbout")->trigger();  // shown modally through the dialog service
    // The About box is shown through the dialog service, so the test records its title instead of
    // blocking.
    EXPECT_EQ(dialogs->modalTitles, std::vector<std::string>{"About Tarrow Report"});
    QByteArray shots = qgetenv("KS_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        about.show();
        QApplication::processEvents();
        about.grab().save(QString::fromLocal8Bit(shots) + "/tarrow_about.png");
    }
    about.accept();
    // Accepting the box stores four values under "AboutTarrow".
    EXPECT_EQ(profile::GetAllSettings("VB Halvornex For VB5", "AboutTarrow").size(), 4u);
}

// The section F1 opens from the About box calls the box by its title, and
// names the menu entry that opens it.
TEST_F(FrmTarrowTest, TheAboutSectionNamesTheBoxByItsTitle) {
    frmTarrow w(services, "");
    std::string title;
    // This runs inside the modal About box: it records the title as Windows-1252, presses F1 and
    // closes the box.
    dialogs->modalDrivers.push_back([&title](QDialog& d) {
        title = vbrt::toCp1252(d.windowTitle());
        QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_F1);
        d.reject();
    });
    w.menuAction("mnuAbout")->trigger();
    ASSERT_EQ(dialogs->helpShown.size(), 1u);
    const std::string help = testsupport::helpText(dialogs->helpShown[0].file, dialogs->helpShown[0].context);
    EXPECT_NE(help.find("\"" + title + "\""), std::string::npos) << help;
    // The ampersand marking the accelerator is removed before the menu text is searched for in the
    // help.
    const std::string entry = vbrt::toCp1252(w.menuAction("mnuAbout")->text().remove('&'));
    EXPECT_NE(help.find(entry), std::string::npos) << help;
}

// Every way to the report's help, with the page and anchor each must open.
TEST_F(FrmTarrowTest, EveryHelpEntryOpensItsPageAndAnchor) {
    frmTarrow w(services, "");
    w.show();
    auto inAbout = [&](std::function<void(QDialog&)> inside) {
        dialogs->modalDrivers.push_back([inside](QDialog& d) {
            inside(d);
            d.reject();
        });
        w.menuAction("mnuAbout")->trigger();
    };
    auto f1 = [](QWidget& window) {
        QTest::keyClick(window.focusWidget() ? window.focusWidget() : &window, Qt::Key_F1);
    };
    const struct {
        const char* entry;
        std::function<void()> act;
        const char* opens;
    } cases[] = {
        {"Help > Contents...", [&] { w.menuAction("mnuContents")->trigger(); }, "report/index.html"},
        {"F1 in the main window", [&] { f1(w); }, "report/index.html#main-window"},
        {"F1 in About", [&] { inAbout([&](QDialog& d) { f1(d); }); }, "report/index.html#about"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case starts with an empty record, so exactly one page and anchor must be opened.
        dialogs->helpShown.clear();
        c.act();
        EXPECT_EQ(testsupport::helpPlaces(*dialogs), std::vector<std::string>{c.opens});
    }
}

// The report's windows as a screen reader or a test client sees them: every
// control a client can act on has a name, every button a Press.
TEST_F(FrmTarrowTest, EveryWindowsControlsHaveNamesAndButtonsPress) {
    frmTarrow w(services, "");
    // An empty list means no control lacks a name and no button lacks a Press.
    EXPECT_EQ(testsupport::accessibilityFaults(w), std::vector<std::string>{});
    frmAbout about(&w);
    EXPECT_EQ(testsupport::accessibilityFaults(about), std::vector<std::string>{});
}

}  // namespace

// The saved report names the list it is of (the program only before any
// list), whatever folder the list is in.
TEST_F(FrmTarrowTest, TheSavedReportNamesTheList) {
    folder.mkdir("lists/\xC3\xA9t\xC3\xA9");
    const std::string accented =
        folder.list("lists/\xC3\xA9t\xC3\xA9/caf\xC3\xA9.tqx", {entry("LOST.OCX", v(1, 0, 0, 0), 0)});
    frmTarrow w(services, "");
    // Before any list, the title is the program folder plus the executable name.
    EXPECT_EQ(w.ReportTitle(), folder.path("program") + "/TarrowReport32");
    for (const std::string& native : {list, accented}) {
        SCOPED_TRACE(native);
        // The list path is converted to the suite text the program uses, so the expected heading
        // compares bytes of the same encoding.
        const std::string path = vbfs::suiteTextFromNative(native);  // names in the program are suite text
        w.RunReport(path);
        const std::string target = folder.path("report.txt");
        dialogs->saveAnswers = {target};
        w.menuAction("mnuWrite")->trigger();
        const std::optional<std::string> saved = vbfs::readFile(target);
        ASSERT_TRUE(saved);
        // The report's text and the list's name are suite text (Windows-1252).
        const std::string heading = "File Conflict Report for " + path + "\r\n\r\n";
        EXPECT_EQ(saved->substr(0, heading.size()), heading);
    }
}

// A list that fails to load says why in a sentence wrapped to the details
// box, with no scroll bar across it and the status bar in view; a good list
// afterwards shows its details in their columns again.
TEST_F(FrmTarrowTest, AFailedListsMessageWrapsInTheDetailsBox) {
    // The long accented folder makes the failure sentence wider than the details box.
    folder.mkdir("lists/a rather long folder name for a list \xC3\xA9t\xC3\xA9");
    const std::string damaged = folder.file("lists/a rather long folder name for a list \xC3\xA9t\xC3\xA9/header.tqx",
                                            std::string("\1\0\0\0\0\0\x90\1short", 13));
    frmTarrow w(services, "");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QSize before = w.size();
    w.RunReport(vbfs::suiteTextFromNative(damaged));
    QApplication::processEvents();
    // While a load failure is shown, the details box wraps its text at the widget's width. The
    // window keeps its size, and the status bar stays visible.
    EXPECT_EQ(w.txtConflict()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(w.txtConflict()->horizontalScrollBar()->isVisible());
    EXPECT_EQ(w.size(), before);
    EXPECT_TRUE(w.statusBar()->isVisible());
    EXPECT_LE(w.txtConflict()->geometry().bottom(), w.centralWidget()->height());
    w.RunReport(list);
    // A good list switches wrapping off again so the detail columns line up.
    EXPECT_EQ(w.txtConflict()->lineWrapMode(), QPlainTextEdit::NoWrap);
}
