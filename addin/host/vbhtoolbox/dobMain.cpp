/*
 * Implements the tool box. dobMainForm is the widget with the buttons and the pop-up menu, and
 * dobMain is the document behind it: it receives the form's events, acts as the ToolShelf's view
 * and is exposed to automation. The shelf calls ShowToolSets and ShowTools, which rebuild the menu
 * entries and the tool buttons that follow the built-in ones, and doReSize then lays the buttons
 * out in rows. A run goes from MacroBeginEvent, which enables Stop, disables the rest and moves
 * the keys to Stop, to MacroEndEvent, which reverses this and tells the shelf. One timer reloads
 * the tools when a tool-set file changes; another flattens a hovered button once the pointer
 * leaves.
 */
#include "addin/host/vbhtoolbox/dobMain.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "common/vbhsettings/App.h"
#include "common/vbhsettings/Settings.h"
#include "common/vbhsettings/Utility.h"
#include "common/vbhsettings/window_position.h"
#include "automation/error.h"
#include "dialogs/dialog_service.h"
#include "automation/registry.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "addin/host/vbhtoolbox/toolbox_services.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

using automation::Variant;

namespace {

// A function-local weak pointer: lock() gives null once the add-in is gone, and the tool box does
// not keep it alive.
std::weak_ptr<ToolBoxConnector>& startingAddIn() {
    static std::weak_ptr<ToolBoxConnector> addIn;
    return addIn;
}

// The built-in buttons: tooltip and the picture's drawing.
struct BuiltIn {
    const char* toolTip;
    QColor colour;
    int glyph;
};
// A button's index is its position in this table. imgTool_Click's switch and the constructor's
// special cases for positions 4 and 5 rely on this order.
const BuiltIn kBuiltIns[ToolBox::kBuiltInButtons] = {
    {"Tool Set Manager", QColor(0, 0, 128), 0}, {"Show Macro Editor", QColor(0, 112, 0), 1},
    {"Tool Status", QColor(0, 96, 160), 2},     {"Options", QColor(96, 96, 96), 3},
    {"Activate macro", QColor(0, 128, 0), 4},   {"Stop Macro", QColor(192, 0, 0), 5},
};

// A 16 x 16 face on the surface colour; `enabled` false greys it.
QImage face(int glyph, QColor colour, bool enabled = true) {
    // The transparent fill lets the button's own surface show around the drawing.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Antialiasing is off so the lines stay sharp at 16 by 16 pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    // A disabled face uses grey for both the pen and the fill instead of the button's colour.
    const QColor ink = enabled ? colour : QColor(128, 128, 128);
    p.setPen(ink);
    p.setBrush(ink);
    switch (glyph) {
    case 0:  // a tool set: three stacked cards
        p.setBrush(Qt::white);
        // The cards are rectangles at (1,1), (3,4) and (5,7), each 9 by 7. The last one ends at
        // 14,14, inside the 16-pixel image.
        for (int i = 0; i < 3; ++i) p.drawRect(1 + 2 * i, 1 + 3 * i, 9, 7);
        break;
    case 1:  // the editor: a page with lines
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 11, 13);
        for (int y = 4; y <= 11; y += 2) p.drawLine(4, y, 11, y);
        break;
    case 2:  // status: a bar half filled
        p.setBrush(Qt::NoBrush);
        p.drawRect(1, 5, 13, 5);
        // The outline spans x 1 to 14. The fill covers x 2 to 7, which is 6 of the 12 inner
        // pixels.
        p.fillRect(2, 6, 6, 4, ink);
        break;
    case 3:  // options: a check box ticked
        p.setBrush(Qt::white);
        p.drawRect(2, 2, 11, 11);
        p.drawLine(4, 8, 6, 10);
        p.drawLine(6, 10, 11, 4);
        break;
    case 4: {  // activate: a play triangle
        const QPoint tri[3] = {QPoint(4, 2), QPoint(12, 8), QPoint(4, 14)};
        p.drawPolygon(tri, 3);
        break;
    }
    case 5:  // stop: a square
        p.drawRect(3, 3, 9, 9);
        break;
    }
    return image;
}

}  // namespace

// dobMain's constructor reads this pointer, so the add-in must be set here before the registered
// class creates a tool box.
void setCurrentAddIn(const std::shared_ptr<ToolBoxConnector>& addIn) { startingAddIn() = addIn; }
std::shared_ptr<ToolBoxConnector> currentAddIn() { return startingAddIn().lock(); }

// ---------------------------------------------------------------- the form

dobMainForm::dobMainForm(dobMain& document) : document_(document) {
    // Help topic 40 belongs to the tool box window.
    giveAddInHelpTopic(this, 40);
    // A click on the background (or the title of the window it is in)
    // takes the keys there, so that F1 opens the tool box's help; Tab goes
    // to the buttons only.
    setFocusPolicy(Qt::ClickFocus);
    // Mouse tracking lets mouseMoveEvent reach Document_MouseMove without a pressed button, so a
    // hovered button flattens when the pointer moves onto the background.
    setMouseTracking(true);
    setAutoFillBackground(true);
    // Enabled and disabled faces for Activate and Stop are drawn once here. The run events swap
    // between them.
    imgActivate = face(4, kBuiltIns[4].colour);
    imgActivateDis = face(4, kBuiltIns[4].colour, false);
    imgStop = face(5, kBuiltIns[5].colour);
    imgStopDis = face(5, kBuiltIns[5].colour, false);

    for (int i = 0; i < ToolBox::kBuiltInButtons; ++i) {
        ksToolButton* b = loadButton(i);
        b->setToolTipText(kBuiltIns[i].toolTip);
        // Activate and Stop start with their disabled faces; the other buttons get their single
        // face.
        b->setPicture(i == 4 ? imgActivateDis : i == 5 ? imgStopDis : face(kBuiltIns[i].glyph, kBuiltIns[i].colour));
        // State 2 is the flat state that buttons return to; imgTool_MouseMove sets state 0 on
        // hover.
        b->setState(2);
        // Only the buttons below kActivateButton start enabled, so the run buttons wait for a run.
        b->setEnabled(i < ToolBox::kActivateButton);
        b->resize(vbrt::pixelsOf(ToolBox::kButtonTwips), vbrt::pixelsOf(ToolBox::kButtonTwips));
        // Every button starts at the margin. doReSize spreads them out once the form is shown.
        b->move(vbrt::pixelsOf(ToolBox::kMarginTwips), vbrt::pixelsOf(ToolBox::kMarginTwips));
    }

    tmrFlatten_ = new QTimer(this);
    tmrFlatten_->setObjectName("tmrFlatten");
    // A 50 ms timer, started on hover, that watches for the pointer leaving the form.
    tmrFlatten_->setInterval(50);
    connect(tmrFlatten_, &QTimer::timeout, this, [this] { document_.tmrFlatten_Timer(); });
    tmrToolSets_ = new QTimer(this);
    tmrToolSets_->setObjectName("tmrToolSets");
    // Runs once a second, from construction on, to compare the loaded tool-set files with the
    // disk.
    tmrToolSets_->setInterval(1000);
    connect(tmrToolSets_, &QTimer::timeout, this, [this] { document_.tmrToolSets_Timer(); });
    tmrToolSets_->start();

    // The menu bar entry is hidden; only its children show, as the pop-up.
    mnuToolPopUp_ = new QMenu(QStringLiteral("VB Halvornex"), this);
    mnuToolPopUp_->setObjectName("mnuToolPopUp");
    mnuToolPopUp_->setAccessibleName(mnuToolPopUp_->title());
    // Each entry gets a code-page 1252 caption and an object name, and its trigger calls the given
    // dobMain member function.
    auto entry = [this](const char* name, const char* caption, auto handler) {
        QAction* action = mnuToolPopUp_->addAction(vbrt::fromCp1252(caption));
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, handler] { (document_.*handler)(); });
        return action;
    };
    auto separator = [this](const char* name) { mnuToolPopUp_->addSeparator()->setObjectName(name); };
    mnuHelp_ = entry("mnuHelp", "&Help...", &dobMain::mnuHelp_Click);
    separator("mnuSep1");
    mnuRefreshTools_ = entry("mnuRefreshTools", "Refresh Tool Set &List", &dobMain::mnuRefreshTools_Click);
    // The two submenus are filled later by fillEntries, from ShowToolSets and ShowTools.
    mnuTooSetHeader_ = mnuToolPopUp_->addMenu(QStringLiteral("&Tool Set"));
    mnuTooSetHeader_->setObjectName("mnuTooSetHeader");
    mnuRunHeader_ = mnuToolPopUp_->addMenu(QStringLiteral("&Run Macro..."));
    mnuRunHeader_->setObjectName("mnuRunHeader");
    mnuFindMacro_ = entry("mnuFindMacro", "&Find Macro...", &dobMain::mnuFindMacro_Click);
    mnuEditMacro_ = entry("mnuEditMacro", "&Edit Macro...", &dobMain::mnuEditMacro_Click);
    mnuShowMacroEditor_ = entry("mnuShowMacroEditor", "&Show Macro Editor...", &dobMain::mnuShowMacroEditor_Click);
    separator("mnuSep2");
    mnuCustomize_ = entry("mnuCustomize", "Tool Set &Manager...", &dobMain::mnuCustomize_Click);
    mnuOptions_ = entry("mnuOptions", "&Options ...", &dobMain::mnuOptions_Click);
    mnuToolStatus_ = entry("mnuToolStatus", "Tool Stat&us...", &dobMain::mnuToolStatus_Click);
    separator("mnuSep3");
    mnuAbout_ = entry("mnuAbout", "&About...", &dobMain::mnuAbout_Click);

    // Each submenu starts with entry 0, and fillEntries keeps at least one, so an empty list has
    // an entry for kEmptyCaption.
    menuEntry(mnuTooSetHeader_, mnuToolSetX_, 0)->setObjectName("mnuToolSetX");
    menuEntry(mnuRunHeader_, mnuRunX_, 0)->setObjectName("mnuRunX");
    resize(200, 120);
}

ksToolButton* dobMainForm::imgTool(int index) const {
    // An index outside the loaded buttons gives null, which button() and setButtonState pass on as
    // "no button".
    return index >= 0 && index < imgToolCount() ? imgTool_[static_cast<std::size_t>(index)] : nullptr;
}

ksToolButton* dobMainForm::loadButton(int index) {
    auto* b = new ksToolButton(this);
    b->setObjectName(QStringLiteral("imgTool%1").arg(index));
    // Buttons after the first copy button 0's size. The caller sizes button 0.
    if (index > 0) b->resize(imgTool_[0]->size());
    // The handlers capture the index, so events report the button's position. imgTool_Click finds
    // the tool through the button's tooltip.
    b->MouseDown = [this, index](int button, int, float, float) { document_.imgTool_MouseDown(index, button); };
    b->MouseMove = [this, index](int, int, float, float) { document_.imgTool_MouseMove(index); };
    b->Click = [this, index] { document_.imgTool_Click(index); };
    b->MenuKey = [this, index] { document_.imgTool_MenuKey(index); };
    // Tab goes through the buttons in their order, however late one came.
    if (!imgTool_.empty()) QWidget::setTabOrder(imgTool_.back(), b);
    imgTool_.push_back(b);
    return b;
}

void dobMainForm::unloadButtonsFrom(int index) {
    // A button that goes with the keys would pass them out of the tool box,
    // to the next window in line: they stay with the first button.
    for (int i = index; i < imgToolCount(); ++i)
        if (imgTool_[static_cast<std::size_t>(i)]->hasFocus() && !imgTool_.empty()) imgTool_.front()->setFocus();
    while (imgToolCount() > index) {
        ksToolButton* b = imgTool_.back();
        imgTool_.pop_back();
        // The picture is cleared and the button hidden at once, while its deletion waits for the
        // event loop.
        b->setPicture(QImage());
        b->hide();
        // A tool's own click may be what unloads it.
        b->deleteLater();
    }
}

QAction* dobMainForm::menuEntry(QMenu* menu, std::vector<QAction*>& entries, std::size_t index) {
    // Grows the list until the index exists, so asking for entry 3 of 1 creates entries 1, 2 and
    // 3.
    while (entries.size() <= index) {
        QAction* action = menu->addAction(QString());
        // The position is captured, so a click reports the entry's index to mnuToolSetX_Click or
        // mnuRunX_Click.
        const std::size_t at = entries.size();
        if (menu == mnuTooSetHeader_) {
            // Only tool-set entries can carry a check mark.
            action->setCheckable(true);
            connect(action, &QAction::triggered, this, [this, at] { document_.mnuToolSetX_Click(at); });
        } else {
            connect(action, &QAction::triggered, this, [this, at] { document_.mnuRunX_Click(at); });
        }
        entries.push_back(action);
    }
    return entries[index];
}

void dobMainForm::fillEntries(QMenu* menu, std::vector<QAction*>& entries, const std::vector<MenuLine>& lines,
                              bool tagsAreNames) {
    // Removes the entries beyond the new line count but keeps at least one. For example, 5 entries
    // and 2 lines leave 2; 0 lines leave 1.
    while (entries.size() > std::max<std::size_t>(lines.size(), 1)) {
        QAction* action = entries.back();
        entries.pop_back();
        menu->removeAction(action);
        action->deleteLater();
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        QAction* entry = menuEntry(menu, entries, i);
        // A set without a description is listed by its file name, which
        // shows as the system names it, whatever its script.
        entry->setText(lines[i].captionIsName ? vbfs::qtName(lines[i].caption) : vbrt::fromCp1252(lines[i].caption));
        // Tool-set tags are file names and are converted as native names. Run tags are
        // descriptions in code page 1252, which mnuRunX_Click converts back with toCp1252.
        entry->setData(tagsAreNames ? vbfs::qtName(lines[i].tag) : vbrt::fromCp1252(lines[i].tag));
        // Check marks are cleared here; ShowToolSets then sets the mark on the current set.
        entry->setChecked(false);
        entry->setVisible(true);
        entry->setEnabled(true);
    }
    // With no lines, the kept entry shows kEmptyCaption, is disabled and has no data, so
    // mnuRunX_Click's isValid check runs nothing.
    if (lines.empty()) {
        QAction* entry = entries.front();
        entry->setText(vbrt::fromCp1252(ToolBox::kEmptyCaption));
        entry->setData(QVariant());
        entry->setChecked(false);
        entry->setEnabled(false);
    }
}

void dobMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The buttons are laid out again whenever the form is shown or resized.
    document_.doReSize();
}

void dobMainForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    document_.doReSize();
}

void dobMainForm::mousePressEvent(QMouseEvent* event) {
    // Any press on the background goes to Document_MouseDown, where button 2 opens the general
    // pop-up.
    document_.Document_MouseDown(basicMouseButton(event->button()));
}

bool dobMainForm::event(QEvent* event) {
    // When the form is reparented, the filter moves from the old dock widget to the new one, so a
    // click on the dock's title gives the form the keys.
    if (event->type() == QEvent::ParentChange) {
        if (titleHolder_) titleHolder_->removeEventFilter(this);
        titleHolder_ = qobject_cast<QDockWidget*>(parentWidget());
        if (titleHolder_) titleHolder_->installEventFilter(this);
    }
    return QWidget::event(event);
}

bool dobMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == titleHolder_ && event->type() == QEvent::MouseButtonPress) setFocus(Qt::MouseFocusReason);
    return QWidget::eventFilter(watched, event);
}

void dobMainForm::mouseMoveEvent(QMouseEvent*) { document_.Document_MouseMove(); }

void dobMainForm::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release inside the form counts as a click, so a drag that leaves the form
    // does nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) document_.Document_Click();
}

// ------------------------------------------------------------ the document

dobMain::dobMain() : shelf_(std::make_shared<ToolShelf>(this)) {
    // The connector is set first, and the form is created before the shelf loads. ShowToolSets and
    // ShowTools return early while form() is null.
    shelf_->setConnector(startingAddIn().lock());
    adoptForm(new dobMainForm(*this));
    // The shelf starts from the set saved as the default, which mnuToolSetX_Click updates.
    shelf_->setCurrentToolSet(Settings::DefaultToolset());
    shelf_->LoadToolSetNames();
    shelf_->ReloadTools();
}

// The shelf may be held on by a run under way: it shows nothing from now on.
dobMain::~dobMain() { shelf_->setView(nullptr); }

// Gives null when there is no form or no button at that index.
ksToolButton* dobMain::button(int index) const { return form() ? form()->imgTool(index) : nullptr; }

void dobMain::setButtonState(int index, int32_t state) {
    if (ksToolButton* b = button(index)) b->setState(state);
}

// ------------------------------------------------------ the shelf's view

void dobMain::ShowToolSets(const std::vector<Line>& sets) {
    dobMainForm* f = form();
    if (!f) return;
    f->fillEntries(f->mnuTooSetHeader_, f->mnuToolSetX_, sets, true);
    // The current set has its check mark, however its path is written (the
    // lines name the files the folder holds).
    const std::string current = shelf_->CurrentToolSet();
    std::optional<std::string> currentFile;
    // Resolution errors are ignored. currentFile then stays empty, and only a tag equal to the
    // current path gets the check mark.
    automation::ignoringErrors([&] { currentFile = vbfs::resolveCaseInsensitive(current, "."); });
    // An entry is checked when its tag equals the current path or names the same absolute file as
    // the resolved current one. An empty current path checks no entry.
    for (std::size_t i = 0; i < sets.size(); ++i)
        f->mnuToolSetX_[i]->setChecked(
            !current.empty() && (sets[i].tag == current ||
                                 (currentFile && vbfs::absolutePath(sets[i].tag) == vbfs::absolutePath(*currentFile))));
}

void dobMain::ShowTools(const std::vector<CVBHToolPtr>& toolBar, const std::vector<Line>& runMenu) {
    // The hovered button is flattened and hoverIndex_ reset before the buttons it may point to are
    // replaced.
    setButtonState(hoverIndex_, 2);
    hoverIndex_ = 0;
    dobMainForm* f = form();
    if (!f) return;
    // The built-in buttons stay; only the tool buttons after them are rebuilt.
    f->unloadButtonsFrom(ToolBox::kBuiltInButtons);
    int next = ToolBox::kBuiltInButtons;
    for (const CVBHToolPtr& tool : toolBar) {
        ksToolButton* b = f->loadButton(next++);
        b->setPicture(tool->Picture ? tool->Picture->image() : QImage());
        b->setToolTipText(tool->Description);
        b->setState(2);
        // A separator's button is hidden but still counted, so doReSize leaves a gap of one button
        // in its place.
        b->setVisible(tool->ToolType != CVBHTool::Separator);
    }
    // buttonCount_ limits the layout in doReSize to the buttons just loaded.
    buttonCount_ = next;
    f->fillEntries(f->mnuRunHeader_, f->mnuRunX_, runMenu, false);
    doReSize();
    // Stamps of the permanent and current set files are taken after loading, as the baseline that
    // tmrToolSets_Timer compares against.
    loadedFrom_.clear();
    for (const std::string& path : {Settings::PermanentToolSet(), shelf_->CurrentToolSet()})
        loadedFrom_.push_back({path, stampOf(path)});
}

// A file's stamp is its modification time and size. An empty path, a name that cannot be resolved,
// or an error reading either value gives nullopt.
std::optional<std::pair<std::filesystem::file_time_type, std::uintmax_t>> dobMain::stampOf(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::optional<std::string> found;
    automation::ignoringErrors([&] { found = vbfs::resolveCaseInsensitive(path, "."); });
    if (!found) return std::nullopt;
    const vbfs::NativePath file = vbfs::nativePath(*found);
    std::error_code error;
    const auto time = std::filesystem::last_write_time(file.fsPath(), error);
    if (error) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(file.fsPath(), error);
    if (error) return std::nullopt;
    return std::make_pair(time, size);
}

// Stop is enabled only from MacroBeginEvent until the run's buttons are restored, so an enabled
// Stop marks a run.
bool dobMain::runUnderWay() const {
    const ksToolButton* stop = button(ToolBox::kStopButton);
    return stop && stop->Enabled();
}

void dobMain::tmrToolSets_Timer() {
    // No reload happens during a run; the first tick after the run ends checks again.
    if (runUnderWay()) return;
    for (const LoadedFile& file : loadedFrom_) {
        const auto now = stampOf(file.path);
        // A file gone (or not yet back, in the middle of a save) keeps its tools.
        if (now && now != file.stamp) {
            // ReloadTools calls ShowTools, which takes new stamps, so one change triggers one
            // reload.
            shelf_->ReloadTools();
            return;
        }
    }
}

void dobMain::MacroBegins(const CVBHTool& tool, bool outOfProcess) {
    // MacroBeginEvent runs for every run. Activate is enabled only for an out-of-process run.
    MacroBeginEvent();
    if (!outOfProcess) return;
    if (ksToolButton* activate = button(ToolBox::kActivateButton)) {
        activate->setPicture(form()->imgActivate);
        activate->setEnabled(true);
        // The description is kept in Tag, and MacroEndEvent passes it to ReportRunEnd.
        activate->Tag = tool.Description;
    }
}

QWidget* dobMain::MessageParent() const { return form(); }

// Restores the buttons like MacroEndEvent, but leaves Activate's picture and Tag and reports
// nothing to the shelf.
void dobMain::restoreButtonsAfterRun() {
    dobMainForm* f = form();
    if (!f) return;
    f->imgTool(ToolBox::kStopButton)->setPicture(f->imgStopDis);
    enableButtonsAfterRun();
    // enableButtonsAfterRun just enabled every button, so the two run buttons are disabled again.
    f->imgTool(ToolBox::kActivateButton)->setEnabled(false);
    f->imgTool(ToolBox::kStopButton)->setEnabled(false);
    f->imgTool(ToolBox::kStopButton)->setState(2);
}

void dobMain::enableButtonsAfterRun() {
    dobMainForm* f = form();
    // Every button is enabled, Stop included, so that Stop can still pass the keys on before the
    // caller disables it.
    for (int i = 0; i < f->imgToolCount(); ++i) f->imgTool(i)->setEnabled(true);
    // Stop, about to be disabled, has the keys when the run was set off from
    // the tool box's keys (MacroBeginEvent took them) and the tool left them
    // there, or gets them back once its window is active again after a
    // dialog the tool showed: they go to the code window or designer the
    // tool acted on, where the user goes on working; without one, back to
    // the button that had them before the run.
    ksToolButton* stop = f->imgTool(ToolBox::kStopButton);
    auto stopHasKeys = [stop] { return stop->window()->focusWidget() == stop; };
    // The connector's active window gets the first chance at the keys; any error there is ignored.
    if (stopHasKeys())
        if (auto connector = Connector()) automation::ignoringErrors([&] { connector->FocusActiveWindow(); });
    // This check runs again because the active window may not have taken the keys.
    if (stopHasKeys()) {
        // The widget that had the keys before the run is used only if it still exists, is visible
        // and is enabled. Otherwise button 0 gets them.
        QWidget* back = keysBeforeRun_ && keysBeforeRun_->isVisible() && keysBeforeRun_->isEnabled()
                            ? keysBeforeRun_.data()
                            : f->imgTool(0);
        back->setFocus(Qt::OtherFocusReason);
    }
    // Cleared, so the next run records its own widget.
    keysBeforeRun_ = nullptr;
}

// ------------------------------------------------------------- public face

void dobMain::doCustomize() {
    const std::string program = Utility::AddTrailingBackslash(App::Path());
    // The manager's path is the program folder with forward slashes, and the current tool set is
    // its one argument.
    std::vector<std::string> argv{vbfs::toPosixSeparators(program) + ToolBox::kManagerProgram,
                                  shelf_->CurrentToolSet()};
    try {
        toolBoxServices().start(argv);
    } catch (const std::exception&) {
        // If the manager cannot be started, the message names the program and the argument it was
        // given.
        dialogs::dialogService().message(form(), "Error attempting to run " + argv[0] + " " + argv[1], kAddInTitle,
                                         vbrt::msgbox::kExclamation);
    }
}

// Lays the buttons out in rows in twips, all the size of button 0. For example, with a margin of
// 60, a width of 360 and a form 1500 wide: button 1 sits at 420, 2 at 780 and 3 at 1140, which
// ends exactly at 1500. Button 4 would end at 1860, so it wraps to 60 on the next row.
void dobMain::doReSize() {
    dobMainForm* f = form();
    if (!f || f->imgToolCount() == 0) return;
    ksToolButton* first = f->imgTool(0);
    const long w = vbrt::twipsOf(first->width());
    const long h = vbrt::twipsOf(first->height());
    const long scaleWidth = vbrt::twipsOf(f->width());
    first->move(vbrt::pixelsOf(ToolBox::kMarginTwips), vbrt::pixelsOf(ToolBox::kMarginTwips));
    long left = ToolBox::kMarginTwips;
    long top = ToolBox::kMarginTwips;
    // Only buttons that are both counted by ShowTools and still loaded are placed.
    for (int i = 1; i < std::min(buttonCount_, f->imgToolCount()); ++i) {
        left += w;
        // The first button after a wrap is not checked again, so a form narrower than one button
        // still gets one button per row.
        if (left + w > scaleWidth) {
            left = ToolBox::kMarginTwips;
            top += h;
        }
        f->imgTool(i)->setGeometry(vbrt::pixelsOf(left), vbrt::pixelsOf(top), vbrt::pixelsOf(w), vbrt::pixelsOf(h));
    }
}

void dobMain::doOptions() {
    auto connector = Connector();
    if (!connector) return;
    // The dialog reloads the tools itself; the out-of-process editor follows its setting here.
    const bool outOfProcess = Settings::RunOutOfProcess();
    connector->ShowOptionsDialog();
    if (outOfProcess != Settings::RunOutOfProcess()) {
        if (Settings::RunOutOfProcess())
            connector->InitOutOfProcessEngine();
        else
            connector->Engine(MacroEngine::Kind::OutOfProcess)->Quit();
    }
}

void dobMain::MacroBeginEvent() {
    dobMainForm* f = form();
    if (!f) return;
    ksToolButton* stop = f->imgTool(ToolBox::kStopButton);
    stop->setEnabled(true);
    stop->setPicture(f->imgStop);
    // A button disabled while it has the keys passes them on to the next
    // window in line, a code window or designer the user did not choose,
    // which becomes the one the tool acts on: the keys go to Stop instead,
    // where a keyboard user can stop the run.
    if (QWidget* keys = QApplication::focusWidget(); keys && f->isAncestorOf(keys) && keys != stop) {
        keysBeforeRun_ = keys;
        stop->setFocus(Qt::OtherFocusReason);
    }
    // Activate is disabled as well; MacroBegins enables it afterwards for an out-of-process run.
    for (int i = 0; i < f->imgToolCount(); ++i)
        if (i != ToolBox::kStopButton) f->imgTool(i)->setEnabled(false);
    setButtonState(hoverIndex_, 2);
}

void dobMain::MacroEndEvent() {
    dobMainForm* f = form();
    if (!f) return;
    ksToolButton* stop = f->imgTool(ToolBox::kStopButton);
    ksToolButton* activate = f->imgTool(ToolBox::kActivateButton);
    stop->setPicture(f->imgStopDis);
    enableButtonsAfterRun();
    stop->setEnabled(false);
    stop->setState(2);
    activate->setEnabled(false);
    activate->setState(2);
    activate->setPicture(f->imgActivateDis);
    // The run end is reported with the description that MacroBegins left in Activate's Tag.
    shelf_->ReportRunEnd(activate->Tag);
}

// ------------------------------------------------------------ the handlers

void dobMain::imgTool_Click(int index) {
    auto connector = Connector();
    if (!connector) return;
    switch (index) {
    case 0: doCustomize(); break;
    case 1: showMacroEditor(); break;
    case 2: mnuToolStatus_Click(); break;
    case 3: doOptions(); break;
    case ToolBox::kActivateButton:
        // An editor that cannot be reached (nor started again) leaves the
        // click without effect, as the background click does.
        automation::ignoringErrors([&] { connector->Engine(MacroEngine::Kind::OutOfProcess)->Activate(); });
        break;
    case ToolBox::kStopButton:
        // The macro stops wherever it runs: in process, or in the out-of-process editor.
        connector->Engine(MacroEngine::Kind::InProcess)->Stop();
        automation::ignoringErrors([&] { connector->Engine(MacroEngine::Kind::OutOfProcess)->Stop(); });
        break;
    default: {
        // Tools do not run while the IDE is in run mode.
        if (connector->IsIDEInRunMode()) return;
        // The clicked button names the tool, whatever the pointer passed over.
        ksToolButton* clicked = button(index);
        if (!clicked) return;
        shelf_->RunTool(shelf_->ToolByDescription(clicked->ToolTipText()));
    }
    }
}

void dobMain::showMacroEditor() {
    auto connector = Connector();
    // Without out-of-process running the editor is in process. Choice 1 keeps it in process, 2
    // uses out-of-process, 0 asks (an answer of 1 means in process), and any other value shows
    // nothing.
    bool inProcess = true;
    if (Settings::RunOutOfProcess()) {
        switch (Settings::MacroEditorChoice()) {
        case 1: break;
        case 2: inProcess = false; break;
        case 0: inProcess = connector->PromptForEditor() == 1; break;
        default: return;
        }
    }
    automation::ignoringErrors(
        [&] { connector->Engine(inProcess ? MacroEngine::Kind::InProcess : MacroEngine::Kind::OutOfProcess)->Show(); });
}

void dobMain::imgTool_MouseDown(int index, int button) {
    // Button 2 on a button opens its pop-up at the pointer.
    if (button == 2) showPopUp(index);
}

void dobMain::imgTool_MenuKey(int index) {
    // The menu key opens the pop-up at the button's bottom-left corner instead of the pointer.
    if (ksToolButton* b = button(index)) showPopUp(index, b->mapToGlobal(QPoint(0, b->height())));
}

void dobMain::imgTool_MouseMove(int index) {
    ksToolButton* b = button(index);
    // State 0 means already hovered, so repeated moves over one button do nothing.
    if (!b || b->State() == 0) return;
    setButtonState(hoverIndex_, 2);
    b->setState(0);
    // The flatten timer is started only if it is not running, so repeated hovers do not restart
    // it.
    if (dobMainForm* f = form(); f && !f->tmrFlatten()->isActive()) f->tmrFlatten()->start();
    hoverIndex_ = index;
}

void dobMain::tmrFlatten_Timer() {
    dobMainForm* f = form();
    if (!f) return;
    const QRect screenRect(f->mapToGlobal(QPoint(0, 0)), f->size());
    const QPoint at = toolBoxServices().cursorPos();
    // Edges count as inside, as the window rectangle's right and bottom do.
    if (at.x() >= screenRect.left() && at.x() <= screenRect.right() + 1 && at.y() >= screenRect.top() &&
        at.y() <= screenRect.bottom() + 1)
        return;
    setButtonState(hoverIndex_, 2);
    f->tmrFlatten()->stop();
}

void dobMain::Document_MouseDown(int button) {
    // Index -1 is not a tool button, so the background gets the general pop-up.
    if (button == 2) showPopUp(-1);
}

void dobMain::Document_MouseMove() {
    ksToolButton* b = button(hoverIndex_);
    // Moving over the background flattens the hovered button at once and stops the timer.
    if (b && b->State() == 0) {
        b->setState(2);
        form()->tmrFlatten()->stop();
    }
}

void dobMain::Document_Click() {
    // A background click does something only in out-of-process mode. Errors from the engine are
    // ignored.
    if (!Settings::RunOutOfProcess()) return;
    auto connector = Connector();
    if (!connector) return;
    automation::ignoringErrors([&] {
        const MacroEnginePtr engine = connector->Engine(MacroEngine::Kind::OutOfProcess);
        // An engine that has not started is reported and reinitialised. A started engine is
        // activated only when it is idle and can be activated.
        if (!engine->Started()) {
            dialogs::dialogService().message(form(),
                                             "The out-of-process macro engine was not found.\r\n"
                                             "VB Halvornex will try to reinitialize it.",
                                             kAddInTitle, vbrt::msgbox::kExclamation);
            connector->InitOutOfProcessEngine();
        } else if (!engine->Busy() && engine->CanActivate()) {
            engine->Activate();
        }
    });
}

void dobMain::showPopUp(int index, std::optional<QPoint> at) {
    dobMainForm* f = form();
    if (!f) return;
    // Only tool buttons, those past the built-ins, get tool-specific entries; built-ins and the
    // background get the general ones.
    ksToolButton* b = index >= ToolBox::kBuiltInButtons ? button(index) : nullptr;
    if (b) {
        // helpTag_ and editMacroTag_ hold the tool for mnuHelp_Click and mnuEditMacro_Click, which
        // run after the menu closes.
        helpTag_ = b->ToolTipText();
        f->mnuHelp()->setText(vbrt::fromCp1252("Help with " + helpTag_));
        CVBHToolPtr tool = shelf_->ToolByDescription(helpTag_);
        // Only macro tools can be edited; other tools get the disabled general entry.
        if (tool && tool->ToolType == CVBHTool::Macro) {
            editMacroTag_ = tool->FileName;
            f->mnuEditMacro()->setText(vbrt::fromCp1252("Edit: " + helpTag_ + " ..."));
            f->mnuEditMacro()->setEnabled(true);
        } else {
            f->mnuEditMacro()->setText(QStringLiteral("Edit Macro ..."));
            f->mnuEditMacro()->setEnabled(false);
        }
    } else {
        helpTag_.clear();
        f->mnuHelp()->setText(QStringLiteral("Help with VB Halvornex"));
        f->mnuEditMacro()->setText(QStringLiteral("Edit Macro ..."));
        f->mnuEditMacro()->setEnabled(false);
    }
    f->mnuToolPopUp()->popup(at ? *at : toolBoxServices().cursorPos());
}

void dobMain::mnuHelp_Click() {
    if (helpTag_.empty()) {
        // With no tool named, help opens the add-in's topic 3.
        showAddInHelp(form(), 3);
        return;
    }
    auto connector = Connector();
    if (!connector) return;
    // The code pane is activated first; errors there do not stop the tool's help.
    automation::ignoringErrors([&] { connector->ActivateCodePane(); });
    // Help is shown only if a tool with that description is still on the shelf.
    if (CVBHToolPtr tool = shelf_->ToolByDescription(helpTag_)) connector->ShowToolHelp(helpTag_, tool->HelpString);
}

void dobMain::mnuToolSetX_Click(std::size_t index) {
    dobMainForm* f = form();
    if (!f || index >= f->mnuToolSetX().size()) return;
    ToolBoxServices& services = toolBoxServices();
    // A wait cursor is shown while the chosen set is reloaded.
    services.setWaitCursor(true);
    // The entry's data is the file name that fillEntries stored as Qt text, converted back to
    // suite text.
    shelf_->setCurrentToolSet(vbfs::suiteTextFromQt(f->mnuToolSetX()[index]->data().toString()));
    shelf_->ReloadTools();
    // The check mark moves to the chosen entry, and every other entry is cleared.
    for (std::size_t i = 0; i < f->mnuToolSetX().size(); ++i) f->mnuToolSetX()[i]->setChecked(i == index);
    // Saved as the default, which the constructor reads at the next start.
    Settings::DefaultToolset(shelf_->CurrentToolSet());
    services.setWaitCursor(false);
}

void dobMain::mnuRunX_Click(std::size_t index) {
    dobMainForm* f = form();
    if (!f || index >= f->mnuRunX().size()) return;
    const QVariant description = f->mnuRunX()[index]->data();
    // Invalid data marks the placeholder entry, which runs nothing.
    if (description.isValid()) shelf_->RunTool(shelf_->ToolByDescription(vbrt::toCp1252(description.toString())));
}

void dobMain::mnuFindMacro_Click() {
    auto connector = Connector();
    if (!connector) return;
    std::optional<ToolBoxConnector::FoundMacro> found = connector->FindMacro();
    if (!found) return;
    CVBHToolPtr tool;
    // A found tool either switches the shelf to its set and runs from there, or is read from a set
    // loaded only for this run, leaving the current set unchanged.
    if (found->loadToolSet) {
        shelf_->setCurrentToolSet(found->toolSetFile);
        shelf_->ReloadTools();
        tool = shelf_->ToolByDescription(found->toolDescription);
    } else {
        auto set = CVBHTools::create();
        set->Load(found->toolSetFile);
        // A tool gone from its set since the list was made runs nothing.
        automation::ignoringErrors([&] { tool = set->Item(Variant(found->toolDescription)); });
    }
    shelf_->RunTool(tool);
}

void dobMain::mnuEditMacro_Click() {
    auto connector = Connector();
    if (!connector) return;
    // An empty result means the macro file was not found in the macro path; a message is shown and
    // nothing is edited.
    const std::string path = shelf_->ResolveInMacroPath(editMacroTag_);
    if (path.empty()) {
        dialogs::dialogService().message(form(), "Error attempting to edit macro: \r\n" + editMacroTag_ + "\r\n\r\n",
                                         kAddInTitle, vbrt::msgbox::kExclamation);
        return;
    }
    CVBHToolPtr tool = shelf_->ToolByDescription(helpTag_);
    try {
        // The out-of-process editor is used only when the setting and the tool both ask for it. A
        // tool no longer on the shelf is edited in process.
        const bool outOfProcess = Settings::RunOutOfProcess() && tool && tool->RunOutOfProcess();
        connector->Engine(outOfProcess ? MacroEngine::Kind::OutOfProcess : MacroEngine::Kind::InProcess)->Edit(path);
    } catch (const automation::Error& e) {
        // The same message, its last line the error's description.
        dialogs::dialogService().message(
            form(), "Error attempting to edit macro: \r\n" + editMacroTag_ + "\r\n\r\n" + e.description(), kAddInTitle,
            vbrt::msgbox::kExclamation);
    }
}

void dobMain::mnuShowMacroEditor_Click() {
    if (auto connector = Connector()) connector->Engine(MacroEngine::Kind::InProcess)->Show();
}

void dobMain::mnuToolStatus_Click() {
    auto connector = Connector();
    if (!connector) return;
    // A null status window is left alone.
    if (automation::ObjectPtr window = connector->StatusWindow()) window->let("Visible", Variant(true));
}

void dobMain::mnuAbout_Click() {
    auto connector = Connector();
    if (!connector) return;
    // A window that cannot take the focus is still shown.
    automation::ignoringErrors([&] {
        // The About window is created once and shown again on later clicks.
        if (!aboutWindow_) {
            ToolBoxConnector::ToolWindow created =
                connector->CreateToolWindow(ToolBox::kAboutProgId, ToolBox::kAboutCaption, ToolBox::kAboutPositionKey);
            aboutWindow_ = created.window;
            aboutDocument_ = std::dynamic_pointer_cast<dobAbout>(created.document);
            // The About document gets its window, once the created document turns out to be a
            // dobAbout.
            if (aboutDocument_) aboutDocument_->ToolWindow = aboutWindow_;
        }
        // If creation gave no window, nothing is shown.
        if (!aboutWindow_) return;
        aboutWindow_->let("Visible", Variant(true));
        aboutWindow_->call("SetFocus");
    });
}

const automation::ClassInfo& dobMain::classInfo() const {
    using T = dobMain;
    // The class description is built once. It has the Connector property and five methods, each
    // returning an empty Variant.
    static const automation::ClassInfo info =
        automation::ClassBuilder<T>("dobMain")
            .objectProperty(
                "Connector", [](T& o) { return Variant(std::dynamic_pointer_cast<automation::Object>(o.Connector())); },
                [](T& o, const Variant& v) {
                    // A value that is not an object, or not a ToolBoxConnector, leaves the
                    // connector null.
                    o.setConnector(std::dynamic_pointer_cast<ToolBoxConnector>(v.isObject() ? v.toObject() : nullptr));
                })
            .method("doCustomize",
                    [](T& o, automation::Args&) {
                        o.doCustomize();
                        return Variant();
                    })
            .method("doReSize",
                    [](T& o, automation::Args&) {
                        o.doReSize();
                        return Variant();
                    })
            .method("doOptions",
                    [](T& o, automation::Args&) {
                        o.doOptions();
                        return Variant();
                    })
            .method("MacroBeginEvent",
                    [](T& o, automation::Args&) {
                        o.MacroBeginEvent();
                        return Variant();
                    })
            .method("MacroEndEvent",
                    [](T& o, automation::Args&) {
                        o.MacroEndEvent();
                        return Variant();
                    })
            .build();
    return info;
}

void registerToolBoxClasses() {
    // Each creation under this ProgId makes a new dobMain, which takes its connector from the
    // add-in set current before.
    automation::Registry::instance().registerClass("VBHalvornex5.dobMain", [] { return std::make_shared<dobMain>(); });
}
