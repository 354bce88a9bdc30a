// frmAddIn, the "Where Used Browser" window: the traced element's name and
// description, the list of its uses (one row per line on which the name
// occurs), and the buttons that trace a new selection and move the code
// window to a use or to the declaration. Modeless; once shown, the IDE's
// main window owns it, so that it stays in front of the IDE as the IDE's
// tool windows do. Its messages go through the IDE's prompter.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "automation/object.h"
#include "ide/model.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace usetrace {

class Connect;
struct DeclarationTarget;
struct TracedElement;

// Why the window is unloading, as the IDE numbers it.
enum UnloadMode { vbFormControlMenu = 0, vbFormCode = 1, vbAppWindows = 2, vbAppTaskManager = 3 };

class frmAddIn : public QWidget {
    Q_OBJECT
public:
    // Columns of the reference list.
    enum Column { colUsedAs, colUse, colProcedure, colComponent, colLineNumber, colLineReferenceCount };

    explicit frmAddIn(QWidget* parent = nullptr);

    // Set by Connect.Show before every showing.
    ide::VBEPtr VBInstance;
    std::weak_ptr<Connect> ConnectObject;
    // The IDE project of the last trace.
    automation::ObjectPtr ActiveProject;
    int LastSortKey = 0;

    const automation::ObjectPtr& DataElement() const { return dataElement_; }
    // Stores the element and lists its uses after what the list holds.
    void setDataElement(const automation::ObjectPtr& element);
    void SetReferenceInfo(const automation::ObjectPtr& element, const automation::ObjectPtr& reference);

    // Shows the window, loading it first (centred, with a fresh trace)
    // when it is not loaded; a quiet load's trace shows no message. A window
    // already open traces the selection now in the IDE.
    void showLoaded(bool quietLoad = false);
    bool isLoaded() const { return loaded_; }
    // Unloads: the controls lose their contents and the next showing loads
    // again. Modes other than the close box and code also drop the window's
    // references.
    void unload(UnloadMode mode);

    // Tracing the selection.
    void DoUseTrace();
    std::string GetSelectedName();
    static std::string StripSubscript(std::string_view text);
    // The name under the caret at the column (1-based) of a code line, with
    // the qualifiers written before it; "" when the caret is in no name.
    static std::string NameAt(std::string_view line, int32_t column);
    bool FindSelection(const std::string& name, const std::string& procedureKey, const std::string& componentName,
                       automation::ObjectPtr& result);

    // Navigation.
    void GoToSelectedReference();
    void ShowReference(const std::string& usedAs, const automation::ObjectPtr& reference);
    void cmdDeclaration_Click();
    void ShowDeclaration(const std::string& name, const std::shared_ptr<ide::Member>& member, int32_t kind);
    void FocusCodePane(const ide::CodePanePtr& pane);

    // The list's column click: sorts by that column as text.
    void lvwReferences_ColumnClick(int column);
    bool sortedDescending() const { return descending_; }

    QTreeWidget* references() const { return lvwReferences_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Form_Load();
    void keepAboveTheIde();
    // Names the first cell of a row by the whole row, for a screen reader.
    void describeRow(QTreeWidgetItem& item) const;
    void ArrangeControls();
    void fitColumns();
    int message(const std::string& text, const std::string& title, int style);
    ide::ProjectPtr activeProject() const;
    // "Go To Declaration": what the traced element says of itself, and the
    // moves to a control in its designer and to a member's declaration.
    TracedElement readTracedElement() const;
    void GoToControl(const std::string& component);
    void GoToMember(const DeclarationTarget& target);
    // The IDE and the main add-in's macro helper; 91 when there is none. The
    // helper is asked for again while it is missing.
    ide::VBEPtr vbe() const;
    automation::ObjectPtr macroHelp() const;
    void sortList();

    automation::ObjectPtr dataElement_;
    bool loaded_ = false;
    bool quiet_ = false;
    bool sorted_ = false;
    bool descending_ = false;
    int sortKey_ = 0;
    QLabel* lblDataElement_ = nullptr;
    QPlainTextEdit* txtDataElementInfo_ = nullptr;
    QPushButton* cmdDeclaration_ = nullptr;
    QPushButton* cmdReference_ = nullptr;
    QPushButton* cmdNew_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    QTreeWidget* lvwReferences_ = nullptr;
};

}  // namespace usetrace
