// RTFEditor: a small word processor for the rich-text help of a tool and the
// long description of a tool set: a rich-text box under a formatting tool
// bar (bold, italic, underline, colour, print; each with its key) and two
// combo boxes for the font name and size, which follow the formatting of the
// selection. Tab moves on from the text; Ctrl+Tab types a tab.
//
// Text set through setTextRTF never raises Change; typing raises it once,
// 100 ms after the last of a burst of edits. A text the user did not edit
// is given back exactly as it was set, so help texts that nobody touched
// are stored unchanged.
#pragma once

#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

class QAction;
class QComboBox;
class QToolBar;

class RTFTextBox : public QTextEdit {
    Q_OBJECT
public:
    using QTextEdit::QTextEdit;

protected:
    // Pictures pasted from the clipboard become pictures of the text.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

class RTFEditor : public QWidget {
    Q_OBJECT
public:
    explicit RTFEditor(QWidget* parent = nullptr);

    std::string TextRTF() const;
    void setTextRTF(const std::string& rtf);
    // Inserts plain text (the suite's Windows-1252 bytes) at the caret,
    // replacing the selection; SelText gives the selection the same way.
    void setSelText(const std::string& text);
    std::string SelText() const;
    // Twips; 0 makes the margin follow the width of the box.
    double RightMargin() const;
    void setRightMargin(double twips);

    // Pastes the clipboard at the caret (text or a picture).
    void paste();

    QTextEdit* textBox() const { return rtControl_; }
    QComboBox* fontsCombo() const { return cboFonts_; }
    QComboBox* fontSizeCombo() const { return cboFontSize_; }
    QAction* toolButton(const QString& key) const;
    // Whether the bold button shows a mixed selection.
    bool boldMixed() const { return boldMixed_; }

    // A tool-bar button's click, by key ("bold", "italic", "underline",
    // "color", "print").
    void toolbarClick(const QString& key);
    void UpdateToolbar();

signals:
    void Change();
    void SelChange();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextChanged();
    void onSelectionChanged();
    void onSelChangeTimer();
    void ArrangeControls();
    void applyMargin();
    enum class Tri { False, True, Mixed };
    Tri selectionState(const std::function<bool(const QTextCharFormat&)>& test) const;
    void mergeFormat(const QTextCharFormat& format);

    QToolBar* tbControl_;
    QComboBox* cboFonts_;
    QComboBox* cboFontSize_;
    RTFTextBox* rtControl_;
    QTimer tmrResize_;
    QTimer tmrSelchange_;
    bool mUpdating_ = false;
    bool mChanged_ = false;
    bool mAutoMargin_ = false;
    bool boldMixed_ = false;
    double rightMarginTwips_ = 0;
    std::string loaded_;  // the text as set, until the user edits it
};
