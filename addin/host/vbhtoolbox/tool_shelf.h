// ToolShelf: the tool box's tools without its window. It lists the tool
// sets of the tool-set folder, loads the tools of the permanent and the
// current tool set, finds a tool's file (ResolveInMacroPath) and runs a
// tool by its type. The tool box (dobMain) shows it through ToolShelfView,
// its buttons and menus; the Options dialog and Find Macro use it directly.
// What needs the IDE or a macro engine goes through the add-in's
// ToolBoxConnector; messages, programs, help and text files through
// ToolBoxServices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/vbhtoolset/CVBHTools.h"
#include "addin/host/vbhtoolbox/toolbox_connector.h"

class QWidget;

// True for a ProgID: dot-separated parts of letters, digits and
// underscores. Anything else read from a tool set is never used as one.
bool isProgId(const std::string& text);

class ToolShelfView {
public:
    virtual ~ToolShelfView() = default;
    struct Line {
        std::string caption;  // Windows-1252, or a file name (captionIsName)
        std::string tag;      // a tool-set path or a tool's description
        bool captionIsName = false;
    };
    // The tool sets listed, in menu order.
    virtual void ShowToolSets(const std::vector<Line>& sets) = 0;
    // The tools loaded: the tool bar's, in order (separators included), and
    // the run menu's lines.
    virtual void ShowTools(const std::vector<CVBHToolPtr>& toolBar, const std::vector<Line>& runMenu) = 0;
    // A macro tool starts; one run out of process ends with the tool box's
    // MacroEndEvent.
    virtual void MacroBegins(const CVBHTool& tool, bool outOfProcess) = 0;
    // A run in process has ended, or a run has failed: the buttons work again.
    virtual void RunEnded() = 0;
    // The window messages are shown over.
    virtual QWidget* MessageParent() const = 0;
};

class ToolShelf : public std::enable_shared_from_this<ToolShelf> {
public:
    // The view may be null (nothing shows); it tells the shelf when it goes.
    explicit ToolShelf(ToolShelfView* view = nullptr) : view_(view) {}
    void setView(ToolShelfView* view) { view_ = view; }

    std::shared_ptr<ToolBoxConnector> Connector() const { return connector_.lock(); }
    void setConnector(const std::shared_ptr<ToolBoxConnector>& connector) { connector_ = connector; }

    const std::string& CurrentToolSet() const { return currentToolSet_; }
    void setCurrentToolSet(const std::string& path) { currentToolSet_ = path; }
    const CVBHToolsPtr& Tools() const { return tools_; }

    // Lists the tool sets of the tool-set folder that show in the menu,
    // ordered by description without case.
    void LoadToolSetNames();
    // Loads the permanent and the current tool set into Tools, hands the
    // event tools to the add-in and runs the add-in tools among them.
    void LoadTools();
    // LoadTools into a fresh tool list.
    void ReloadTools();
    // The tool of that description, or null.
    CVBHToolPtr ToolByDescription(const std::string& description) const;

    // The file a tool names: the macro folder's file of that name, else for
    // a relative name the tool-set folder's, else the name itself when it is
    // an absolute path; each an existing regular file, names matched without
    // case and never as patterns. "" when there is none.
    std::string ResolveInMacroPath(const std::string& fileName) const;
    // The files ResolveInMacroPath looks at, in its order, with this
    // system's separators (what a "not found" message names).
    std::vector<std::string> LookedForInMacroPath(const std::string& fileName) const;
    // "File not found. Looked for:" and those files, a line each.
    std::string notFoundText(const std::string& fileName) const;

    // Runs a tool by its type: a program, an add-in, a macro (in or out of
    // process), a help file or a text file. A failure is reported.
    void RunTool(const CVBHToolPtr& tool);
    // The status line at the end of a macro tool's run: "<tool> complete",
    // unless the macro left a message of its own there.
    void ReportRunEnd(const std::string& description);

private:
    void runFailed(const CVBHTool& tool, const std::string& description);
    void setStatusMessage(const std::string& text);
    QWidget* parent() const { return view_ ? view_->MessageParent() : nullptr; }

    ToolShelfView* view_;
    std::weak_ptr<ToolBoxConnector> connector_;
    CVBHToolsPtr tools_ = CVBHTools::create();
    std::string currentToolSet_;
};

using ToolShelfPtr = std::shared_ptr<ToolShelf>;
