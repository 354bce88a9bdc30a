/*
 * Runs the folder picker. load runs once per opening, from whichever of show, Caption or
 * InitialPath comes first; it fills the drive list and opens the folder list at the last Path or
 * at the working folder. Each change to the name box, whether typed or set by openList, becomes
 * Path, so opening a folder also picks it. OK accepts only when Path names an existing folder;
 * Cancel and Escape clear it.
 */
#include "addin/host/vbhoptions/frmDirSel.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "vbfs/winpath.h"
#include "vbrt/textcase.h"
#include "vbrt/cp1252.h"
#include "vbfs/native_path.h"

namespace options {
namespace fs = std::filesystem;

namespace {

constexpr int kHelpContext = 27;

// Folder names as the lists and the text box show and take them.
QString decode(const std::string& path) { return vbfs::qtName(path); }
std::string encode(const QString& text) { return vbfs::suiteTextFromQt(text); }

// The process's working folder, or "/" when it can't be read; it is the default start and the base
// for relative names.
std::string currentFolder() {
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return ec ? std::string("/") : vbfs::suiteText(here);
}

// The folder as this machine has it (absolute, names in their real case,
// no trailing separator but at the root), or nullopt when no folder of that
// name exists.
std::optional<std::string> existingFolder(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::optional<std::string> resolved = vbfs::resolveCaseInsensitive(path, currentFolder());
    std::error_code ec;
    if (!resolved || !vbfs::dirExists(*resolved)) return std::nullopt;
    fs::path full = fs::absolute(vbfs::nativePath(*resolved).fsPath(), ec).lexically_normal();
    return vbfs::withoutTrailingSeparators(vbfs::suiteText(full));
}

// Whether folder is root or lies under it, on whole names: "/home" holds "/home/a" but not
// "/homework", and the root "/" holds every absolute path.
bool isInside(const std::string& folder, const std::string& root) {
    if (root == "/") return !folder.empty() && folder.front() == '/';
    return folder == root ||
           (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 && folder[root.size()] == '/');
}

// Orders names by their lower case and breaks ties by bytes, so "ABC" sorts before "abc" and
// equal-looking names still get a fixed order.
bool lessWithoutCase(const std::string& a, const std::string& b) {
    const std::string la = vbrt::LCase(a), lb = vbrt::LCase(b);
    return la != lb ? la < lb : a < b;
}

}  // namespace

frmDirSel::frmDirSel(QWidget* parent) : QDialog(parent) {
    setObjectName("frmDirSel");
    giveAddInHelpTopic(this, kHelpContext);
    setWindowTitle("Select Directory");
    drvDestination_ = new QComboBox(this);
    drvDestination_->setObjectName("drvDestination");
    dirDestination_ = new QListWidget(this);
    dirDestination_->setObjectName("dirDestination");
    txtDestination_ = new QLineEdit(this);
    txtDestination_->setObjectName("txtDestination");
    cmdCreateDir_ = new QPushButton("Create Dir", this);
    cmdOK_ = new QPushButton("OK", this);
    cmdCancel_ = new QPushButton("Cancel", this);
    cmdOK_->setDefault(true);
    cmdCreateDir_->setAutoDefault(false);
    cmdCancel_->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    // The boxes are named by their labels, for a screen reader; the folder
    // list by what it holds.
    auto* name = new QLabel("Name:", this);
    name->setBuddy(txtDestination_);
    auto* drives = new QLabel("Drives:", this);
    drives->setBuddy(drvDestination_);
    dirDestination_->setAccessibleName("Folders");
    grid->addWidget(name, 0, 0);
    grid->addWidget(txtDestination_, 1, 0);
    grid->addWidget(dirDestination_, 2, 0, 4, 1);
    grid->addWidget(drives, 6, 0);
    grid->addWidget(drvDestination_, 7, 0);
    grid->addWidget(cmdOK_, 1, 1);
    grid->addWidget(cmdCancel_, 2, 1);
    grid->addWidget(cmdCreateDir_, 3, 1);
    grid->setRowStretch(5, 1);
    dirDestination_->setMinimumSize(260, 200);

    connect(dirDestination_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { dirDestination_Open(item); });
    connect(drvDestination_, &QComboBox::activated, this, [this](int index) { drvDestination_Change(index); });
    connect(txtDestination_, &QLineEdit::textChanged, this,
            [this](const QString& text) { txtDestination_Change(text); });
    connect(cmdCreateDir_, &QPushButton::clicked, this, [this] { cmdCreateDir_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// loaded_ is set before the fill so that the InitialPath call below, which loads too, returns at
// once; done clears it again.
void frmDirSel::load() {
    if (loaded_) return;
    loaded_ = true;
    ok_ = false;
    fillDrives();
    // An empty Path, as Cancel leaves it, starts the list at the working folder.
    InitialPath(path_.empty() ? currentFolder() : path_);
}

void frmDirSel::Caption(const std::string& caption) {
    load();
    setWindowTitle(vbrt::fromCp1252(caption));
}

void frmDirSel::fillDrives() {
    drvDestination_->clear();
    // Each mount point is kept both as text and as item data, which driveOf and
    // drvDestination_Change read back.
    for (const std::string& drive : dialogs::dialogService().drives())
        drvDestination_->addItem(decode(drive), decode(drive));
}

void frmDirSel::InitialPath(const std::string& path) {
    load();
    // Setting the text fires textChanged, so Path takes the name as given even when no such folder
    // exists; openList then replaces it with the resolved folder.
    txtDestination_->setText(decode(path));
    if (std::optional<std::string> folder = existingFolder(path)) {
        selectDriveOf(*folder);
        openList(*folder);
    }
}

// The longest drive that holds the folder wins, so for "/mnt/usb/docs" a mount point "/mnt/usb"
// beats "/"; the result is "" when no drive holds it.
std::string frmDirSel::driveOf(const std::string& folder) const {
    std::string best;
    for (int i = 0; i < drvDestination_->count(); ++i) {
        std::string drive = vbfs::withoutTrailingSeparators(encode(drvDestination_->itemData(i).toString()));
        if (isInside(folder, drive) && drive.size() > best.size()) best = drive;
    }
    return best;
}

void frmDirSel::selectDriveOf(const std::string& folder) {
    const std::string drive = driveOf(folder);
    for (int i = 0; i < drvDestination_->count(); ++i)
        if (vbfs::withoutTrailingSeparators(encode(drvDestination_->itemData(i).toString())) == drive)
            drvDestination_->setCurrentIndex(i);
}

std::string frmDirSel::openList(const std::string& folder) {
    std::error_code ec;
    std::vector<std::string> children;
    for (fs::directory_iterator it(vbfs::nativePath(folder).fsPath(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        std::string name = vbfs::suiteText(it->path().filename());
        // Names starting with a dot are skipped, as are entries that aren't folders or whose type
        // can't be read.
        if (name.empty() || name.front() == '.' || !it->is_directory(typeError)) continue;
        children.push_back(name);
    }
    // On a listing error the list, listPath_ and Path stay as they were.
    if (ec) return ec.message();
    std::sort(children.begin(), children.end(), lessWithoutCase);

    dirDestination_->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int depth = 0;
    fs::path walked;
    // One row per part of the path, indented two spaces a level: "/home/ann" gives "/", "  home"
    // and "    ann", and each row's data is the path up to that part.
    for (const fs::path& part : fs::path(folder)) {
        if (part.empty()) continue;
        walked /= part;
        auto* item = new QListWidgetItem(open, QString(depth * 2, ' ') + decode(part.string()), dirDestination_);
        item->setData(Qt::UserRole, decode(vbfs::withoutTrailingSeparators(walked.string())));
        ++depth;
    }
    for (const std::string& name : children) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, ' ') + decode(name), dirDestination_);
        item->setData(Qt::UserRole, decode((fs::path(folder) / name).string()));
    }
    // Selects the row of the folder itself, which is row 2 for "/home/ann".
    if (depth > 0) dirDestination_->setCurrentRow(depth - 1);
    listPath_ = folder;
    txtDestination_->setText(decode(folder));
    return {};
}

void frmDirSel::dirDestination_Open(QListWidgetItem* item) {
    if (!item) return;
    // Double-clicking any row, whether a parent or a subfolder, reopens the list there; on failure
    // the list stays and the reason is shown.
    std::string error = openList(encode(item->data(Qt::UserRole).toString()));
    if (!error.empty()) showMessage(this, error);
}

void frmDirSel::drvDestination_Change(int index) {
    const std::string drive = encode(drvDestination_->itemData(index).toString());
    // A drive's current folder: where the process stands when that is on
    // the drive, else the drive's root.
    const std::string here = currentFolder();
    // With the process in "/mnt/usb/docs", picking "/mnt/usb" opens docs, while picking "/" opens
    // the root, since driveOf gives "/mnt/usb" there.
    const std::string target = driveOf(here) == vbfs::withoutTrailingSeparators(drive) ? here : drive;
    std::string error = openList(target);
    if (error.empty()) return;
    showMessage(this, error);
    // Puts the drive choice back in step with the folder still shown.
    selectDriveOf(listPath_);
}

void frmDirSel::txtDestination_Change(const QString& text) { Path(encode(text)); }

void frmDirSel::cmdCreateDir_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::error_code ec;
    // Creates only the one folder named by Path, with relative names taken from the working
    // folder; false without an error means the folder already existed.
    const bool created = !path_.empty() && fs::create_directory(vbfs::nativePath(path_).fsPath(), ec);
    if (!created && !ec)
        ec = std::make_error_code(path_.empty() ? std::errc::invalid_argument : std::errc::file_exists);
    QApplication::restoreOverrideCursor();
    if (ec) {
        showMessage(this, ec.message());
        return;
    }
    // Opens the new folder in the list, which also makes its resolved name the Path.
    if (std::optional<std::string> folder = existingFolder(path_)) {
        selectDriveOf(*folder);
        openList(*folder);
    }
}

void frmDirSel::cmdOK_Click() {
    // Path itself stays as typed; only its existence is checked.
    if (existingFolder(path_)) {
        ok_ = true;
        accept();
        return;
    }
    showMessage(this, "Directory '" + path_ + "' is not available!");
}

void frmDirSel::cmdCancel_Click() {
    // A cleared Path tells the caller nothing was picked and makes the next opening start at the
    // working folder.
    path_.clear();
    ok_ = false;
    reject();
}

void frmDirSel::done(int result) {
    loaded_ = false;
    QDialog::done(result);
}

void frmDirSel::showEvent(QShowEvent* event) {
    load();
    QDialog::showEvent(event);
}

void frmDirSel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        showAddInHelp(this, kHelpContext);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through Cancel so that Path is cleared as a click would clear it; QDialog's
        // own Escape would reject without that.
        cmdCancel_->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace options
