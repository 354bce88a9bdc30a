// frmToolHelp: the popup that shows a tool's rich-text help, captioned
// "Help For " and the tool's name, in a box with the tooltip colours, above
// a Close button (Escape closes it too); the tool box and the tool set
// manager both use it.
#pragma once

#include <QWidget>
#include <string>

class QPushButton;
class QTextEdit;

class frmToolHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmToolHelp(QWidget* parent = nullptr);
    // Moves the popup to (left, top) in twips, loads the help (rich text)
    // and shows it modeless, with the keys in its text.
    void ShowHelp(const std::string& helpText, long left, long top, const std::string& toolName);
    QTextEdit* helpBox() const { return rtf_; }
    QPushButton* closeButton() const { return cmdClose_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    QTextEdit* rtf_;
    QPushButton* cmdClose_;
};
