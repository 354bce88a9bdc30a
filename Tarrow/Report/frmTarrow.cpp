/*
 * Main window of the version report. The constructor builds an incompatible-files list beside a
 * read-only detail box, the menus and a timer, and routes VersionStamp's FileConflict and FileScan
 * events into tables_ through MVersionVerify. A list path from the command line, Open or Refresh
 * starts the timer, which calls RunReport once. RunReport calls StartVerify to load the list and
 * verify each entry, then fills the list from tables_. Selecting a row shows its details, and
 * Save, Copy and Print all build their report from the same tables_.
 */
#include "Tarrow/Report/frmTarrow.h"

#include <QAction>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include "common/vbhsettings/App.h"
#include "Tarrow/Report/app_info.h"
#include "Tarrow/Report/CTarrowFiles.h"
#include "Tarrow/Report/MRoutines.h"
#include "Tarrow/Report/MVersionTarrow.h"
#include "Tarrow/Report/MVersionVerify.h"
#include "common/vbhsettings/Utility.h"
#include "common/vbhsettings/window_position.h"
#include "Tarrow/Report/frmAbout.h"
#include "dialogs/dialog_service.h"
#include "dialogs/help_window.h"
#include "vbfs/atomic_file.h"
#include "vbfs/winpath.h"
#include "print/page_printer.h"
#include "print/print_services.h"
#include "vbrt/msgbox.h"
#include "vbrt/twips.h"
#include "vbfs/native_path.h"

#include <algorithm>

namespace tarrow {
namespace {

// Design size of the client area in the units vbrt::pixelsOf converts. openingWidth and the
// constructor's resize start from these.
constexpr int kDesignWidth = 7530, kDesignHeight = 4470;
constexpr int kDetailTabStop = 88;  // dialog units, with stops at 176 and 264 following

// Sets the wait cursor for one scope. Qt stacks override cursors, so the nested instances in
// tmrVerify_Timer and StartVerify each restore only their own.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

// A file of the program's folder.
std::string programFile(const char* name) {
    std::string folder = App::Path();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + name;
}

}  // namespace

// Trims surrounding spaces only, not tabs, then drops one leading and one trailing quote. Example:
// `  "lists/app.tqx"  ` gives `lists/app.tqx`. A blank line gives "", so no run starts.
std::string ListPathFromCommandLine(const std::string& commandLine) {
    std::size_t first = commandLine.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::string path = commandLine.substr(first, commandLine.find_last_not_of(' ') - first + 1);
    if (!path.empty() && path.front() == '"') path.erase(0, 1);
    if (!path.empty() && path.back() == '"') path.pop_back();
    return path;
}

frmTarrow::frmTarrow(std::shared_ptr<TarrowServices> services, const std::string& commandLine, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
    setWindowTitle(QLatin1String(kAppTitle));
    dialogs::setHelpTopic(this, programFile(kHelpFile), 1, kAppTitle);
    auto* client = new QWidget(this);
    setCentralWidget(client);
    lblConflictList_ = new QLabel(tr(" &Incompatible Files"), client);
    lstConflict_ = new QListWidget(client);
    lblConflictList_->setBuddy(lstConflict_);
    lstConflict_->setAccessibleName(tr("Incompatible Files"));
    lblConflictText_ = new QLabel(tr(" &Description of incompatibilities"), client);
    txtConflict_ = new QPlainTextEdit(client);
    lblConflictText_->setBuddy(txtConflict_);
    // Locked: keys change nothing, but the text can be selected and copied.
    txtConflict_->setReadOnly(true);
    txtConflict_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtConflict_->setLineWrapMode(QPlainTextEdit::NoWrap);
    statusPanel_ = new QLabel(this);
    statusBar()->addWidget(statusPanel_, 1);
    // The timer repeats, but tmrVerify_Timer stops it first, so each start() gives exactly one run
    // after the event loop resumes and the window has been shown.
    tmrVerify_ = new QTimer(this);
    tmrVerify_->setInterval(100);
    tmrVerify_->setSingleShot(false);
    connect(tmrVerify_, &QTimer::timeout, this, &frmTarrow::tmrVerify_Timer);
    connect(lstConflict_, &QListWidget::currentRowChanged, this, &frmTarrow::lstConflict_Click);
    buildMenus();

    // verCheck_ is passed along so AddConflict can read the reference and found-copy properties
    // while the event is running. The found path and the stop flag are ignored here.
    verCheck_.FileConflict = [this](std::string& reference, std::string&, int32_t& flags, int16_t&) {
        MVersionVerify::AddConflict(tables_, reference, flags, verCheck_);
    };
    verCheck_.FileScan = [this](std::string&, int32_t&, int16_t& stopScan) {
        MVersionVerify::MarkFileScan(tables_, stopScan);
    };
    std::string windows = Utility::WindowsDirectory();
    // Searched after the list's folder, in this order. The subfolder names are appended directly
    // to the Windows directory string.
    verCheck_.setSearchFolders({App::Path(), windows, windows + "system", windows + "system32"});

    // This must run before resize, because openingWidth reads the tab stop distance it sets.
    setDetailTabStops();
    resize(openingWidth(),
           vbrt::pixelsOf(kDesignHeight) + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    // Restoring after the computed resize lets a saved position override it.
    Settings::RestoreWindowPosition("TarrowMain", *this, true);
    // When DisplayColours returns 2, the window and the detail box get white backgrounds.
    if (MRoutines::DisplayColours(*this) == 2) {
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        QPalette detail = txtConflict_->palette();
        detail.setColor(QPalette::Base, Qt::white);
        txtConflict_->setPalette(detail);
    }
    listPath_ = ListPathFromCommandLine(commandLine);
    if (!listPath_.empty()) tmrVerify_->start();
    // Lays the controls out for the initial size; later sizes go through resizeEvent.
    placeControls();
}

void frmTarrow::setDetailTabStops() {
    // A dialog unit is a quarter of the alphabet's average width in the box's
    // font. The values line up only when every label clears the first stop,
    // which in a wider font than the original's takes more than 88 units.
    QFontMetricsF m(txtConflict_->font());
    // Example: an alphabet advance of 364 px gives a unit of 1.75 px, so the design stop is 154
    // px. A label 180 px wide needs 187 px, and the larger value wins.
    double unit = m.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0 / 4.0;
    double widestLabel = m.horizontalAdvance("Reference File Version : ");
    txtConflict_->setTabStopDistance(std::max(kDetailTabStop * unit, widestLabel + 4 * unit));
}

int frmTarrow::openingWidth() const {
    // The detail box takes a label, its tab and a date or a path of some 64
    // characters in one line; the list and the margins keep their design
    // widths. Never narrower than designed, nor wider than the screen.
    const QFontMetrics m(txtConflict_->font());
    // Room for the tab column, 64 average characters, both frames, a vertical scroll bar and 8 px
    // of slack.
    const int detail = int(txtConflict_->tabStopDistance()) + 64 * m.averageCharWidth() +
                       2 * txtConflict_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8;
    // 2685 and 300 are the list's design width and the margins, in design units.
    int wanted = std::max(vbrt::pixelsOf(kDesignWidth), vbrt::pixelsOf(2685) + vbrt::pixelsOf(300) + detail);
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        wanted = std::min(wanted, s->availableGeometry().width() * 9 / 10);
    return std::max(wanted, vbrt::pixelsOf(kDesignWidth));
}

void frmTarrow::buildMenus() {
    // Passing an empty key sequence leaves the action without a shortcut.
    auto add = [this](QMenu* menu, const QString& text, const char* name, const QKeySequence& key, auto slot) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName("mnuFile");
    add(file, tr("&Open"), "mnuOpen", QKeySequence("Ctrl+O"), &frmTarrow::mnuOpen_Click);
    add(file, tr("&Refresh"), "mnuRefresh", QKeySequence("Ctrl+R"), &frmTarrow::mnuRefresh_Click);
    file->addSeparator();
    // Exit goes through close(), so closeEvent saves the window position.
    add(file, tr("E&xit"), "mnuExit", QKeySequence(), &QWidget::close);
    QMenu* reports = menuBar()->addMenu(tr("&Reports"));
    reports->setObjectName("mnuReports");
    add(reports, tr("&Save..."), "mnuWrite", QKeySequence("Ctrl+S"), &frmTarrow::mnuWrite_Click);
    add(reports, tr("&Print"), "mnuPrint", QKeySequence("Ctrl+P"), &frmTarrow::mnuPrint_Click);
    reports->addSeparator();
    add(reports, tr("&Copy to Clipboard"), "mnuCopy", QKeySequence("Ctrl+C"), &frmTarrow::mnuCopy_Click);
    reports->addSeparator();
    // Two checkable entries, with the first checked at start. ShowAllFiles and mnuShowFiles_Click
    // read them through mnuShowFiles_.
    for (int i = 0; i < 2; ++i) {
        QAction* a = reports->addAction(i == 0 ? tr("&Show conflict files only") : tr("S&how all files"));
        a->setObjectName(QString("mnuShowFiles%1").arg(i));
        a->setCheckable(true);
        a->setChecked(i == 0);
        connect(a, &QAction::triggered, this, [this, i] { mnuShowFiles_Click(i); });
        mnuShowFiles_[i] = a;
    }
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName("mnuHelp");
    add(help, tr("&Contents..."), "mnuContents", QKeySequence(), &frmTarrow::mnuContents_Click);
    help->addSeparator();
    add(help, tr("&About VB Halvornex Tarrow..."), "mnuAbout", QKeySequence(), &frmTarrow::mnuAbout_Click);
}

// Finds actions by the object names given in buildMenus.
QAction* frmTarrow::menuAction(const QString& objectName) const { return findChild<QAction*>(objectName); }

void frmTarrow::placeControls() {
    // Left edges and tops keep their design places; the list keeps its width.
    int clientHeight = centralWidget()->height() + statusBar()->height();
    int clientWidth = centralWidget()->width();
    lblConflictList_->setGeometry(vbrt::pixelsOf(120), vbrt::pixelsOf(150), vbrt::pixelsOf(2685), vbrt::pixelsOf(275));
    lblConflictText_->move(vbrt::pixelsOf(2865), vbrt::pixelsOf(150));
    lstConflict_->move(vbrt::pixelsOf(120), vbrt::pixelsOf(485));
    txtConflict_->move(vbrt::pixelsOf(2865), vbrt::pixelsOf(485));
    // The list and the detail box share this height: the client height less the label, 300 design
    // units of margin and the status bar.
    int listHeight = clientHeight - (lblConflictList_->height() + vbrt::pixelsOf(300) + statusBar()->height());
    int textWidth = clientWidth - (lblConflictList_->width() + vbrt::pixelsOf(300));
    // A very small window leaves the controls as they are.
    if (listHeight > 0) {
        lstConflict_->resize(vbrt::pixelsOf(2685), listHeight);
        txtConflict_->resize(txtConflict_->width(), listHeight);
    }
    if (textWidth > 0) {
        lblConflictText_->resize(textWidth, vbrt::pixelsOf(275));
        txtConflict_->resize(textWidth, txtConflict_->height());
    }
}

void frmTarrow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeControls();
}

void frmTarrow::closeEvent(QCloseEvent* event) {
    Settings::SaveWindowPosition("TarrowMain", *this);
    QMainWindow::closeEvent(event);
}

void frmTarrow::setStatus(const QString& text) {
    statusPanel_->setText(text);
    // Repaints at once, because StartVerify's loop updates the status without returning to the
    // event loop.
    statusPanel_->repaint();
}

QString frmTarrow::StatusText() const { return statusPanel_->text(); }

bool frmTarrow::ShowAllFiles() const { return mnuShowFiles_[1]->isChecked(); }

void frmTarrow::tmrVerify_Timer() {
    // Stopped first so the repeating timer fires only once per start.
    tmrVerify_->stop();
    BusyCursor busy;
    RunReport(listPath_);
}

void frmTarrow::RunReport(const std::string& path) {
    txtConflict_->clear();
    // A conflict's details stand in tab columns, unwrapped; a list's failure
    // is a sentence, wrapped to the box.
    txtConflict_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // StartVerify reads the path from tables_, so the path must be set before the call.
    tables_.InputPath = path;
    StartVerify();
    // A failed load clears the list and shows the reason in three places: the status panel, the
    // wrapped detail box and a message box.
    if (tables_.listFailed()) {
        lstConflict_->clear();
        const std::string why = tables_.loadFailureText();
        setStatus(vbfs::qtName(why));
        txtConflict_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        txtConflict_->setPlainText(vbfs::qtName(why));
        dialogs::dialogService().message(this, why, kAppTitle, vbrt::msgbox::kExclamation);
        return;
    }
    setStatus(tr("Generating file list..."));
    MRoutines::FillConflictList(tables_, *lstConflict_);
    if (lstConflict_->count() >= 1) {
        // Moving to -1 first makes currentRowChanged fire even when row 0 was already current, so
        // the detail box shows the new run.
        lstConflict_->setCurrentRow(-1);
        lstConflict_->setCurrentRow(0);
    }
    setStatus(QString("%1 files listed").arg(lstConflict_->count()));
}

void frmTarrow::StartVerify() {
    CTarrowFiles list;
    const bool loaded = list.Load(tables_.InputPath);
    // The reset happens whether or not loading worked, so a failed load leaves no results from the
    // previous list.
    tables_.reset();
    if (!loaded) {
        // Nothing of a list that did not load is checked: a part of it would
        // read as a clean run.
        tables_.LoadError = list.LoadError().empty() ? std::string("unknown error") : list.LoadError();
        return;
    }
    BusyCursor busy;
    // Relative names in the list are resolved from the list's own folder.
    verCheck_.setListFolder(vbfs::directoryOf(tables_.InputPath));
    for (const CTarrowFilePtr& entry : list.Items()) {
        ExpectedFile expected = expectedFileOf(*entry);
        // With "Show all files" checked, kWarnAlways makes every entry raise FileConflict, so each
        // one is listed.
        if (ShowAllFiles()) expected.warningFlags |= kWarnAlways;  // every file is reported
        setStatus("Version checking " + vbfs::qtName(entry->FileName));
        verCheck_.VerifyFile(expected);
    }
    setStatus(tr("Version checking complete"));
    MVersionVerify::FinishVerify(tables_, verCheck_);
}

void frmTarrow::lstConflict_Click() {
    QListWidgetItem* item = lstConflict_->currentItem();
    if (!item) return;
    // The row's UserRole data is either an index into tables_.Conflicts or kNoConflictsItem.
    const int index = item->data(Qt::UserRole).toInt();
    const std::string detail =
        index == MRoutines::kNoConflictsItem
            ? MVersionTarrow::NoConflictDetail()
            : MVersionTarrow::ConflictDetail(tables_.Conflicts.at(static_cast<std::size_t>(index)));
    txtConflict_->setPlainText(vbfs::qtName(detail));
}

void frmTarrow::mnuShowFiles_Click(int index) {
    // The chosen entry has toggled itself; the other follows, so one stays checked.
    mnuShowFiles_[1 - index]->setChecked(!mnuShowFiles_[1 - index]->isChecked());
}

void frmTarrow::mnuOpen_Click() {
    dialogs::FileRequest r;
    r.title = "Open Tarrow File";
    r.filter = "Tarrow File (*.tqx)|*.tqx|All files (*.*)|*.*";
    // The dialog suggests the current list's path and starts in the program's folder.
    r.fileName = listPath_;
    r.initialFolder = App::Path();
    if (std::optional<std::string> chosen = dialogs::dialogService().chooseFileToOpen(this, r)) {
        listPath_ = *chosen;
        tmrVerify_->start();
    }
}

void frmTarrow::mnuRefresh_Click() {
    // Refresh reruns only a list that is already set.
    if (!listPath_.empty()) tmrVerify_->start();
}

std::string frmTarrow::ReportTitle() const {
    // The report is of the list; before any list, of the program.
    if (!tables_.InputPath.empty()) return tables_.InputPath;
    // Without a list, the title is the program's own path.
    return programFile(kExeName);
}

std::string frmTarrow::BuildReportText() const { return MRoutines::BuildReportText(tables_, ReportTitle()); }

void frmTarrow::mnuWrite_Click() {
    std::string name = "*.txt", folder = App::Path();
    if (!tables_.InputPath.empty()) {
        name = MRoutines::SplitPath(tables_.InputPath, 0);
        std::size_t dot = name.find('.');
        // The name is cut at its first dot. Example: "app.v2.tqx" becomes "app.txt", and "app"
        // becomes "app.txt". Without a list the name stays "*.txt", which the dialog turns into an
        // empty name.
        name = dot == std::string::npos ? name + ".txt" : name.substr(0, dot + 1) + "txt";
        folder = MRoutines::SplitPath(tables_.InputPath, 1);
    }
    dialogs::FileRequest r;
    r.title = "Write version conflict to file";
    r.filter = "Text Files (*.txt)|*.txt";
    r.fileName = name;
    r.initialFolder = folder;
    std::optional<std::string> chosen = dialogs::dialogService().chooseFileToSave(this, r);
    if (!chosen || chosen->empty()) return;  // cancelled
    std::string error;
    bool saved;
    {
        BusyCursor busy;
        // A trailing CRLF ends the last line. The file is written atomically, so a failure reports
        // an error.
        saved = vbfs::writeFileAtomically(*chosen, BuildReportText() + "\r\n", &error);
    }
    if (!saved)
        dialogs::dialogService().message(this, "Error occurred writing to file.", kAppTitle,
                                         vbrt::msgbox::kExclamation);
}

void frmTarrow::mnuCopy_Click() {
    BusyCursor busy;
    services_->setClipboardText(vbfs::qtName(BuildReportText()));
}

void frmTarrow::mnuPrint_Click() {
    std::string base = tables_.InputPath.empty() ? std::string(kExeName) : vbfs::baseNameOf(tables_.InputPath);
    std::string folder = tables_.InputPath.empty() ? App::Path() : vbfs::directoryOf(tables_.InputPath);
    // Joined with this system's separator: a list named without a folder
    // lies in the current one.
    QString suggested = QDir(vbfs::qtName(folder.empty() ? "." : folder)).filePath(vbfs::qtName(base + ".pdf"));
    std::optional<print::PrintTarget> target = services_->printing().choosePrintTarget(this, suggested);
    if (!target) return;
    std::shared_ptr<print::PageDocument> document;
    {
        BusyCursor busy;
        print::PagePrinter printer;
        printer.setMargins(0, 0, 0, 0);  // the report keeps its own margins, as on the Basic printer
        MRoutines::PrintReport(printer, tables_, vbfs::qtName(ReportTitle()));
        document = printer.takeDocument();
        document->title = QString("File Conflict Report");
    }
    std::string error;
    // Delivery is retried until it succeeds or the user answers Cancel to the retry prompt.
    while (!print::deliver(services_->printing(), *document, *target, &error)) {
        if (dialogs::dialogService().message(this, "A printer error has occurred, try again?", kAppTitle,
                                             vbrt::msgbox::kOkCancel | vbrt::msgbox::kExclamation) ==
            vbrt::msgbox::kCancel)
            break;
    }
}

// Opens the program's help file at topic 0.
void frmTarrow::mnuContents_Click() { dialogs::dialogService().showHelp(this, programFile(kHelpFile), 0, kAppTitle); }

void frmTarrow::mnuAbout_Click() {
    // The dialog lives on the stack, so it is destroyed when runModal returns.
    frmAbout about(this);
    dialogs::dialogService().runModal(about);
}

}  // namespace tarrow
