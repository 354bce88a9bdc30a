// FProgress as a Qt window: the step, the module being read, a bar from 0
// to 100 percent and a Cancel button.
#pragma once

#include <memory>

#include "Parser/Browser/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace ksVBParse {

class ProgressWindow : public FProgress {
public:
    ProgressWindow();
    ~ProgressWindow() override;

    void setTitle(const std::string& title) override;
    void setProcess(const std::string& text) override;
    void setProcessObject(const std::string& text) override;
    void setCancelButton(bool visible) override;
    void show() override;
    void unload() override;

    QWidget* widget() const { return window_.get(); }

protected:
    void pumpMessages() override;
    void showPercent(int percent) override;

private:
    std::unique_ptr<QWidget> window_;
    QLabel* lblProcess_;
    QLabel* lblObject_;
    QProgressBar* bar_;
    QPushButton* cmdCancel_;
};

}  // namespace ksVBParse
