// The version report utility's main window: the list file from the command
// line or the open dialog, verification runs started from a timer, the
// conflicts in a sorted list with the selected one's details beside it, and
// the report saved as text, copied, or printed (on a printer or as PDF).
#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

#include "Tarrow/Report/run_tables.h"
#include "Tarrow/Report/tarrow_services.h"
#include "Tarrow/Report/VersionStamp.h"

class QAction;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QStatusBar;
class QTimer;

namespace tarrow {

class frmTarrow : public QMainWindow {
    Q_OBJECT
public:
    // commandLine: the program's argument text; a list path, optionally in
    // double quotes.
    frmTarrow(std::shared_ptr<TarrowServices> services, const std::string& commandLine, QWidget* parent = nullptr);

    // One complete run of the list at path and the refresh of the list.
    void RunReport(const std::string& path);
    void StartVerify();
    bool ShowAllFiles() const;
    std::string BuildReportText() const;

    // The title of reports: the list's path, or before any list the
    // program's folder and executable name.
    std::string ReportTitle() const;
    // Folders searched for components after the list's own.
    void setSearchFolders(std::vector<std::string> folders) { verCheck_.setSearchFolders(std::move(folders)); }

    const std::string& ListPath() const { return listPath_; }
    const RunTables& Tables() const { return tables_; }
    QListWidget* lstConflict() const { return lstConflict_; }
    QPlainTextEdit* txtConflict() const { return txtConflict_; }
    QTimer* tmrVerify() const { return tmrVerify_; }
    QString StatusText() const;
    QAction* menuAction(const QString& objectName) const;

    void mnuOpen_Click();
    void mnuRefresh_Click();
    void mnuWrite_Click();
    void mnuPrint_Click();
    void mnuCopy_Click();
    void mnuContents_Click();
    void mnuAbout_Click();
    void mnuShowFiles_Click(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void placeControls();
    void setDetailTabStops();
    void setStatus(const QString& text);
    void lstConflict_Click();
    void tmrVerify_Timer();
    // The width the window opens with when no size is stored.
    int openingWidth() const;

    std::shared_ptr<TarrowServices> services_;
    std::string listPath_;
    RunTables tables_;
    VersionStamp verCheck_;
    QLabel* lblConflictList_;
    QListWidget* lstConflict_;
    QLabel* lblConflictText_;
    QPlainTextEdit* txtConflict_;
    QLabel* statusPanel_;
    QTimer* tmrVerify_;
    QAction* mnuShowFiles_[2] = {};
};

// The list path in a command line: blanks trimmed, then one leading and one
// trailing double quote removed.
std::string ListPathFromCommandLine(const std::string& commandLine);

}  // namespace tarrow
