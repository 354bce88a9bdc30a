/*
 * Lets the user take a 16 × 16 button image from a picture or program file. The drive combo and
 * folder list call setFolderPath, which rebuilds the folder chain and subfolders and then the file
 * list for the chosen pattern. Choosing a file loads it into the preview: images directly, .dll
 * and .exe files through ProgramIcons one icon at a time. ButtonSnapShot then grabs all or a
 * dragged part of the preview, puts it on the clipboard and shrinks it into picButton and button_.
 * The open folder is read from the settings at construction and saved on every close.
 */
#include "ToolSetManager/frmFileButton.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>

#include "common/vbhsettings/App.h"
#include "ToolSetManager/program_icons.h"
#include "ToolSetManager/tsm_program.h"
#include "dialogs/dialog_service.h"
#include "vbprofile/settings_store.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"
#include "vbfs/native_path.h"

namespace {
constexpr const char* kSection = "FileButton";
// The grey fills the background behind the small button image and the icon stepper.
const QColor kButtonFace(192, 192, 192);
constexpr int kIndentPixels = 10;

// Draws each folder row a step further in per level below its drive.
class FolderRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Each level's row is shifted 10 pixels right: a row at depth 2 starts 20 pixels in.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        shifted.rect.adjust(index.data(frmFileButton::kDepthRole).toInt() * kIndentPixels, 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
    // The size hint is widened by the same amount, so indented names are not clipped.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) +
               QSize(index.data(frmFileButton::kDepthRole).toInt() * kIndentPixels, 0);
    }
};

bool isInside(const QString& folder, const QString& root) {
    // The root "/" holds every absolute path.
    if (root == "/") return folder.startsWith('/');
    // The separator is added before comparing, so "/home2" is not counted inside "/home".
    return folder == root || folder.startsWith(root.endsWith('/') ? root : root + '/');
}

}  // namespace

ButtonPreview::ButtonPreview(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void ButtonPreview::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void ButtonPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!picture_.isNull()) p.drawImage(rect(), picture_);
    if (start_) {
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(*start_, end_).normalized());
    }
}

void ButtonPreview::mousePressEvent(QMouseEvent* event) {
    // A press starts the rubber band; move and release act only while a press is recorded.
    start_ = event->position().toPoint();
    end_ = *start_;
}

void ButtonPreview::mouseMoveEvent(QMouseEvent* event) {
    if (!start_) return;
    end_ = event->position().toPoint();
    update();
}

void ButtonPreview::mouseReleaseEvent(QMouseEvent* event) {
    if (!start_) return;
    QPoint from = *start_, to = event->position().toPoint();
    start_.reset();
    repaint();  // the band must be gone before the box is captured
    // A drag with zero width or height, such as a plain click, chooses the whole preview instead.
    if (to.x() != from.x() && to.y() != from.y())
        emit rectangleChosen(from, to);
    else
        emit rectangleChosen(QPoint(0, 0), QPoint(width(), height()));
}

frmFileButton::frmFileButton(QWidget* parent) : QDialog(parent) {
    tsm::giveHelpTopic(this, 4);
    setWindowTitle("VB Halvornex - Get Button Image From File");
    setObjectName("frmFileButton");
    // Room above the top row for its captions, which stand above the
    // controls.
    constexpr int kTop = 18;
    // The fixed size comes from twips, plus the kTop strip for the top row's captions.
    setFixedSize(vbrt::pixelsOf(6165), vbrt::pixelsOf(4335) + kTop + 8);

    auto caption = [this](const char* text, int left, int top) {
        auto* l = new QLabel(QLatin1String(text), this);
        // Each caption sits 16 pixels above its control's top, measured from the shifted row.
        l->move(vbrt::pixelsOf(left), vbrt::pixelsOf(top) + kTop - 16);
    };
    FileList = new QListWidget(this);
    FileList->setAccessibleName("Files");
    FileList->setGeometry(vbrt::pixelsOf(120), vbrt::pixelsOf(120) + kTop, vbrt::pixelsOf(2235),
                          vbrt::pixelsOf(1845) - 20);
    DirList = new QListWidget(this);
    DirList->setAccessibleName("Folders");
    DirList->setGeometry(vbrt::pixelsOf(2475), vbrt::pixelsOf(120) + kTop, vbrt::pixelsOf(2235),
                         vbrt::pixelsOf(1890) - 20);
    cboFilter = new QComboBox(this);
    cboFilter->setAccessibleName("File types");
    cboFilter->setGeometry(vbrt::pixelsOf(120), vbrt::pixelsOf(2085) + kTop, vbrt::pixelsOf(2235), 22);
    // Patterns are trimmed before use, so the entry "*.exe " still matches .exe files.
    cboFilter->addItems({"*.*", "*.bmp", "*.dll", "*.exe ", "*.ico", "*.wmf"});
    DirList->setItemDelegate(new FolderRowDelegate(DirList));
    DriveList = new QComboBox(this);
    DriveList->setAccessibleName("Drives");
    DriveList->setGeometry(vbrt::pixelsOf(2475), vbrt::pixelsOf(2130) + kTop, vbrt::pixelsOf(2235), 22);
    caption("Files:", 120, 120);
    caption("Folders:", 2475, 120);
    caption("List Files of Type:", 120, 2085);
    caption("Drives:", 2475, 2130);
    picImage = new ButtonPreview(this);
    picImage->setGeometry(vbrt::pixelsOf(120), vbrt::pixelsOf(2520) + kTop + 4, vbrt::pixelsOf(1470),
                          vbrt::pixelsOf(1290));
    picButton = new QLabel(this);
    picButton->setAccessibleName("Button image");
    picButton->setGeometry(vbrt::pixelsOf(1920), vbrt::pixelsOf(2850) + kTop, 16, 16);
    picButton->setAutoFillBackground(true);
    QPalette pal = picButton->palette();
    pal.setColor(QPalette::Window, kButtonFace);
    picButton->setPalette(pal);

    picIcoCtrl = new QWidget(this);
    picIcoCtrl->setGeometry(vbrt::pixelsOf(120), vbrt::pixelsOf(3930) + kTop + 4, vbrt::pixelsOf(1455),
                            vbrt::pixelsOf(285) + 2);
    picIcoCtrl->setAutoFillBackground(true);
    picIcoCtrl->setPalette(pal);
    // The arrows step through a program file's icons. The strip stays hidden until ShowIcon shows
    // an icon.
    cmdIcon[0] = new QPushButton("<", picIcoCtrl);
    cmdIcon[0]->setGeometry(0, 0, vbrt::pixelsOf(252) + 2, vbrt::pixelsOf(288) + 2);
    txtIcon = new QLineEdit(picIcoCtrl);
    txtIcon->setReadOnly(true);
    txtIcon->setAlignment(Qt::AlignCenter);
    txtIcon->setGeometry(vbrt::pixelsOf(360) - 4, 1, vbrt::pixelsOf(690) + 8, vbrt::pixelsOf(225) + 4);
    cmdIcon[1] = new QPushButton(">", picIcoCtrl);
    cmdIcon[1]->setGeometry(vbrt::pixelsOf(1200) - 2, 0, vbrt::pixelsOf(252) + 2, vbrt::pixelsOf(288) + 2);
    picIcoCtrl->hide();
    connect(cmdIcon[0], &QPushButton::clicked, this, [this] { stepIcon(false); });
    connect(cmdIcon[1], &QPushButton::clicked, this, [this] { stepIcon(true); });

    cmdOK = new QPushButton("OK", this);
    cmdCancel = new QPushButton("Cancel", this);
    cmdHelp = new QPushButton("&Help", this);
    cmdOK->setGeometry(vbrt::pixelsOf(4830), vbrt::pixelsOf(120) + kTop, vbrt::pixelsOf(1215), 26);
    cmdCancel->setGeometry(vbrt::pixelsOf(4830), vbrt::pixelsOf(600) + kTop, vbrt::pixelsOf(1215), 26);
    cmdHelp->setGeometry(vbrt::pixelsOf(4830), vbrt::pixelsOf(1080) + kTop, vbrt::pixelsOf(1215), 26);
    cmdOK->setDefault(true);

    connect(cmdOK, &QPushButton::clicked, this, &frmFileButton::okClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { tsm::showHelp(this, "Vbhlvtsm.hlp", 4); });
    connect(FileList, &QListWidget::itemClicked, this, &frmFileButton::GetFilePicture);
    // Keyboard moves reach GetFilePicture through currentItemChanged, not only clicks.
    connect(FileList, &QListWidget::currentItemChanged, this, [this] { GetFilePicture(); });
    connect(FileList, &QListWidget::itemDoubleClicked, this, &frmFileButton::okClicked);
    connect(DirList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { setFolderPath(item->data(kPathRole).toString()); });
    connect(cboFilter, &QComboBox::currentIndexChanged, this, &frmFileButton::refreshFiles);
    connect(picImage, &ButtonPreview::rectangleChosen, this,
            [this](QPoint a, QPoint b) { ButtonSnapShot(picImage, a, b); });

    // The drives are filled before setFolderPath, because that method selects the drive holding
    // the folder.
    fillDrives();
    // activated fires only on the user's choice, so the setCurrentIndex calls inside selectDriveOf
    // do not loop back here.
    connect(DriveList, &QComboBox::activated, this, &frmFileButton::driveChosen);
    QString stored = vbfs::qtName(
        profile::GetSetting(tsm::kSettingsApp, kSection, "Path", vbfs::suiteTextFromQt(QDir::currentPath())));
    // A stored folder that no longer exists falls back to the program's folder.
    setFolderPath(QDir(stored).exists() ? stored : vbfs::qtName(App::Path()));
    cboFilter->setCurrentIndex(0);
    // The file list is filled here, since choosing index 0 again emits no change.
    refreshFiles();
}

void frmFileButton::fillDrives() {
    DriveList->clear();
    for (const std::string& drive : dialogs::dialogService().drives()) {
        const QString root = vbfs::qtName(drive);
        DriveList->addItem(root, root);
    }
}

void frmFileButton::selectDriveOf(const QString& folder) {
    int best = -1;
    for (int i = 0; i < DriveList->count(); ++i) {
        const QString root = DriveList->itemData(i).toString();
        // The longest root that holds the folder wins. For /home/a with roots "/" and "/home",
        // "/home" is chosen; with no match the index becomes -1 and the combo is cleared.
        if (isInside(folder, root) && (best < 0 || root.size() > DriveList->itemData(best).toString().size())) best = i;
    }
    DriveList->setCurrentIndex(best);
}

void frmFileButton::driveChosen(int index) {
    // A drive that cannot be opened leaves the lists as they were.
    const QString before = folder_;
    if (index >= 0) setFolderPath(DriveList->itemData(index).toString());
    // If the drive could not be opened, folder_ is unchanged, and the combo is set back to the
    // drive of the folder still shown.
    if (folder_ == before) selectDriveOf(folder_);
}

void frmFileButton::setFolderPath(const QString& folder) {
    // An unreadable or missing folder is ignored, and all lists keep their contents.
    if (!QDir(folder).exists() || !QDir(folder).isReadable()) return;
    // canonicalPath resolves links and dots, so the chain and drive matching work on the real
    // path.
    folder_ = QDir(folder).canonicalPath();
    const QDir dir(folder_);
    selectDriveOf(folder_);
    // When no drive holds the folder, the chain runs up to the file system root.
    const QString drive = DriveList->currentIndex() >= 0 ? DriveList->currentData().toString() : QString("/");
    // The open folder's path, from its drive down.
    QStringList chain;
    for (QDir up(folder_);;) {
        chain.prepend(up.absolutePath());
        // The walk stops at the drive's root, at the file system root, or when cdUp fails. For
        // /home/a/b on drive /home, the chain is /home, /home/a, /home/a/b.
        if (up.absolutePath() == QDir::cleanPath(drive) || up.isRoot() || !up.cdUp()) break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    DirList->clear();
    int depth = 0;
    for (const QString& path : chain) {
        // The drive or root row shows its full path; the rows below it show only their own name.
        const QString name = QDir(path).isRoot() || path == QDir::cleanPath(drive) ? path : QDir(path).dirName();
        auto* item = new QListWidgetItem(open, name, DirList);
        item->setData(kPathRole, path);
        item->setData(kDepthRole, depth++);
        item->setData(kOpenRole, true);
        item->setToolTip(path);
    }
    QListWidgetItem* current = DirList->item(DirList->count() - 1);
    QFont bold = DirList->font();
    bold.setBold(true);
    current->setFont(bold);
    // Subfolders get the depth one past the open folder; in the example, depth 3 beneath /home/a/b
    // at depth 2.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(closed, name, DirList);
        item->setData(kPathRole, dir.absoluteFilePath(name));
        item->setData(kDepthRole, depth);
        item->setData(kOpenRole, false);
    }
    DirList->setCurrentItem(current);
    DirList->scrollToItem(current);
    refreshFiles();
}

void frmFileButton::refreshFiles() {
    // Nothing is listed before a folder has been opened.
    if (folder_.isEmpty()) return;
    // Signals are blocked so that clearing and refilling do not fire currentItemChanged and reload
    // a picture.
    FileList->blockSignals(true);
    FileList->clear();
    QString pattern = cboFilter->currentText().trimmed();
    QDir dir(folder_);
    dir.setNameFilters({pattern});
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) FileList->addItem(name);
    FileList->blockSignals(false);
}

frmFileButton::~frmFileButton() = default;

void frmFileButton::GetFilePicture() {
    QListWidgetItem* item = FileList->currentItem();
    if (!item) return;
    QString name = item->text();
    // A .dib file loads nothing; the preview and the button keep what they had.
    if (name.endsWith(".dib", Qt::CaseInsensitive)) return;
    const QString file = QDir(folder_).absoluteFilePath(name);
    if (name.endsWith(".dll", Qt::CaseInsensitive) || name.endsWith(".exe", Qt::CaseInsensitive)) {
        icons_ = std::make_unique<ProgramIcons>(vbfs::suiteTextFromQt(file));
        mIconCount_ = icons_->count();
        // A read error is reported but does not stop the rest; with no icons the stepper is
        // hidden.
        if (!icons_->error().empty())
            dialogs::dialogService().message(
                this, "No icons could be read from " + vbrt::toCp1252(name) + ": " + icons_->error(), tsm::kTitle,
                vbrt::msgbox::kExclamation | vbrt::msgbox::kOkOnly);
        if (mIconCount_ == 0)
            picIcoCtrl->hide();
        else
            ShowIcon(1);
    } else {
        picIcoCtrl->hide();
        QImage picture(file);
        // A file that does not load as an image leaves the previous preview in place.
        if (!picture.isNull()) picImage->setPicture(picture);
    }
    // After each load, the whole preview becomes the button image.
    ButtonSnapShot(picImage, QPoint(0, 0), QPoint(picImage->width(), picImage->height()));
}

void frmFileButton::ShowIcon(int number) {
    if (!icons_) return;
    // number is 1-based. An icon that does not load leaves the counter and preview as they were.
    QImage icon = icons_->icon(number - 1);
    if (icon.isNull()) return;
    // The icon's 32 x 32 pixels fill the preview but for a small border.
    QImage preview(picImage->size(), QImage::Format_RGB32);
    preview.fill(Qt::white);
    QPainter p(&preview);
    p.drawImage(QRect(2, 4, preview.width() - 8, preview.height() - 8), icon);
    p.end();
    picImage->setPicture(preview);
    mIconNumber_ = number;
    txtIcon->setText(QString("%1 of %2").arg(number).arg(mIconCount_));
    picIcoCtrl->show();
}

void frmFileButton::stepIcon(bool next) {
    // With one icon or none, the arrows do nothing.
    if (mIconCount_ < 2) return;
    // The steps wrap around: with 3 icons, next from 3 gives 1 and back from 1 gives 3.
    int number = next ? (mIconNumber_ >= mIconCount_ ? 1 : mIconNumber_ + 1)
                      : (mIconNumber_ <= 1 ? mIconCount_ : mIconNumber_ - 1);
    ShowIcon(number);
    ButtonSnapShot(picImage, QPoint(0, 0), QPoint(picImage->width(), picImage->height()));
}

void frmFileButton::ButtonSnapShot(QWidget* source, QPoint a, QPoint b) {
    // A rectangle with no width or height captures nothing.
    if (a.x() == b.x() || a.y() == b.y()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QRect area = QRect(a, b).normalized();
    // QRect(a, b) includes both corners: (0,0) to (16,16) is 17 × 17. Taking 1 off gives 16 × 16.
    area.setSize(area.size() - QSize(1, 1));  // the corners are exclusive
    QImage captured = source->grab(area).toImage();
    // Every capture is also put on the clipboard.
    QApplication::clipboard()->setImage(captured);
    // A capture of the preview replaces it, so later full-box snapshots take the cropped part.
    if (source == picImage) picImage->setPicture(captured);
    // The aspect ratio is ignored: a 100 × 50 area is squeezed to 16 × 16.
    showButton(captured.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QApplication::restoreOverrideCursor();
}

void frmFileButton::showButton(const QImage& image) {
    // Converting to RGB32 drops any alpha, so the stored button image is opaque.
    button_ = image.convertToFormat(QImage::Format_RGB32);
    picButton->setPixmap(QPixmap::fromImage(button_));
}

void frmFileButton::okClicked() {
    // With no file selected, OK or Enter opens the highlighted folder, and the dialog stays open.
    if (!FileList->currentItem() || !FileList->currentItem()->isSelected()) {
        if (QListWidgetItem* folder = DirList->currentItem()) setFolderPath(folder->data(kPathRole).toString());
        return;
    }
    // The label is grabbed once more, so the clipboard and button_ hold exactly the 16 × 16 pixels
    // shown.
    ButtonSnapShot(picButton, QPoint(0, 0), QPoint(16, 16));
    accepted_ = !button_.isNull();
    accept();
}

void frmFileButton::done(int result) {
    // The folder is saved on every close, whether by OK or Cancel, as Windows-1252 text.
    profile::SaveSetting(tsm::kSettingsApp, kSection, "Path", vbrt::toCp1252(folder_));
    QDialog::done(result);
}
