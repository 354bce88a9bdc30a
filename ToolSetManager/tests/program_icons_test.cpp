// Icons taken from programs and libraries: the picker's icon navigator, the
// tool dialog's image for a program, and damaged files.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ToolSetManager/program_icons.h"
#include "common/vbhsettings/Settings.h"
#include "ToolSetManager/frmFileButton.h"
#include "ToolSetManager/frmToolProps.h"
#include "pe/tests/pe_fixture.h"
#include "vbprofile/settings_store.h"
#include "ToolSetManager/tests/tsm_fixture.h"

namespace {

class ProgramIconsTest : public TsmTest {
protected:
    // Creates bin under the fixture's directory if needed and writes the bytes unchanged in binary
    // mode; an existing file of the same name is overwritten, which lets the cut loop reuse
    // cut.exe on each pass.
    std::string write(const std::string& name, const std::string& bytes) {
        QDir().mkpath(QString::fromStdString(path("bin")));
        std::ofstream(path("bin/" + name), std::ios::binary) << bytes;
        return path("bin/" + name);
    }
    std::string program(const std::string& name, const std::vector<QRgb>& colours) {
        std::vector<QImage> icons;
        for (QRgb c : colours) icons.push_back(pe::test::solidIcon(32, c));
        return write(name, pe::test::programWithVersion(pe::test::fileInfo(1, 0, 0, 0), icons));
    }
    // Allows each channel to differ by up to 39, used where the image comes from the dialogs
    // rather than straight from the file.
    static bool near(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    }
    // Fails the test unless exactly one entry matches the name exactly, then makes that entry both
    // current and selected, as a user's click would.
    void choose(frmFileButton& d, const char* name) {
        auto items = d.FileList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        d.FileList->setCurrentItem(items[0]);
        items[0]->setSelected(true);
    }
};

TEST_F(ProgramIconsTest, ReadsTheIconsOfAProgramAndSaysWhyADamagedOneHasNone) {
    const std::string good = program("three.exe", {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    ProgramIcons icons(good);
    EXPECT_EQ(icons.count(), 3);
    EXPECT_TRUE(icons.error().empty());
    QImage second = icons.icon(1);
    ASSERT_EQ(second.size(), QSize(32, 32));
    EXPECT_EQ(second.pixelColor(16, 16), QColor(0, 255, 0));
    // Indexes run from 0 to count()-1; icon(3) is one past the last of three and gives a null
    // image.
    EXPECT_TRUE(icons.icon(3).isNull());

    std::string bytes =
        pe::test::programWithVersion(pe::test::fileInfo(1, 0, 0, 0), {pe::test::solidIcon(32, qRgb(1, 2, 3))});
    // Keeps 2 bytes, 70 bytes, half the file and all but the last 10 bytes; every cut must give no
    // icons and a non-empty error, and each failure prints its cut.
    for (std::size_t cut : {std::size_t(2), std::size_t(70), bytes.size() / 2, bytes.size() - 10}) {
        ProgramIcons damaged(write("cut.exe", bytes.substr(0, cut)));
        EXPECT_EQ(damaged.count(), 0) << cut;
        EXPECT_TRUE(damaged.icon(0).isNull()) << cut;
        EXPECT_FALSE(damaged.error().empty()) << cut;
    }
    // A file that does not exist gives no icons and a non-empty error.
    ProgramIcons missing(path("bin/none.exe"));
    EXPECT_EQ(missing.count(), 0);
    EXPECT_FALSE(missing.error().empty());
    // A program with no icons at all is not an error: count 0 and an empty error.
    ProgramIcons plain(write("plain.dll", pe::test::programWithVersion(pe::test::fileInfo(1, 0, 0, 0))));
    EXPECT_EQ(plain.count(), 0);
    EXPECT_TRUE(plain.error().empty());
}

// Only a program's headers and icons are read, however large the file: a
// program grown to a gigabyte gives its icons without the process taking
// the file's size in memory, and a named pipe named as a program is not
// waited on.
TEST_F(ProgramIconsTest, OnlyTheHeadersAndIconsOfALargeProgramAreRead) {
    const std::string large = program("large.exe", {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    // Extending to 1 GiB (1 << 30 bytes) leaves the headers and icons at the start of the file and
    // adds a hole after them.
    ASSERT_EQ(::truncate(large.c_str(), off_t{1} << 30), 0);  // sparse: no disk taken
    struct rusage before {};
    ASSERT_EQ(::getrusage(RUSAGE_SELF, &before), 0);
    ProgramIcons icons(large);
    EXPECT_EQ(icons.count(), 3);
    EXPECT_TRUE(icons.error().empty()) << icons.error();
    EXPECT_EQ(icons.icon(2).pixelColor(16, 16), QColor(0, 0, 255));
    struct rusage after {};
    ASSERT_EQ(::getrusage(RUSAGE_SELF, &after), 0);
    // ru_maxrss is the process's peak since it started, in kilobytes, so this limits how far the
    // peak rises to 64 MiB, far below the 1 GiB file.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);  // kilobytes

    const std::string pipe = path("bin/pipe.exe");
    // A FIFO with no writer blocks a reader's open, so reaching the checks below shows the
    // constructor did not wait on it and instead reported an error.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ProgramIcons none(pipe);
    EXPECT_EQ(none.count(), 0);
    EXPECT_FALSE(none.error().empty());
}

TEST_F(ProgramIconsTest, ThePickerStepsThroughTheIconsOfAProgram) {
    program("three.exe", {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    program("one.dll", {qRgb(255, 255, 0)});
    // The folder is saved before frmFileButton is constructed, and the dialog is expected to list
    // the files in bin.
    profile::SaveSetting(tsm::kSettingsApp, "FileButton", "Path", path("bin"));
    frmFileButton d;
    d.show();
    choose(d, "three.exe");
    EXPECT_TRUE(d.picIcoCtrl->isVisible());
    // The count is shown one-based: index 0 of three icons is "1 of 3".
    EXPECT_EQ(d.txtIcon->text(), "1 of 3");
    EXPECT_TRUE(near(d.ButtonImage().pixelColor(8, 8), Qt::red));
    // cmdIcon[0] steps back and cmdIcon[1] forward, each wrapping around the ends.
    d.cmdIcon[0]->click();  // before the first: the last
    EXPECT_EQ(d.txtIcon->text(), "3 of 3");
    EXPECT_TRUE(near(d.ButtonImage().pixelColor(8, 8), Qt::blue));
    d.cmdIcon[1]->click();  // after the last: the first
    EXPECT_EQ(d.txtIcon->text(), "1 of 3");
    // From "1 of 3" one step forward reaches index 1, the green icon.
    d.cmdIcon[1]->click();
    EXPECT_TRUE(near(d.ButtonImage().pixelColor(8, 8), Qt::green));

    choose(d, "one.dll");
    EXPECT_EQ(d.txtIcon->text(), "1 of 1");
    // With a single icon, stepping forward wraps back to the same icon.
    d.cmdIcon[1]->click();
    EXPECT_EQ(d.txtIcon->text(), "1 of 1");
    EXPECT_TRUE(services_->messages.empty());
}

TEST_F(ProgramIconsTest, APickedDamagedProgramGivesAMessageAndKeepsThePreview) {
    program("good.exe", {qRgb(255, 0, 0)});
    std::string bytes =
        pe::test::programWithVersion(pe::test::fileInfo(1, 0, 0, 0), {pe::test::solidIcon(32, qRgb(0, 0, 255))});
    write("bad.exe", bytes.substr(0, bytes.size() - 10));
    write("none.exe", pe::test::programWithVersion(pe::test::fileInfo(1, 0, 0, 0)));
    profile::SaveSetting(tsm::kSettingsApp, "FileButton", "Path", path("bin"));
    frmFileButton d;
    d.show();
    choose(d, "good.exe");
    choose(d, "bad.exe");
    ASSERT_EQ(services_->messages.size(), 1u);
    // rfind with a start position of 0 only matches at the start, so this checks that the message
    // begins with the prefix.
    EXPECT_EQ(services_->messages[0].text.rfind("No icons could be read from bad.exe: ", 0), 0u);
    // The navigator is hidden, but the preview keeps the red icon from good.exe.
    EXPECT_FALSE(d.picIcoCtrl->isVisible());
    EXPECT_TRUE(near(d.ButtonImage().pixelColor(8, 8), Qt::red));
    choose(d, "none.exe");
    // none.exe has no icons but no error either, so no second message appears and the preview
    // stays red.
    EXPECT_EQ(services_->messages.size(), 1u);
    EXPECT_TRUE(near(d.ButtonImage().pixelColor(8, 8), Qt::red));
}

TEST_F(ProgramIconsTest, AProgramChosenAsTheToolFileGivesItsFirstIcon) {
    Settings::LoadSettings();
    const std::string exe = program("Tool.exe", {qRgb(0, 0, 255), qRgb(255, 0, 0)});
    auto tool = CVBHTool::create();
    tool->Description = "Tool(1)";
    // A 16×16 green picture: the check below expects the program's 32×32 first icon to come back
    // at 16×16.
    QImage face(16, 16, QImage::Format_RGB32);
    face.fill(Qt::green);
    tool->Picture = ToolPicture::fromImage(face);
    frmToolProps dialog;
    dialog.setTool(tool);
    ASSERT_TRUE(dialog.SetToolFile(exe));
    EXPECT_EQ(dialog.toolImage().size(), QSize(16, 16));
    EXPECT_TRUE(near(dialog.toolImage().pixelColor(8, 8), Qt::blue));
    // A damaged program and a macro keep the image.
    std::string bytes =
        pe::test::programWithVersion(pe::test::fileInfo(1, 0, 0, 0), {pe::test::solidIcon(32, qRgb(255, 0, 0))});
    // Each setTool call starts again from the same tool before the next file is tried.
    dialog.setTool(tool);
    // Only the first 300 bytes of the program are kept, so no icon can be read from it.
    ASSERT_TRUE(dialog.SetToolFile(write("bad.exe", bytes.substr(0, 300))));
    EXPECT_EQ(dialog.toolImage().pixelColor(8, 8), QColor(Qt::green));
    dialog.setTool(tool);
    // A .ksm file holds macro text rather than a program, so it has no icons and the image stays
    // green.
    ASSERT_TRUE(dialog.SetToolFile(write("run.ksm", "Sub Main\r\nEnd Sub\r\n")));
    EXPECT_EQ(dialog.toolImage().pixelColor(8, 8), QColor(Qt::green));
}

}  // namespace
