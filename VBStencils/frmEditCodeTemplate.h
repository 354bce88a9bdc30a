// The code template's edit dialog: its description and code; OK takes them,
// Cancel and the close box leave OK False.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmEditCodeTemplate : public QDialog {
    Q_OBJECT
public:
    explicit frmEditCodeTemplate(QWidget* parent = nullptr);

    std::string Description;
    std::string Code;
    bool OK = false;

    QLabel* lblDescription;
    QLineEdit* txtDescription;
    QLabel* lblCode;
    QPlainTextEdit* txtCode;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    void ArrangeControls();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
    bool loaded_ = false;
};
