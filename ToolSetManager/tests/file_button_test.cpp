// The button image picker: a picture file, a rectangle of the preview, the
// folder it remembers, and OK without a file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "App.h"
#include "frmFileButton.h"
#include "profile/settings_store.h"
#include "tsm_fixture.h"

namespace {

class FileButtonTest : public TsmTest {
protected:
    // A picture whose left half is red and right half blue.
    std::string makePicture(const std::string& name) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 32; ++x) image.setPixelColor(x, y, Qt::red);
        const std::string file = path("pictures/" + name);
        QDir().mkpath(QString::fromStdString(path("pictures")));
        EXPECT_TRUE(image.save(QString::fromStdString(file)));
        return file;
    }
    void chooseFile(frmFileButton& d, const QString& name) {
        auto items = d.FileList->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        d.FileList->setCurrentItem(items[0]);
        items[0]->setSelected(true);
    }
    static bool near(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
    }
};

TEST_F(FileButtonTest, APictureFileBecomesTheButtonImage) {
    makePicture("halves.png");
    profile::SaveSetting(tsm::kSettingsApp, "FileButton", "Path", path("pictures"));
    frmFileButton d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "VB Halvornex - Get Button Image From File");
    EXPECT_EQ(d.FolderPath().toStdString(), QDir(QString::fromStdString(path("pictures"))).canonicalPath().toStdString());
    chooseFile(d, "halves.png");
    QImage button = d.ButtonImage();
    ASSERT_EQ(button.size(), QSize(16, 16));
    EXPECT_TRUE(near(button.pixelColor(2, 8), Qt::red));
    EXPECT_TRUE(near(button.pixelColor(13, 8), Qt::blue));
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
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

TEST_F(FileButtonTest, AStoredFolderThatIsGoneOpensTheProgramFolder) {
    profile::SaveSetting(tsm::kSettingsApp, "FileButton", "Path", path("no such folder"));
    frmFileButton d;
    EXPECT_EQ(d.FolderPath(), QDir(QString::fromStdString(App::Path())).canonicalPath());
}

TEST_F(FileButtonTest, OkWithoutAFileEntersTheFolderInstead) {
    makePicture("halves.png");
    profile::SaveSetting(tsm::kSettingsApp, "FileButton", "Path", folder());
    frmFileButton d;
    d.show();
    auto folders = d.DirList->findItems("pictures", Qt::MatchExactly);
    ASSERT_EQ(folders.size(), 1);
    d.DirList->setCurrentItem(folders[0]);
    d.cmdOK->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.Accepted());
    EXPECT_TRUE(d.FolderPath().endsWith("/pictures"));
    EXPECT_EQ(d.FileList->count(), 1);
    d.cmdCancel->click();
    EXPECT_FALSE(d.Accepted());
}

TEST_F(FileButtonTest, AFileThatIsNoPictureLeavesThePreview) {
    makePicture("halves.png");
    std::ofstream(path("pictures/notes.txt")) << "not a picture";
    profile::SaveSetting(tsm::kSettingsApp, "FileButton", "Path", path("pictures"));
    frmFileButton d;
    d.show();
    chooseFile(d, "halves.png");
    chooseFile(d, "notes.txt");
    EXPECT_TRUE(near(d.ButtonImage().pixelColor(2, 8), Qt::red));
}

}  // namespace
