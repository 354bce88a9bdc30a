// The engine's window while a display is available: caption, the phase and
// the item being worked on, a progress bar and Cancel. Cancel (or Escape)
// asks "Are you sure you want to quit?" through the prompter; a Yes is seen
// by the run at its next Pump.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <memory>

#include "parser_engine/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace ksvb5p {

// Asks the user a Yes/No question; tests answer it themselves.
class YesNoPrompter {
public:
    virtual ~YesNoPrompter() = default;
    virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
};

// The message box of the platform, titled with the program's name.
class MessageBoxPrompter : public YesNoPrompter {
public:
    bool AskYesNo(QWidget* parent, const QString& text) override;
};

class ProgressDialog : public QDialog, public ProgressView {
    Q_OBJECT
public:
    explicit ProgressDialog(std::shared_ptr<YesNoPrompter> prompter, QWidget* parent = nullptr);

    void SetPhase(std::string_view text) override;
    void SetItem(std::string_view text) override;
    void SetRange(int maximum) override;
    void SetPosition(int position) override;
    bool Pump() override;

    bool canceled() const { return canceled_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* phaseLabel() const { return phase_; }
    QLabel* itemLabel() const { return item_; }
    QProgressBar* progressBar() const { return bar_; }

public slots:
    void reject() override;

private:
    void pumpNow();

    std::shared_ptr<YesNoPrompter> prompter_;
    QLabel* phase_;
    QLabel* item_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    QElapsedTimer sincePump_;
    bool canceled_ = false;
};

}  // namespace ksvb5p
