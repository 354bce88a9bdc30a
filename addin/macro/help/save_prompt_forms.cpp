#include "addin/macro/help/save_prompt_forms.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

namespace macrohelp {

namespace {
// The forms' layout in twips, shown at 15 twips per pixel.
constexpr int kClientWidth = 5475 / vbrt::kTwipsPerPixel;
constexpr int kClientHeight = 1665 / vbrt::kTwipsPerPixel;
constexpr int kButtonWidth = 1000 / vbrt::kTwipsPerPixel;
constexpr int kButtonHeight = 315 / vbrt::kTwipsPerPixel;
constexpr int kMargin = 8;
constexpr int kGap = 5;
}  // namespace

PromptForm::PromptForm(const std::vector<std::pair<const char*, int>>& buttons, QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kClientWidth, kClientHeight);
    label_ = new QLabel(this);
    label_->setObjectName("lblMessage");
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setGeometry(kMargin, kMargin, kClientWidth - 2 * kMargin, 40);
    check_ = new QCheckBox("Do not show this dialog again for this project", this);
    check_->setObjectName("chkDontShowAgain");
    check_->setGeometry(kMargin, 50, kClientWidth - 2 * kMargin, 20);
    const int count = static_cast<int>(buttons.size());
    int x = (kClientWidth - (count * kButtonWidth + (count - 1) * kGap)) / 2;
    const int y = kClientHeight - kButtonHeight - kMargin;
    for (const auto& [caption, index] : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString("cmdChoice_%1").arg(index));
        button->setGeometry(x, y, kButtonWidth, kButtonHeight);
        button->setAutoDefault(false);
        x += kButtonWidth + kGap;
        const int i = index;
        connect(button, &QPushButton::clicked, this, [this, i] { choose(i); });
        choices_.emplace_back(index, button);
    }
}

std::string PromptForm::Message() const { return vbrt::toCp1252(label_->text()); }
void PromptForm::setMessage(const std::string& text) { label_->setText(vbrt::fromCp1252(text)); }

QPushButton* PromptForm::cmdChoice(int index) const {
    for (const auto& [i, button] : choices_)
        if (i == index) return button;
    return nullptr;
}

void PromptForm::choose(int index) {
    dontShowAgain_ = check_->isChecked();
    answer_ = index;
    accept();
}

void PromptForm::showEvent(QShowEvent* event) {
    // Centred on the screen when it loads.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }
    QDialog::showEvent(event);
}

frmYesNoCancel::frmYesNoCancel(QWidget* parent) : PromptForm({{"&Yes", 1}, {"&No", 2}, {"Cancel", 0}}, parent) {}

frmYesNoCancelAll::frmYesNoCancelAll(QWidget* parent)
    : PromptForm({{"&Yes", 1}, {"Y&es All", 2}, {"&No", 3}, {"No &All", 4}, {"Cancel", 0}}, parent) {}

std::string frmDialog::ShowSave() {
    if (!services_.showSave(dialog_)) return {};
    return dialog_.FileName;
}

namespace {

bool withoutScreen() {
    return !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ||
           QGuiApplication::platformName() == QLatin1String("offscreen");
}

class StandardServices : public SavePromptServices {
public:
    explicit StandardServices(std::function<ide::Prompter*()> idePrompter) : idePrompter_(std::move(idePrompter)) {}
    void runModal(PromptForm& form) override {
        if (!withoutScreen()) {
            form.exec();
            return;
        }
        ide::Prompter* prompter = idePrompter_ ? idePrompter_() : nullptr;
        if (!prompter) return;  // unanswered: reads as Cancel
        constexpr int kYesNoCancelQuestion = 3 + 32;
        const int answer = prompter->message(form.Message(), vbrt::toCp1252(form.windowTitle()), kYesNoCancelQuestion);
        // The first button of its kind: "&Yes" is 1 on both forms, "&No" 2 or 3.
        const bool all = form.cmdChoice(4) != nullptr;
        form.setAnswer(answer == 6 ? 1 : answer == 7 ? (all ? 3 : 2) : 0);
        form.setDontShowAgain(false);
    }
    bool showSave(CommonDialog& dialog) override {
        if (withoutScreen()) {
            ide::Prompter* prompter = idePrompter_ ? idePrompter_() : nullptr;
            std::string name = dialog.FileName;
            if (!dialog.DefaultExt.empty()) name += "." + dialog.DefaultExt;
            dialog.FileName = prompter ? prompter->saveFileName(dialog.DialogTitle, name) : std::string();
            return !dialog.FileName.empty();
        }
        QFileDialog box(nullptr, vbrt::fromCp1252(dialog.DialogTitle), QString::fromLocal8Bit(dialog.InitDir.c_str()));
        box.setAcceptMode(QFileDialog::AcceptSave);
        if (!dialog.DefaultExt.empty()) box.setDefaultSuffix(QString::fromLocal8Bit(dialog.DefaultExt.c_str()));
        if (!(dialog.Flags & 2)) box.setOption(QFileDialog::DontConfirmOverwrite);
        if (!dialog.FileName.empty()) box.selectFile(QString::fromLocal8Bit(dialog.FileName.c_str()));
        if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty()) return false;
        dialog.FileName = box.selectedFiles().front().toLocal8Bit().toStdString();
        return true;
    }

private:
    std::function<ide::Prompter*()> idePrompter_;
};

}  // namespace

std::shared_ptr<SavePromptServices> standardSavePromptServices(std::function<ide::Prompter*()> idePrompter) {
    return std::make_shared<StandardServices>(std::move(idePrompter));
}

}  // namespace macrohelp
