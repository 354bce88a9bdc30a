// Tarrow services that answer from a script and record what was asked.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "Tarrow/Report/TarrowServices.h"
#include "print/tests/fake_print_services.h"

namespace tarrow::test {

class FakeTarrowServices : public TarrowServices {
public:
    std::optional<std::string> openAnswer, saveAnswer;
    std::vector<FileDialogRequest> openRequests, saveRequests;
    struct Message {
        std::string text, title;
        MessageStyle style;
    };
    std::vector<Message> messages;
    std::vector<MessageAnswer> answers;  // given in order; Ok when exhausted
    QString clipboard;
    std::vector<std::string> helpShown;
    print::test::FakePrintServices print;

    std::optional<std::string> chooseFileToOpen(QWidget*, const FileDialogRequest& r) override {
        openRequests.push_back(r);
        return openAnswer;
    }
    std::optional<std::string> chooseFileToSave(QWidget*, const FileDialogRequest& r) override {
        saveRequests.push_back(r);
        return saveAnswer;
    }
    MessageAnswer showMessage(QWidget*, const std::string& text, const std::string& title, MessageStyle style) override {
        messages.push_back({text, title, style});
        if (answers.empty()) return MessageAnswer::Ok;
        MessageAnswer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    void setClipboardText(const QString& text) override { clipboard = text; }
    void showHelp(const std::string& file) override { helpShown.push_back(file); }
    print::PrintServices& printing() override { return print; }
};

}  // namespace tarrow::test
