// The button image picker: a picture file, a rectangle of the preview, the
// folder it remembers, and OK without a file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "common/vbhsettings/App.h"
#include "ToolSetManager/frmFileButton.h"
#include "vbfs/native_path.h"
#include "vbprofile/settings_store.h"
#include "ToolSetManager/tests/tsm_fixture.h"

namespace {

// Adds a picture maker, a file chooser and a loose colour test to the fixture. path() names places
// inside folder(), so the pictures folder shows up in the folder list when folder() is opened.
class FileButtonTest : public TsmTest {
protected:
    // A picture whose left half is red and right half blue.
    std::string makePicture(const std::string& name) {
        // Columns 0 to 31 are red and 32 to 63 blue. The checks at x=2 and x=13 of the 16x16
        // button sit well inside each half once the picture is scaled.
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 32; ++x) image.setPixelColor(x, y, Qt::red);
        // mkpath runs first because QImage::save does not make missing folders. The check is an
        // EXPECT because a helper that returns a value cannot use ASSERT.
        const std::string file = path("pictures/" + name);
        QDir().mkpath(QString::fromStdString(path("pictures")));
        EXPECT_TRUE(image.save(QString::fromStdString(file)));
        return file;
    }
    // Exactly one entry must match. Both the current item and the selection are set, so the file
    // counts as chosen whichever of the two the dialog follows.
    void chooseFile(frmFileButton& d, const QString& name) {
        auto items = d.FileList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        d.FileList->setCurrentItem(items[0]);
        items[0]->setSelected(true);
    }
    // Each channel may differ by up to 39, which lets blended pixels near the border between the
    // halves still match: (230,20,20) is near red (255,0,0).
    static bool near(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    }
};

TEST_F(FileButtonTest, APictureFileBecomesTheButtonImage) {
    makePicture("halves.png");
    // The dialog opens in the folder stored under FileButton/Path, so each test writes that
    // setting before it builds frmFileButton.
    profile::SaveSetting(tsm::kSettingsApp, "FileButton", "Path", path("pictures"));
    frmFileButton d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "VB Halvornex - Get Button Image From File");
    // The canonical form is compared, so a link or a relative piece in the stored path does not
    // make the two differ.
    EXPECT_EQ(d.FolderPath().toStdString(),
              QDir(QString::fromStdString(path("pictures"))).canonicalPath().toStdString());
    chooseFile(d, "halves.png");
    QImage button = d.ButtonImage();
    ASSERT_EQ(button.size(), QSize(16, 16));
    EXPECT_TRUE(near(button.pixelColor(2, 8), Qt::red));
    EXPECT_TRUE(near(button.pixelColor(13, 8), Qt::blue));
    // Choosing a picture also puts an image on the clipboard; only its presence is checked.
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
    // OK with a file chosen accepts the dialog, keeps the image and writes the open folder back to
    // the setting.
    d.cmdOK->click();
    EXPECT_TRUE(d.Accepted());
    EXPECT_TRUE(near(d.ButtonImage().pixelColor(2, 8), Qt::red));
    EXPECT_EQ(profile::GetSetting(tsm::kSettingsApp, "FileButton", "Path"), d.FolderPath().toStdString());
}

TEST_F(FileButtonTest, ARectangleDrawnOnThePreviewIsCaptured) {
    makePicture("halves.png");
    profile::SaveSetting(tsm::kSettingsApp, "FileButton", "Path", path("pictures"));
    frmFileButton d;
    d.show();
    chooseFile(d, "halves.png");
    QWidget* preview = d.picImage;
    const int w = preview->width(), h = preview->height();
    // From the lower right of the red half up to its upper left.
    QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(w / 2 - 4, h - 4));
    QTest::mouseMove(preview, QPoint(w / 4, h / 2));
    QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(4, 4));
    QImage button = d.ButtonImage();
    EXPECT_TRUE(near(button.pixelColor(2, 2), Qt::red));
    EXPECT_TRUE(near(button.pixelColor(13, 13), Qt::red));
    // A click without dragging takes the whole preview again.
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(near(d.ButtonImage().pixelColor(2, 8), Qt::red));
}

// A stored folder that no longer exists falls back to App::Path(), compared in canonical form.
TEST_F(FileButtonTest, AStoredFolderThatIsGoneOpensTheProgramFolder) {
    profile::SaveSetting(tsm::kSettingsApp, "FileButton", "Path", path("no such folder"));
    frmFileButton d;
    EXPECT_EQ(d.FolderPath(), QDir(QString::fromStdString(App::Path())).canonicalPath());
}

TEST_F(FileButtonTest, OkWithoutAFileEntersTheFolderInstead) {
    makePicture("halves.png");
    // The stored folder is the parent of pictures, so pictures is one of its folders.
    profile::SaveSetting(tsm::kSettingsApp, "FileButton", "Path", folder());
    frmFileButton d;
    d.show();
    auto folders = d.DirList->findItems("pictures", Qt::MatchExactly);
    ASSERT_EQ(folders.size(), 1);
    d.DirList->setCurrentItem(folders[0]);
    // With a folder current and no file chosen, OK enters that folder: the dialog stays open and
    // unaccepted, and its file list shows the one picture.
    d.cmdOK->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.Accepted());
    EXPECT_TRUE(d.FolderPath().endsWith("/pictures"));
    EXPECT_EQ(d.FileList->count(), 1);
    // Cancel closes the dialog without accepting it.
    d.cmdCancel->click();
    EXPECT_FALSE(d.Accepted());
}

// The folder list shows the open folder's path from its drive down, the
// open folder marked, then its own folders; the drive list follows it and
// changes it.
TEST_F(FileButtonTest, DrivesAndThePathOfTheOpenFolder) {
    makePicture("halves.png");
    QDir().mkpath(QString::fromStdString(path("pictures/icons")));
    QDir().mkpath(QString::fromStdString(path("pictures/Bitmaps")));
    const QString root = QDir(QString::fromStdString(folder())).canonicalPath();
    // There are three drives: the root, the test folder and a path that does not exist. The box
    // selects the test folder rather than "/", even though both hold pictures.
    services_->driveList = {"/", root.toStdString(), "/no such drive"};
    profile::SaveSetting(tsm::kSettingsApp, "FileButton", "Path", path("pictures"));
    frmFileButton d;
    d.show();
    // Finds the "Drives:" caption and checks that it is shown and ends above the top of the drive
    // list.
    bool captioned = false;
    for (QLabel* l : d.findChildren<QLabel*>())
        if (l->text() == "Drives:")
            captioned = l->isVisible() && l->geometry().bottom() <= d.DriveList->geometry().top();
    EXPECT_TRUE(captioned);
    ASSERT_EQ(d.DriveList->count(), 3);
    EXPECT_EQ(d.DriveList->currentText(), root);

    // One row of DirList: its text plus the depth and open flags the dialog keeps in item data
    // roles. The defaulted == lets whole lists be compared.
    struct Row {
        QString text;
        int depth;
        bool open;
        bool operator==(const Row&) const = default;
    };
    auto rows = [&] {
        std::vector<Row> out;
        for (int i = 0; i < d.DirList->count(); ++i) {
            QListWidgetItem* item = d.DirList->item(i);
            out.push_back({item->text(), item->data(frmFileButton::kDepthRole).toInt(),
                           item->data(frmFileButton::kOpenRole).toBool()});
        }
        return out;
    };
    // With pictures open, the rows are the drive root at depth 0 and pictures at depth 1, both
    // marked open, then its own folders at depth 2.
    EXPECT_EQ(rows(),
              (std::vector<Row>{{root, 0, true}, {"pictures", 1, true}, {"Bitmaps", 2, false}, {"icons", 2, false}}));
    ASSERT_TRUE(d.DirList->currentItem());
    EXPECT_EQ(d.DirList->currentItem()->text(), "pictures");
    EXPECT_TRUE(d.DirList->currentItem()->font().bold());

    // Up through the path, down into a folder.
    auto open = [&](QListWidgetItem* item) {
        // Clicks the centre of the item on the viewport, then double-clicks it; the double-click
        // opens the folder.
        const QPoint at = d.DirList->visualItemRect(item).center();
        QTest::mouseClick(d.DirList->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(d.DirList->viewport(), Qt::LeftButton, {}, at);
    };
    // Opening row 0 goes up to the drive root, which then heads the list, marked open.
    open(d.DirList->item(0));
    EXPECT_EQ(d.FolderPath(), root);
    EXPECT_EQ(rows().front(), (Row{root, 0, true}));
    auto pictures = d.DirList->findItems("pictures", Qt::MatchExactly);
    ASSERT_EQ(pictures.size(), 1);
    open(pictures[0]);
    EXPECT_EQ(d.FolderPath(), root + "/pictures");
    EXPECT_EQ(d.FileList->count(), 1);

    // A drive that cannot be opened leaves the lists; another opens its root.
    d.DriveList->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the test emits it by hand, as a user's choice
    // would.
    emit d.DriveList->activated(2);
    // The missing drive cannot be opened: the folder stays, and the drive box goes back to root.
    EXPECT_EQ(d.FolderPath(), root + "/pictures");
    EXPECT_EQ(d.DriveList->currentText(), root);
    d.DriveList->setCurrentIndex(0);
    // Choosing "/" opens the root, which becomes both the first row and the current item.
    emit d.DriveList->activated(0);
    EXPECT_EQ(d.FolderPath(), "/");
    EXPECT_EQ(rows().front(), (Row{"/", 0, true}));
    EXPECT_EQ(d.DirList->currentItem()->text(), "/");
}

// A drive mounted under a name in any script is listed by that name and
// opens.
TEST_F(FileButtonTest, ADriveNamedInAnyScriptIsListedAndOpens) {
    // Each name, given as UTF-8 bytes, becomes a real folder with a subfolder inside. It is listed
    // as a drive and must show in the box as the same QString and open to that subfolder.
    const QString root = QDir(QString::fromStdString(folder())).canonicalPath();
    for (const char* name : {"Donn\xC3\xA9\x65s", "\xD0\x94\xD0\xB8\xD1\x81\xD0\xBA", "\xE7\xA3\x81\xE7\x9B\x98"}) {
        const QString drive = root + QLatin1Char('/') + QString::fromUtf8(name);
        ASSERT_TRUE(QDir().mkpath(drive + QStringLiteral("/inside")));
        // driveList holds suite text, so the path goes through suiteTextFromQt before the dialog
        // sees it.
        services_->driveList = {"/", vbfs::suiteTextFromQt(drive)};
        // A new dialog for each name, so each one reads the drive list afresh.
        frmFileButton d;
        d.show();
        ASSERT_EQ(d.DriveList->count(), 2);
        EXPECT_EQ(d.DriveList->itemText(1), drive) << name;
        d.DriveList->setCurrentIndex(1);
        emit d.DriveList->activated(1);
        EXPECT_EQ(d.FolderPath(), drive) << name;
        EXPECT_EQ(d.DirList->findItems(QStringLiteral("inside"), Qt::MatchExactly).size(), 1) << name;
    }
}

TEST_F(FileButtonTest, AFileThatIsNoPictureLeavesThePreview) {
    makePicture("halves.png");
    std::ofstream(path("pictures/notes.txt")) << "not a picture";
    profile::SaveSetting(tsm::kSettingsApp, "FileButton", "Path", path("pictures"));
    frmFileButton d;
    d.show();
    chooseFile(d, "halves.png");
    // The text file cannot be shown, so the button keeps the image of the picture chosen just
    // before.
    chooseFile(d, "notes.txt");
    EXPECT_TRUE(near(d.ButtonImage().pixelColor(2, 8), Qt::red));
}

}  // namespace
