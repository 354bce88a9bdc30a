// frmFileButton, "VB Halvornex - Get Button Image From File": makes a tool's
// 16 x 16 button image from a picture file, from an icon inside a program or
// library, or from any rectangle of its preview drawn with the mouse. Every step captures what the dialog shows
// (the program's own widgets, not the screen) and leaves the captured
// bitmap on the clipboard; the final image is handed to the caller in
// memory.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class ProgramIcons;
class QPushButton;

// The preview: the loaded picture stretched over the box, and the rubber
// band drawn while a mouse button is held.
class ButtonPreview : public QWidget {
    Q_OBJECT
public:
    explicit ButtonPreview(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

signals:
    // A click captures the whole box, a drag the rectangle dragged.
    void rectangleChosen(QPoint from, QPoint to);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture_;
    std::optional<QPoint> start_;
    QPoint end_;
};

class frmFileButton : public QDialog {
    Q_OBJECT
public:
    explicit frmFileButton(QWidget* parent = nullptr);
    ~frmFileButton() override;

    bool Accepted() const { return accepted_; }
    // The 16 x 16 image as the button shows it.
    QImage ButtonImage() const { return button_; }

    // The folder shown: the folder list's path. Setting it selects its drive
    // in the drive list; a folder that does not exist changes nothing.
    QString FolderPath() const { return folder_; }
    void setFolderPath(const QString& folder);
    // The folder list's rows: the open folder's path from its drive down,
    // each folder one step further in, then the open folder's own folders.
    // The open folder is the current row.
    static constexpr int kPathRole = Qt::UserRole;
    static constexpr int kDepthRole = Qt::UserRole + 1;
    static constexpr int kOpenRole = Qt::UserRole + 2;

    // Takes the file selected in the file list.
    void GetFilePicture();
    // Captures the rectangle between two corners of a widget of the dialog.
    void ButtonSnapShot(QWidget* source, QPoint corner1, QPoint corner2);
    void okClicked();
    // Shows icon `number` (1-based) of the current program file.
    void ShowIcon(int number);
    void stepIcon(bool next);
    int iconCount() const { return mIconCount_; }
    int iconNumber() const { return mIconNumber_; }

    QListWidget* FileList;
    QListWidget* DirList;
    QComboBox* DriveList;
    QComboBox* cboFilter;
    ButtonPreview* picImage;
    QLabel* picButton;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;
    QWidget* picIcoCtrl;
    QPushButton* cmdIcon[2];
    QLineEdit* txtIcon;

protected:
    void done(int result) override;

private:
    void refreshFiles();
    void showButton(const QImage& image);
    void fillDrives();
    void selectDriveOf(const QString& folder);
    void driveChosen(int index);

    QString folder_;
    std::unique_ptr<ProgramIcons> icons_;
    int mIconCount_ = 0;
    int mIconNumber_ = 0;
    QImage button_;
    bool accepted_ = false;
};
