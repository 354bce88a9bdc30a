// dobMain: the tool box ("VBHalvornex5.dobMain"), the add-in's main tool
// window. A grid of picture buttons, six built-in ones (Tool Set Manager,
// Show Macro Editor, Tool Status, Options, Activate macro, Stop Macro) then
// one per tool of the permanent and the current tool set; a click runs the
// tool by its type, a right click opens the pop-up menu with the tool sets,
// the tools, help, Find Macro, Edit Macro and the rest. The tools, their
// loading and running are its ToolShelf's, which the buttons and menus
// show. Everything that needs the IDE or a macro editor goes through the
// add-in's ToolBoxConnector; message boxes, programs, help and text files
// through ToolBoxServices.
#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/vbhtoolset/CVBHTools.h"
#include "addin/host/vbhtoolbox/toolbox_connector.h"
#include "addin/host/vbhtoolbox/tool_shelf.h"
#include "addin/host/vbhwindows/dobAbout.h"
#include "addin/host/vbhtoolbox/ksToolButton.h"
#include "addin/host/vbhwindows/tool_window_document.h"

class QAction;
class QMenu;
class dobMain;

// Fixed values of the built-in buttons and the About window.
namespace ToolBox {
inline constexpr int kBuiltInButtons = 6;
inline constexpr int kActivateButton = 4;
inline constexpr int kStopButton = 5;
inline constexpr int kButtonTwips = 420;
inline constexpr int kMarginTwips = 30;
inline constexpr const char* kEmptyCaption = "(Empty)";
inline constexpr const char* kAboutProgId = "VBHalvornex5.dobAbout";
inline constexpr const char* kAboutCaption = "About VB Halvornex";
inline constexpr const char* kAboutPositionKey = "0 1 5 Rover About";
inline constexpr const char* kManagerProgram = "VBHLVTSM";
}  // namespace ToolBox

// The document's form: the buttons, the hover timer, the pop-up menu.
class dobMainForm : public QWidget {
public:
    explicit dobMainForm(dobMain& document);

    ksToolButton* imgTool(int index) const;
    int imgToolCount() const { return static_cast<int>(imgTool_.size()); }
    QTimer* tmrFlatten() const { return tmrFlatten_; }
    // Looks every second whether a tool set the buttons came from changed.
    QTimer* tmrToolSets() const { return tmrToolSets_; }

    QMenu* mnuToolPopUp() const { return mnuToolPopUp_; }
    QAction* mnuHelp() const { return mnuHelp_; }
    QAction* mnuRefreshTools() const { return mnuRefreshTools_; }
    QMenu* mnuTooSetHeader() const { return mnuTooSetHeader_; }
    QMenu* mnuRunHeader() const { return mnuRunHeader_; }
    QAction* mnuFindMacro() const { return mnuFindMacro_; }
    QAction* mnuEditMacro() const { return mnuEditMacro_; }
    QAction* mnuShowMacroEditor() const { return mnuShowMacroEditor_; }
    QAction* mnuCustomize() const { return mnuCustomize_; }
    QAction* mnuOptions() const { return mnuOptions_; }
    QAction* mnuToolStatus() const { return mnuToolStatus_; }
    QAction* mnuAbout() const { return mnuAbout_; }
    // Entries of the tool-set and run sub-menus; entry 0 always exists.
    const std::vector<QAction*>& mnuToolSetX() const { return mnuToolSetX_; }
    const std::vector<QAction*>& mnuRunX() const { return mnuRunX_; }

    // The pictures of buttons 4 and 5.
    QImage imgActivate, imgActivateDis, imgStop, imgStopDis;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class dobMain;
    ksToolButton* loadButton(int index);
    void unloadButtonsFrom(int index);
    using MenuLine = ToolShelfView::Line;
    QAction* menuEntry(QMenu* menu, std::vector<QAction*>& entries, std::size_t index);
    // One entry per line, entry 0 kept as a disabled "(Empty)" when there is
    // none; each entry's data is its line's tag, a file name when
    // `tagsAreNames`.
    void fillEntries(QMenu* menu, std::vector<QAction*>& entries, const std::vector<MenuLine>& lines,
                     bool tagsAreNames);

    dobMain& document_;
    // The dock the form shows in: a click on its title takes the keys.
    QPointer<QWidget> titleHolder_;
    std::vector<ksToolButton*> imgTool_;
    QTimer* tmrFlatten_;
    QTimer* tmrToolSets_;
    QMenu* mnuToolPopUp_;
    QAction* mnuHelp_;
    QAction* mnuRefreshTools_;
    QMenu* mnuTooSetHeader_;
    QMenu* mnuRunHeader_;
    QAction* mnuFindMacro_;
    QAction* mnuEditMacro_;
    QAction* mnuShowMacroEditor_;
    QAction* mnuCustomize_;
    QAction* mnuOptions_;
    QAction* mnuToolStatus_;
    QAction* mnuAbout_;
    std::vector<QAction*> mnuToolSetX_;
    std::vector<QAction*> mnuRunX_;
};

class dobMain : public ToolWindowDocument, public ToolShelfView {
public:
    // Takes the add-in that is starting up (currentAddIn()) as its
    // Connector, lists the tool sets and loads the default tool set.
    dobMain();
    ~dobMain() override;
    const automation::ClassInfo& classInfo() const override;

    std::shared_ptr<ToolBoxConnector> Connector() const { return shelf_->Connector(); }
    void setConnector(const std::shared_ptr<ToolBoxConnector>& connector) { shelf_->setConnector(connector); }
    // The tools this tool box shows: loading, file lookup and running.
    const ToolShelfPtr& Shelf() const { return shelf_; }

    // The public interface.
    void doCustomize();
    void doReSize();
    void doOptions();
    void MacroBeginEvent();
    void MacroEndEvent();

    // ToolShelfView: the buttons and menus show the shelf's tools.
    void ShowToolSets(const std::vector<Line>& sets) override;
    void ShowTools(const std::vector<CVBHToolPtr>& toolBar, const std::vector<Line>& runMenu) override;
    void MacroBegins(const CVBHTool& tool, bool outOfProcess) override;
    void RunEnded() override { restoreButtonsAfterRun(); }
    QWidget* MessageParent() const override;

    // Handlers, as the form's controls raise them.
    void imgTool_Click(int index);
    void imgTool_MouseDown(int index, int button);
    void imgTool_MouseMove(int index);
    // Shift+F10 or the Menu key on a button: its pop-up menu, under it.
    void imgTool_MenuKey(int index);
    void tmrFlatten_Timer();
    // Loads the tools again when the permanent or the current tool set was
    // saved since they were loaded (by the tool set manager, say); a run
    // under way finishes first.
    void tmrToolSets_Timer();
    void Document_MouseDown(int button);
    void Document_MouseMove();
    void Document_Click();
    void mnuHelp_Click();
    void mnuRefreshTools_Click() { shelf_->LoadToolSetNames(); }
    void mnuToolSetX_Click(std::size_t index);
    void mnuRunX_Click(std::size_t index);
    void mnuFindMacro_Click();
    void mnuEditMacro_Click();
    void mnuShowMacroEditor_Click();
    void mnuCustomize_Click() { doCustomize(); }
    void mnuOptions_Click() { doOptions(); }
    void mnuToolStatus_Click();
    void mnuAbout_Click();

    int ButtonCount() const { return buttonCount_; }
    int HoverIndex() const { return hoverIndex_; }
    const automation::ObjectPtr& AboutWindow() const { return aboutWindow_; }
    const std::shared_ptr<dobAbout>& AboutDocument() const { return aboutDocument_; }

    dobMainForm* form() const { return static_cast<dobMainForm*>(documentWidget()); }

private:
    ksToolButton* button(int index) const;
    void setButtonState(int index, int32_t state);
    void restoreButtonsAfterRun();
    // Every button enabled again after a run; the keys, when Stop has them,
    // to the IDE's window in front, else back where they were before it.
    void enableButtonsAfterRun();
    // The pop-up menu at `at` (global), else at the pointer.
    void showPopUp(int index, std::optional<QPoint> at = std::nullopt);
    void showMacroEditor();

    // A tool-set file as it was when its tools were loaded: its path, and
    // its time and size then (none while it was not there).
    struct LoadedFile {
        std::string path;
        std::optional<std::pair<std::filesystem::file_time_type, std::uintmax_t>> stamp;
    };
    static std::optional<std::pair<std::filesystem::file_time_type, std::uintmax_t>> stampOf(const std::string& path);
    bool runUnderWay() const;

    ToolShelfPtr shelf_;
    std::vector<LoadedFile> loadedFrom_;
    int buttonCount_ = 0;
    int hoverIndex_ = 0;
    std::string helpTag_;              // mnuHelp's Tag
    std::string editMacroTag_;         // mnuEditMacro's Tag
    QPointer<QWidget> keysBeforeRun_;  // the tool box's widget with the keys when a run began
    automation::ObjectPtr aboutWindow_;
    std::shared_ptr<dobAbout> aboutDocument_;
};

using dobMainPtr = std::shared_ptr<dobMain>;

// "VBHalvornex5.dobMain" in the class registry.
void registerToolBoxClasses();
