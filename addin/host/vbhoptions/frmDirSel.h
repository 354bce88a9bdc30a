// frmDirSel, "Select Directory" (callers give their own caption): picks a
// folder, with a way to create one. The drive list holds the machine's
// mount points; the directory list shows the folders from the root down to
// one folder, then that folder's own folders.
//
// The picker outlives its window: the caller gives the caption, calls
// InitialPath with the folder of its field, runs it modally, and when OK is
// True takes Path. The next run starts from the Path the last one left.
#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "addin/host/vbhoptions/options_messages.h"
#include "vbfs/winpath.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace options {

class frmDirSel : public QDialog {
public:
    explicit frmDirSel(QWidget* parent = nullptr);

    const std::string& Path() const { return path_; }
    void Path(std::string_view path) { path_ = vbfs::withoutTrailingSeparators(path); }
    bool OK() const { return ok_; }
    // Puts path into the name box, selects its drive and opens the directory
    // list at it; each step that fails is passed over.
    void InitialPath(const std::string& path);
    // Gives the window its caption, loading it first when it is not loaded.
    void Caption(const std::string& caption);

    // The folder the directory list shows (absolute, as on this machine).
    const std::string& ListPath() const { return listPath_; }

    QComboBox* drvDestination() const { return drvDestination_; }
    QListWidget* dirDestination() const { return dirDestination_; }
    QLineEdit* txtDestination() const { return txtDestination_; }
    QPushButton* cmdCreateDir() const { return cmdCreateDir_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void fillDrives();
    // Moves the directory list; "" when it moved, else why not.
    std::string openList(const std::string& folder);
    void selectDriveOf(const std::string& folder);
    std::string driveOf(const std::string& folder) const;
    void dirDestination_Open(QListWidgetItem* item);
    void drvDestination_Change(int index);
    void txtDestination_Change(const QString& text);
    void cmdCreateDir_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QComboBox* drvDestination_;
    QListWidget* dirDestination_;
    QLineEdit* txtDestination_;
    QPushButton* cmdCreateDir_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    std::string path_;
    std::string listPath_;
    bool ok_ = false;
    bool loaded_ = false;
};

}  // namespace options
