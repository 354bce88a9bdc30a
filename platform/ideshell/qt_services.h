// The program's own services behind the model's interfaces: the system
// clipboard (each format under a MIME type of its name), and the model's
// message boxes and file questions through the dialog service.
#pragma once

#include <QWidget>

#include "ide/services.h"

namespace ideshell {

class QtClipboard : public ide::Clipboard {
public:
    void setData(const std::string& format, const std::string& bytes) override;
    std::optional<std::string> data(const std::string& format) const override;
};

class IdeDialogPrompter : public ide::Prompter {
public:
    explicit IdeDialogPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    int message(const std::string& text, const std::string& title, int style) override;
    std::string saveFileName(const std::string& title, const std::string& suggestedName) override;
    std::string saveFileName(const ide::SaveQuestion& question) override;
    std::string openFileName(const std::string& title, const std::string& filter) override;
    std::string openFileNameIn(const std::string& title, const std::string& filter, const std::string& folder) override;
    void setParent(QWidget* parent) { parent_ = parent; }

private:
    QWidget* parent_;
};

}  // namespace ideshell
