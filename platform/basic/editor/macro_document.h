// One macro document of the editor: the text with its line gutter
// (numbers and breakpoints), the file it came from, the line a run stands
// on and the line of the last error.
#pragma once

#include <QPlainTextEdit>
#include <set>

#include "basic/macro_source.h"

namespace basic {

class MacroDocument : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MacroDocument(QWidget* parent = nullptr);

    QString filePath() const { return path_; }
    void setFilePath(const QString& path) { path_ = path; }
    QString title() const;  // file name, or "Macro1" style for a new document
    void setUntitledNumber(int n) { untitled_ = n; }
    bool isDirty() const { return document()->isModified(); }

    // How the document's file is written: in the encoding it was read in
    // (a new document in Windows-1252), with the line ends it had.
    struct FileForm {
        SourceEncoding encoding = SourceEncoding::Windows1252;
        bool byteOrderMark = false;
        bool crlf = true;
    };
    const FileForm& fileForm() const { return form_; }
    void setFileForm(const FileForm& form) { form_ = form; }

    const std::set<int>& breakpoints() const { return breakpoints_; }
    void toggleBreakpoint(int line);
    // The line a paused or running macro stands on (0: none).
    void setRunningLine(int line);
    int runningLine() const { return runningLine_; }
    // Selects a whole line, as after an error.
    void selectLine(int line);

    void paintGutter(QPaintEvent* event);
    int gutterWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateExtraSelections();

    QWidget* gutter_;
    QString path_;
    FileForm form_;
    int untitled_ = 1;
    std::set<int> breakpoints_;
    int runningLine_ = 0;
};

}  // namespace basic
