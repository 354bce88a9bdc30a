// The property template's edit dialog: description, class name and the
// recorded values, each value edited in place in the list's first column.
// OK writes everything into the template; Cancel and the close box change
// nothing. The list is filled by a timer 100 ms after the window appears.
#pragma once

#include <QDialog>
#include <memory>

class CPropertyTemplate;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

class frmEditPropTemplate : public QDialog {
    Q_OBJECT
public:
    explicit frmEditPropTemplate(QWidget* parent = nullptr);
    ~frmEditPropTemplate() override;

    std::shared_ptr<CPropertyTemplate> Template;
    bool OK = false;

    QLabel* lblDescription;
    QLineEdit* txtDescription;
    QLabel* lblClassName;
    QLineEdit* txtClassName;
    QLabel* lblProperties;
    QTreeWidget* lvwProperties;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdDelete;
    QTimer* tmrPopulate;

    void ArrangeControls();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void tmrPopulate_Timer();
    void lvwProperties_ColumnClick(int column);
    void cmdOK_Click();
    void cmdCancel_Click();

    bool loaded_ = false;
    int sortColumn_ = 0;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    struct Rows;
    std::unique_ptr<Rows> rows_;
};
