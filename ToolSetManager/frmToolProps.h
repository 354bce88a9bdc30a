// frmToolProps, "VB Halvornex Tool Properties": edits one tool of a set in
// place (its description, file, type, button image, command line, flags,
// IDE-event subscriptions and rich-text help). Every write goes straight
// into the set's tool; the tool-set window follows through the signals.
// Next and Prior ask the window to hand over another tool without closing.
#pragma once

#include <QDialog>
#include <QImage>
#include <array>
#include <string>

#include "common/vbhtoolset/CVBHTool.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class RTFEditor;

class frmToolProps : public QDialog {
    Q_OBJECT
public:
    static constexpr int kEventCount = 26;

    explicit frmToolProps(QWidget* parent = nullptr);

    void setTool(const CVBHToolPtr& tool);
    CVBHToolPtr Tool() const { return tool_; }
    bool Dirty() const { return dirty_; }

    // Takes the file (its name as suite text) as the tool's file: its type
    // from the extension (a program: a file with the execute permission; a
    // tool set never), its location, and a description derived from the
    // file name unless the user named the tool. False, after a message, for
    // an unknown kind.
    bool SetToolFile(const std::string& path);
    void ApplyChanges();
    // The picture the dialog would give the tool.
    QImage toolImage() const;

    // The controls, for the window's layout and for tests.
    QTabWidget* sstAll;
    QTabWidget* sstEvents;
    QLineEdit* txtDescription;
    QLineEdit* txtLocation;
    QLineEdit* txtCommandLine;
    QComboBox* cboToolType;
    QLabel* picToolImage;
    QCheckBox* chkEnabled;
    QCheckBox* chkInToolBar;
    QCheckBox* chkRunOutOfProcess;
    std::array<QCheckBox*, kEventCount> chkEvent{};
    std::array<QPushButton*, 6> cmdSelectAll{};
    std::array<QPushButton*, 6> cmdSelectNone{};
    RTFEditor* rtHelp;
    QPushButton* cmdBrowseTool;
    QPushButton* cmdBrowseImage;
    QPushButton* cmdToolID;
    QPushButton* cmdNext;
    QPushButton* cmdPrior;
    QPushButton* cmdOK;
    QPushButton* cmdApply;
    QPushButton* cmdCancel;

signals:
    void Change();
    void LocationChange(const std::string& oldLocation, const std::string& newLocation);
    void NameChange(const std::string& oldName, const std::string& newName);
    void RequestNextTool();
    void RequestPriorTool();
    void UpdatePicture(const std::string& key, const ToolPicturePtr& picture);

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setDirty();
    void AskToApply();
    void selectType(int toolType);
    int selectedType() const;
    void onTypeClicked();
    void browseTool();
    void browseImage();
    void toolId();
    void tabChanged(int index);
    void setPicture(const QImage& image);
    void setEventRange(int first, int last, bool on);
    void step(bool next);

    CVBHToolPtr tool_;
    ToolPicturePtr picture_;  // what picToolImage shows; the tool's own until changed
    bool dirty_ = false;
    bool filling_ = false;
    bool keysOnTabs_ = false;  // a key on the page tabs is turning the page
};
