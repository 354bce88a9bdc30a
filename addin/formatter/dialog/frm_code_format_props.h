// frmCodeFormatProps, "Code Formatting Properties": edits the settings of
// one ksCodeLines object on eight tabs, loads and saves ".ksf" files. OK
// writes every control into the object; Cancel, Escape and the close box
// discard what was not yet written. installFormatDialog() makes
// ksCodeLines::ShowFormatDialog open it.
#pragma once

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

#include "addin/formatter/ks_code_lines.h"
#include "dialogs/dialog_service.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace ksformatter {

class frmCodeFormatProps : public QDialog {
    Q_OBJECT
public:
    explicit frmCodeFormatProps(QWidget* parent = nullptr);

    // The bound object; set before the dialog is shown, cleared when it
    // closes in any way.
    ksCodeLines* CodeLines = nullptr;
    // True when the dialog was closed with OK.
    bool OK = false;

    void ShowSettings();
    void ApplySettings();
    int helpContext() const { return helpContext_; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct SwitchPair {
        std::array<QCheckBox*, 2> member{};  // 0 on its own tab, 1 on General
        const char* property;
    };
    struct FlagBox {
        QCheckBox* box;
        const char* property;
    };
    struct NumberBox {
        QLineEdit* edit;
        const SettingRange& range;
        int tab;
    };

    void buildGeneralTab();
    QWidget* newTab(const char* title);
    QCheckBox* addSwitchMember(QWidget* page, int pairIndex, int member);
    QCheckBox* addCheck(QWidget* page, const char* name, const char* caption, const char* property);
    QLineEdit* addNumber(QWidget* page, const char* name, const char* label, const char* property, int characters);
    QLineEdit* addText(QWidget* page, const char* name, const char* label);
    bool CheckRange(const NumberBox& box);
    static bool inRange(const NumberBox& box);
    void returnTo(const NumberBox& box);
    bool everyBoxInRange();
    void chooseAlignment(int option);
    void cmdOK_Click();
    void cmdLoad_Click();
    void cmdSave_Click();
    void cmdHelp_Click();
    void showHelp(int context);
    dialogs::FileRequest settingsFileRequest(const char* title) const;

    QTabWidget* sstFormat_ = nullptr;
    std::vector<SwitchPair> switches_;
    std::vector<FlagBox> flags_;
    std::vector<NumberBox> numbers_;
    std::array<QRadioButton*, 3> optAlignWith_{};
    std::array<QRadioButton*, 2> optAsColumn_{};
    std::array<QRadioButton*, 2> optExceeeds_{};
    QLabel* lblAlignOffset_ = nullptr;
    QLineEdit* txtStartSACWrap_ = nullptr;
    QLineEdit* txtEndSACWrap_ = nullptr;
    int helpContext_ = 0;  // the tab in front's
    bool checking_ = false;
    const NumberBox* refused_ = nullptr;  // the box refused last, until a button has seen it
    QPushButton* cmdCancel_ = nullptr;
    const NumberBox* returnTo_ = nullptr;  // the box the focus goes back to
    bool cursorRestored_ = false;
};

// Makes ksCodeLines::ShowFormatDialog open this dialog modally through the
// dialog service, which also answers its file dialogs, messages and help.
void installFormatDialog();

// What a program that hosts the formatter calls once at start, after making
// its QApplication: the classes become creatable by ProgID and
// ShowFormatDialog opens the dialog.
void setUpFormatter();

}  // namespace ksformatter
