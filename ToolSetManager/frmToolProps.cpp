/*
 * Edits one tool across three pages (general, events, help) and writes the widgets back to the
 * tool on Apply or OK. setTool fills the widgets while filling_ keeps setDirty quiet; any later
 * user edit calls setDirty, which enables Apply. ApplyChanges copies the widgets into the tool and
 * emits NameChange, LocationChange, UpdatePicture and Change for the caller. Closing the dialog by
 * any route, or stepping to the prior or next tool, first asks whether to apply unsaved edits.
 * Stepping only emits a request; the receiver is expected to call setTool with the other tool.
 */
#include "ToolSetManager/frmToolProps.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>

#include "ToolSetManager/program_icons.h"
#include "ToolSetManager/RTFEditor.h"
#include "common/vbhsettings/Settings.h"
#include "ToolSetManager/tsm_program.h"
#include "dialogs/dialog_service.h"
#include "vbfs/winpath.h"
#include "common/vbhtoolset/vb_event_table.h"
#include "ToolSetManager/frmFileButton.h"
#include "ToolSetManager/mFileUtil.h"
#include "vbfs/native_path.h"
#include "vbrt/cp1252.h"
#include "vbrt/like.h"

namespace {

// Upper-cases byte by byte through unsigned char, so bytes above 127 are passed safely to toupper;
// used to compare extensions and folders without regard to case.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Combo row i carries tool type i - 1, so "(none)" is -1 and "Separator" is 5; selectType,
// selectedType and the range check in setTool all rely on this offset.
const char* const kToolTypes[] = {
    "(none)", "Standard Executable", "VB Halvornex Executable", "Macro", "Help File", "Text File", "Separator"};

const char* const kUnknownFileMessage =
    "Unable to recognize this type of file.\r\n\r\nFile types are recognized by their extensions,\r\n"
    "programs by their permission to run.\r\n"
    "The recognized files consist of:\r\n\r\n"
    "(may run)\t-  programs\r\n"
    "exe, com, bat\t-  Windows programs\r\n"
    "exe, dll\t-  OLE servers\r\n"
    "bas, ksm\t-  macro files\r\n"
    "html, htm, hlp\t-  help files\r\n"
    "txt, ini, log\t-  text files\r\n"
    "kst\t-  never: a tool set is no tool\r\n";

// Whether the file (its name as suite text) is one this system may run: a
// regular file with the execute permission.
bool mayRun(const std::string& path) {
    // isFile rules out folders, which can carry the execute permission too.
    const QFileInfo info(vbfs::qtName(path));
    return info.isFile() && info.isExecutable();
}

// The blank face a separator gets.
QImage blankImage() {
    // Also the gray ground a program's icon is painted onto in SetToolFile, so its transparent
    // pixels come out gray.
    QImage face(16, 16, QImage::Format_RGB32);
    face.fill(QColor(192, 192, 192));
    return face;
}

QIcon arrowIcon(bool right) {
    // A transparent 16 x 16 pixmap with a black triangle pointing right for Next or left for
    // Prior.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setBrush(Qt::black);
    QPolygon tri = right ? QPolygon({QPoint(5, 3), QPoint(11, 8), QPoint(5, 13)})
                         : QPolygon({QPoint(11, 3), QPoint(5, 8), QPoint(11, 13)});
    p.drawPolygon(tri);
    return QIcon(pm);
}

// The file-name part, lower case with a capital first letter.
std::string descriptionForm(std::string text) {
    // Each pass drops everything up to and including the first separator, then lower-cases the
    // rest with a capital first letter, repeating while a separator remains. A drive, a folder and
    // MYEDIT.EXE take two passes and end as Myedit.exe; the extension is kept, and empty text
    // stays empty.
    do {
        auto sep = std::find_if(text.begin(), text.end(), vbfs::isPathSeparator);
        if (sep != text.end()) text.erase(text.begin(), sep + 1);
        QString t = vbrt::fromCp1252(text).toLower();
        if (!t.isEmpty()) t[0] = t[0].toUpper();
        text = vbrt::toCp1252(t);
    } while (std::any_of(text.begin(), text.end(), vbfs::isPathSeparator));
    return text;
}

}  // namespace

frmToolProps::frmToolProps(QWidget* parent) : QDialog(parent) {
    tsm::giveHelpTopic(this, 20);
    setWindowTitle("VB Halvornex Tool Properties");
    setObjectName("frmToolProps");
    auto* outer = new QVBoxLayout(this);
    sstAll = new QTabWidget(this);
    outer->addWidget(sstAll);

    // General
    auto* general = new QWidget;
    auto* grid = new QGridLayout(general);
    txtDescription = new QLineEdit;
    txtLocation = new QLineEdit;
    txtCommandLine = new QLineEdit;
    txtDescription->setAccessibleName("Description");
    txtLocation->setAccessibleName("Tool location");
    txtCommandLine->setAccessibleName("Command line");
    cboToolType = new QComboBox;
    // The item data is the tool type, -1 to 5, read back by selectedType.
    for (int i = 0; i < 7; ++i) cboToolType->addItem(QLatin1String(kToolTypes[i]), i - 1);
    picToolImage = new QLabel;
    picToolImage->setFixedSize(36, 36);
    picToolImage->setFrameShape(QFrame::Panel);
    picToolImage->setFrameShadow(QFrame::Sunken);
    picToolImage->setAlignment(Qt::AlignCenter);
    cmdBrowseTool = new QPushButton("Browse ...");
    cmdBrowseImage = new QPushButton("Browse ...");
    cmdBrowseImage->setToolTip("Select a tool image from a picture file");
    // Two buttons read "Browse ...": each is named by what it looks for.
    cmdBrowseTool->setAccessibleName("Browse for the tool");
    cmdBrowseImage->setAccessibleName("Browse for the tool image");
    chkEnabled = new QCheckBox("Enabled:");
    chkInToolBar = new QCheckBox("Show in tool bar:");
    chkRunOutOfProcess = new QCheckBox("Run out of process:");
    // Right-to-left puts each box after its caption, matching the trailing colons.
    for (QCheckBox* c : {chkEnabled, chkInToolBar, chkRunOutOfProcess}) c->setLayoutDirection(Qt::RightToLeft);
    int row = 0;
    grid->addWidget(new QLabel("Description:"), row, 0);
    grid->addWidget(txtDescription, row++, 1, 1, 2);
    grid->addWidget(new QLabel("Tool location:"), row, 0);
    grid->addWidget(txtLocation, row, 1);
    grid->addWidget(cmdBrowseTool, row++, 2);
    auto* typeLabel = new QLabel("Tool type:");
    typeLabel->setBuddy(cboToolType);
    grid->addWidget(typeLabel, row, 0);
    grid->addWidget(cboToolType, row++, 1);
    grid->addWidget(new QLabel("Tool image:"), row, 0);
    auto* imageRow = new QHBoxLayout;
    imageRow->addWidget(picToolImage);
    imageRow->addStretch();
    grid->addLayout(imageRow, row, 1);
    grid->addWidget(cmdBrowseImage, row++, 2);
    grid->addWidget(new QLabel("Command line:"), row, 0);
    grid->addWidget(txtCommandLine, row++, 1, 1, 2);
    auto* flags = new QHBoxLayout;
    flags->addWidget(chkEnabled);
    flags->addWidget(chkInToolBar);
    flags->addWidget(chkRunOutOfProcess);
    flags->addStretch();
    grid->addLayout(flags, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    sstAll->addTab(general, "General");

    // Events
    auto* events = new QWidget;
    auto* eventsLayout = new QVBoxLayout(events);
    sstEvents = new QTabWidget;
    eventsLayout->addWidget(sstEvents);
    for (int t = 0; t < 6; ++t) {
        auto* page = new QWidget;
        auto* pageGrid = new QGridLayout(page);
        const VBEventBit::Group& tab = VBEventBit::groups()[static_cast<std::size_t>(t)];
        // chkEvent is indexed by event bit, the same index setTool and ApplyChanges use as the
        // shift into VBEvents. Boxes fill five rows per column: k = 3 lands at row 3, column 0,
        // and k = 6 at row 1, column 1, leaving column 2 for the two buttons.
        for (int i = tab.first; i <= tab.last; ++i) {
            chkEvent[i] = new QCheckBox(vbrt::fromCp1252(VBEventBit::byBit(i)->caption()));
            int k = i - tab.first;
            pageGrid->addWidget(chkEvent[i], k % 5, k / 5);
            // clicked fires only for the user's clicks, not for setChecked, so filling the boxes
            // in setTool or setEventRange never marks the tool dirty by itself.
            connect(chkEvent[i], &QCheckBox::clicked, this, &frmToolProps::setDirty);
        }
        cmdSelectAll[t] = new QPushButton("Select &All");
        cmdSelectNone[t] = new QPushButton("Select &None");
        pageGrid->addWidget(cmdSelectAll[t], 0, 2);
        pageGrid->addWidget(cmdSelectNone[t], 1, 2);
        pageGrid->setRowStretch(5, 1);
        pageGrid->setColumnStretch(1, 1);
        // Capturing tab by value copies the group, so the range stays valid after the loop ends.
        connect(cmdSelectAll[t], &QPushButton::clicked, this,
                [this, tab] { setEventRange(tab.first, tab.last, true); });
        connect(cmdSelectNone[t], &QPushButton::clicked, this,
                [this, tab] { setEventRange(tab.first, tab.last, false); });
        sstEvents->addTab(page, vbrt::fromCp1252(tab.caption));
    }
    sstAll->addTab(events, "Events");

    // Help
    auto* help = new QWidget;
    auto* helpLayout = new QVBoxLayout(help);
    rtHelp = new RTFEditor;
    rtHelp->textBox()->setAccessibleName("Tool help");
    cmdToolID = new QPushButton;
    cmdToolID->setToolTip("Insert the tool's image and name");
    cmdToolID->setAccessibleName("Insert the tool's image and name");
    cmdToolID->setFixedSize(28, 28);
    helpLayout->addWidget(cmdToolID);
    helpLayout->addWidget(rtHelp, 1);
    sstAll->addTab(help, "Help");

    auto* buttons = new QHBoxLayout;
    cmdPrior = new QPushButton(arrowIcon(false), "");
    cmdPrior->setAccessibleName("Previous tool");
    cmdPrior->setToolTip("Previous Tool");
    cmdNext = new QPushButton(arrowIcon(true), "");
    cmdNext->setAccessibleName("Next tool");
    cmdNext->setToolTip("Next Tool");
    cmdOK = new QPushButton("OK");
    cmdApply = new QPushButton("&Apply");
    cmdCancel = new QPushButton("Cancel");
    cmdOK->setDefault(true);
    buttons->addWidget(cmdPrior);
    buttons->addWidget(cmdNext);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdCancel);
    outer->addLayout(buttons);
    cmdApply->setEnabled(false);

    connect(txtDescription, &QLineEdit::textChanged, this, &frmToolProps::setDirty);
    connect(txtLocation, &QLineEdit::textChanged, this, &frmToolProps::setDirty);
    connect(txtCommandLine, &QLineEdit::textChanged, this, &frmToolProps::setDirty);
    // activated fires only for a user's choice; setTool calls onTypeClicked itself after selecting
    // the stored type.
    connect(cboToolType, &QComboBox::activated, this, &frmToolProps::onTypeClicked);
    for (QCheckBox* c : {chkEnabled, chkInToolBar, chkRunOutOfProcess})
        connect(c, &QCheckBox::clicked, this, &frmToolProps::setDirty);
    connect(rtHelp, &RTFEditor::Change, this, &frmToolProps::setDirty);
    connect(cmdBrowseTool, &QPushButton::clicked, this, &frmToolProps::browseTool);
    connect(cmdBrowseImage, &QPushButton::clicked, this, &frmToolProps::browseImage);
    connect(cmdToolID, &QPushButton::clicked, this, &frmToolProps::toolId);
    connect(cmdApply, &QPushButton::clicked, this, &frmToolProps::ApplyChanges);
    // ApplyChanges clears dirty_ before accept reaches done, so OK never asks the save question.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        ApplyChanges();
        accept();
    });
    // Cancel goes through done as well, so unsaved edits still raise the save question and Yes
    // applies them.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdNext, &QPushButton::clicked, this, [this] { step(true); });
    connect(cmdPrior, &QPushButton::clicked, this, [this] { step(false); });
    connect(sstAll, &QTabWidget::currentChanged, this, &frmToolProps::tabChanged);
    sstAll->tabBar()->installEventFilter(this);
    // Ctrl+Tab and Ctrl+PgDn turn to the next page, Ctrl+Shift+Tab and
    // Ctrl+PgUp back, wherever the keys are (but in the help, where
    // Ctrl+Tab types a tab).
    const struct {
        QKeyCombination keys;
        int step;
    } turns[] = {{Qt::CTRL | Qt::Key_Tab, 1},
                 {Qt::CTRL | Qt::Key_PageDown, 1},
                 {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
                 {Qt::CTRL | Qt::Key_PageUp, -1}};
    for (const auto& turn : turns) {
        auto* key = new QShortcut(QKeySequence(turn.keys), this);
        connect(key, &QShortcut::activated, this, [this, step = turn.step] {
            const int count = sstAll->count();
            // Adding count before the modulo keeps the index from going negative: with three
            // pages, stepping back from page 0 gives (0 - 1 + 3) % 3 = 2, the help page.
            sstAll->setCurrentIndex((sstAll->currentIndex() + step + count) % count);
        });
    }

    sstAll->setCurrentIndex(0);
    rtHelp->setRightMargin(0);
    // Wide enough for the six event tabs side by side.
    resize(800, 420);
}

void frmToolProps::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Pops one cursor from the application's override stack once the dialog is on screen.
    QApplication::restoreOverrideCursor();
}

// While the tab bar handles a key, keysOnTabs_ is true, so the currentChanged it causes reaches
// tabChanged with the flag set; the rollback restores the old value on return. Calling the tab
// bar's event directly and returning its result stops the key being delivered a second time.
bool frmToolProps::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sstAll->tabBar() && event->type() == QEvent::KeyPress) {
        // A page turned by a key on the tabs keeps the keys there.
        const QScopedValueRollback<bool> onTabs(keysOnTabs_, true);
        return watched->event(event);
    }
    return QDialog::eventFilter(watched, event);
}

void frmToolProps::setDirty() {
    // filling_ is set while setTool or tabChanged load widgets from the tool.
    if (filling_) return;
    dirty_ = true;
    cmdApply->setEnabled(true);
}

void frmToolProps::setPicture(const QImage& image) {
    // The label shows the image at 32 x 32 inside its 36 x 36 frame; the help button's icon uses
    // the image unscaled.
    picToolImage->setPixmap(QPixmap::fromImage(image.scaled(32, 32)));
    cmdToolID->setIcon(QIcon(QPixmap::fromImage(image)));
}

QImage frmToolProps::toolImage() const { return picture_ ? picture_->image() : QImage(); }

// tool must not be null: it is dereferenced at once. A picture that is not decoded leaves the
// label blank, but picture_ still holds it, so ApplyChanges writes it back unchanged.
void frmToolProps::setTool(const CVBHToolPtr& tool) {
    filling_ = true;
    tool_ = tool;
    txtDescription->setText(vbrt::fromCp1252(tool->Description));
    picture_ = tool->Picture;
    picToolImage->clear();
    if (picture_ && picture_->isDecoded()) setPicture(picture_->image());
    txtLocation->setText(vbfs::qtName(tool->Location()));
    // A stored type outside -1 to 5 leaves the combo on its previous row. For a separator,
    // onTypeClicked replaces the loaded description with "Separator" and the picture with the
    // blank face.
    if (tool->ToolType >= -1 && tool->ToolType <= 5) {
        selectType(tool->ToolType);
        onTypeClicked();
    }
    txtCommandLine->setText(vbrt::fromCp1252(tool->CommandLine));
    // Bit i of VBEvents checks box i, for the kEventCount lowest bits.
    for (int i = 0; i < kEventCount; ++i) chkEvent[i]->setChecked((tool->VBEvents & (int32_t(1) << i)) != 0);
    chkEnabled->setChecked(tool->Enabled);
    chkInToolBar->setChecked(tool->IntoolBar());
    chkRunOutOfProcess->setChecked(tool->RunOutOfProcess());
    rtHelp->setTextRTF(tool->HelpString);
    // Widget signals during filling fired with filling_ set, so clearing dirty_ here leaves a
    // freshly loaded tool clean.
    filling_ = false;
    dirty_ = false;
    cmdApply->setEnabled(false);
}

void frmToolProps::selectType(int toolType) { cboToolType->setCurrentIndex(toolType + 1); }

int frmToolProps::selectedType() const {
    // -1, the "(none)" type, also when no row is current.
    return cboToolType->currentIndex() < 0 ? -1 : cboToolType->currentData().toInt();
}

void frmToolProps::onTypeClicked() {
    setDirty();
    if (selectedType() == CVBHTool::Separator) {
        txtDescription->setText("Separator");
        picture_ = ToolPicture::fromImage(blankImage());
        setPicture(picture_->image());
    }
}

bool frmToolProps::SetToolFile(const std::string& path) {
    const std::string name = mFileUtil::FileNamePart(path);
    const auto dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : upper(name.substr(dot));
    int type;
    if (ext == ".KST")
        type = -1;  // a tool set is no tool, whatever its permissions
    else if (ext == ".EXE")
        type = selectedType() == CVBHTool::AddIn ? CVBHTool::AddIn : CVBHTool::Program;
    else if (ext == ".BAT" || ext == ".COM")
        type = CVBHTool::Program;
    else if (ext == ".DLL")
        type = CVBHTool::AddIn;
    else if (ext == ".BAS" || ext == ".KSM")
        type = CVBHTool::Macro;
    else if (ext == ".HLP" || ext == ".HTML" || ext == ".HTM")
        type = CVBHTool::HelpFile;
    else if (ext == ".TXT" || ext == ".INI" || ext == ".LOG")
        type = CVBHTool::TextFile;
    else if (mayRun(path))
        type = CVBHTool::Program;
    else
        type = -1;
    if (type < 0) {
        dialogs::dialogService().message(this, kUnknownFileMessage, tsm::kTitle,
                                         vbrt::msgbox::kExclamation | vbrt::msgbox::kOkOnly);
        return false;
    }
    selectType(type);
    setDirty();
    // Taken before the location changes: the description follows the new file only if it still
    // equals the old file name, ignoring case. Description Myedit.exe with an old location ending
    // MYEDIT.EXE gives equal upper-case texts, so it follows.
    std::string oldName = upper(mFileUtil::FileNamePart(vbfs::suiteTextFromQt(txtLocation->text())));
    std::string oldDesc = upper(vbrt::toCp1252(txtDescription->text()));

    // A file in the macro folder is stored by its bare name; folders are compared in upper case
    // and without trailing separators.
    std::string folder = upper(vbfs::withoutTrailingSeparators(mFileUtil::PathPart(path)));
    std::string macros = upper(vbfs::withoutTrailingSeparators(Settings::MacroPath()));
    txtLocation->setText(vbfs::qtName(folder == macros ? mFileUtil::FileNamePart(path) : path));

    std::string description = vbrt::toCp1252(txtDescription->text());
    // "Tool(#*)" matches a default name such as Tool(12); the new location text, which may be a
    // bare name, goes through descriptionForm to drop its folders.
    if (vbrt::Like(description, "Tool(#*)") || oldDesc == oldName)
        description = vbfs::suiteTextFromQt(txtLocation->text());
    txtDescription->setText(vbrt::fromCp1252(descriptionForm(description)));

    if (type == CVBHTool::Program || type == CVBHTool::AddIn) {
        // A program's first icon, drawn at a button's size, becomes its
        // image; a file without icons keeps the image it had.
        QImage icon = ProgramIcons(path).icon(0);
        if (!icon.isNull()) {
            QImage face = blankImage();
            QPainter p(&face);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(0, 0, 16, 16), icon);
            // Painting must end before the face is copied into the picture.
            p.end();
            picture_ = ToolPicture::fromImage(face);
            setPicture(picture_->image());
        }
    }
    return true;
}

// A null tool changes nothing and leaves Apply enabled.
void frmToolProps::ApplyChanges() {
    if (!tool_) return;
    std::string description = vbrt::toCp1252(txtDescription->text());
    if (description != tool_->Description) {
        emit NameChange(tool_->Description, description);
        // The box is reset to the tool's Description after the signal, and the box is what is
        // stored below, so the name kept is whatever the tool holds once NameChange's receivers
        // return.
        txtDescription->setText(vbrt::fromCp1252(tool_->Description));
    }
    std::string location = vbfs::suiteTextFromQt(txtLocation->text());
    // Emitted before setLocation, so receivers still see the old location in the tool.
    if (location != tool_->Location()) emit LocationChange(tool_->Location(), location);
    tool_->Description = vbrt::toCp1252(txtDescription->text());
    tool_->Picture = picture_;
    // Emitted on every apply, whether or not the picture changed.
    emit UpdatePicture(tool_->Description, tool_->Picture);
    tool_->setLocation(location);
    tool_->ToolType = static_cast<int16_t>(selectedType());
    tool_->CommandLine = vbrt::toCp1252(txtCommandLine->text());
    // Only the kEventCount lowest bits are rewritten; any higher bits of VBEvents keep their
    // values.
    for (int i = 0; i < kEventCount; ++i) {
        const int32_t bit = int32_t(1) << i;
        tool_->VBEvents = chkEvent[i]->isChecked() ? (tool_->VBEvents | bit) : (tool_->VBEvents & ~bit);
    }
    tool_->Enabled = chkEnabled->isChecked();
    tool_->setIntoolBar(chkInToolBar->isChecked());
    tool_->setRunOutOfProcess(chkRunOutOfProcess->isChecked());
    tool_->HelpString = rtHelp->TextRTF();
    dirty_ = false;
    cmdApply->setEnabled(false);
    emit Change();
}

// Answering No changes nothing here: dirty_ stays set until setTool or ApplyChanges clears it.
void frmToolProps::AskToApply() {
    if (!dirty_) return;
    if (dialogs::dialogService().message(this, "Do you want to save your changes first?", tsm::kTitle,
                                         vbrt::msgbox::kQuestion | vbrt::msgbox::kYesNo) == vbrt::msgbox::kYes)
        ApplyChanges();
}

// Every close passes here, OK, Cancel, Escape or the window's close, so unsaved edits are always
// offered for saving first.
void frmToolProps::done(int result) {
    AskToApply();
    QDialog::done(result);
}

void frmToolProps::step(bool next) {
    AskToApply();
    if (next)
        emit RequestNextTool();
    else
        emit RequestPriorTool();
    // Page 2 is Help; typing focus stays in the help after stepping from it.
    if (sstAll->currentIndex() == 2) rtHelp->setFocus();
}

void frmToolProps::setEventRange(int first, int last, bool on) {
    // setChecked emits no clicked, so the range is marked dirty once, explicitly, below.
    for (int i = first; i <= last; ++i) chkEvent[i]->setChecked(on);
    setDirty();
}

void frmToolProps::browseTool() {
    dialogs::FileRequest r;
    r.fileName = vbfs::suiteTextFromQt(txtLocation->text());
    r.title = "Select Tool";
    // Caption and pattern alternate, separated by bars; filterIndex below counts these pairs from
    // 1.
    r.filter =
        "Programs|*|Macro Files(*.ksm; *.bas)|*.ksm;*.bas|"
        "Text files(*.txt; *.ini; *.log)|*.txt;*.ini;*.log|Help files(*.html; *.htm)|*.html;*.htm;*.hlp|"
        "All Files|*";
    // Types 0 and 1 open on Programs, 2 on macro files, 4 on text files, 3 on help files, and
    // every other type on All Files.
    switch (selectedType()) {
    case 0:
    case 1: r.filterIndex = 1; break;
    case 2: r.filterIndex = 2; break;
    case 4: r.filterIndex = 3; break;
    case 3: r.filterIndex = 4; break;
    default: r.filterIndex = 5; break;
    }
    // The current location's folder, trimmed of blanks; a bare file name or empty location falls
    // back to the macro folder.
    r.initialFolder =
        vbfs::suiteTextFromQt(vbfs::qtName(mFileUtil::PathPart(vbfs::suiteTextFromQt(txtLocation->text()))).trimmed());
    if (r.initialFolder.empty()) r.initialFolder = vbfs::withoutTrailingSeparators(Settings::MacroPath());
    std::optional<std::string> chosen = dialogs::dialogService().chooseFileToOpen(this, r);
    // A file SetToolFile rejects leaves the dialog as it was.
    if (chosen) SetToolFile(*chosen);
}

void frmToolProps::browseImage() {
    frmFileButton picker(this);
    dialogs::dialogService().runModal(picker);
    if (!picker.Accepted()) return;
    // Only an accepted picker replaces the picture; Cancel keeps the old one.
    picture_ = ToolPicture::fromImage(picker.ButtonImage());
    setPicture(picture_->image());
    setDirty();
}

void frmToolProps::toolId() {
    // The help receives the tool's image and, after a blank, its name; the
    // clipboard keeps the image, as a user pasting by hand would leave it.
    QApplication::clipboard()->setImage(toolImage());
    rtHelp->setFocus();
    rtHelp->paste();
    // The paste leaves the cursor after the image, where the blank and the name are inserted.
    rtHelp->setSelText(" " + vbrt::toCp1252(txtDescription->text()));
}

void frmToolProps::tabChanged(int index) {
    // Only the Help page, index 2, needs this handling.
    if (index != 2) return;
    // Chosen with the mouse or Ctrl+Tab, the page is for typing the help;
    // arrowed to along the page tabs, the keys stay on the tabs.
    if (!keysOnTabs_) rtHelp->setFocus();
    // With no unsaved edits the help is reloaded from the tool, under filling_ so the reload does
    // not mark the tool dirty.
    if (!dirty_ && tool_) {
        filling_ = true;
        rtHelp->setTextRTF(tool_->HelpString);
        filling_ = false;
    }
}
