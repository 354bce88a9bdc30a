// A dialog service for tests: it keeps every question it was asked and
// answers at once from what the test queued, or as nobody at the screen
// would: a message box with its default button, an input box, a file or colour dialog
// cancelled, a modal form rejected. Each modal form is shown and takes the
// next driver, which may fill it in and close it; one still open afterwards
// is rejected. With `strictModal`, a form without a driver or one left open
// fails the test.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/dialog_service.h"
#include "vbrt/basic_error.h"

namespace testsupport {

class RecordingDialogService : public dialogs::DialogService {
public:
    struct Message {
        std::string text, title;
        int style;
        QPointer<QWidget> parent;  // the window the box stands over
    };
    struct Input {
        std::string prompt, title, defaultText;
    };
    struct FileQuestion {
        enum class Kind { Open, Save } kind;
        dialogs::FileRequest request;
    };
    struct Help {
        std::string file;
        int context;
        std::string title;
    };

    int message(QWidget* parent, const std::string& text, const std::string& title, int style) override;
    std::optional<std::string> input(QWidget* parent, const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;
    std::optional<std::string> chooseFileToOpen(QWidget* parent, const dialogs::FileRequest& request) override;
    std::optional<std::string> chooseFileToSave(QWidget* parent, const dialogs::FileRequest& request) override;
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override;
    void showHelp(QWidget* parent, const std::string& helpFile, int context, const std::string& title) override;
    void runModal(QDialog& dialog) override;
    bool formsAnswered() const override { return answersForms; }
    std::vector<std::string> drives() override { return driveList; }

    // Texts of the messages shown, in order.
    std::vector<std::string> messageTexts() const;

    std::vector<Message> messages;
    std::deque<int> answers;  // empty: the box's default button
    std::vector<Input> inputs;
    std::deque<std::optional<std::string>> inputAnswers;  // empty: cancelled
    std::vector<FileQuestion> fileQuestions;
    std::deque<std::optional<std::string>> openAnswers;  // empty: cancelled
    std::deque<std::optional<std::string>> saveAnswers;  // empty: cancelled
    // When set, the next file dialog fails with this error instead of
    // answering.
    std::optional<vbrt::Error> fileDialogFailure;
    std::vector<QColor> colourQuestions;
    std::deque<std::optional<QColor>> colourAnswers;  // empty: cancelled
    std::vector<Help> helpShown;
    std::deque<std::function<void(QDialog&)>> modalDrivers;  // none left: rejected
    std::vector<std::string> modalShown;                     // object names of the forms shown modally
    std::vector<std::string> modalTitles;                    // and their captions
    bool strictModal = false;
    bool answersForms = true;  // false: stands for a run without a screen
    std::vector<std::string> driveList{"/"};

private:
    void failIfAsked();
};

// Installs a recording service for one test and puts the Qt one back after it.
class ScopedDialogService {
public:
    ScopedDialogService();
    ~ScopedDialogService();
    ScopedDialogService(const ScopedDialogService&) = delete;
    ScopedDialogService& operator=(const ScopedDialogService&) = delete;

    RecordingDialogService& operator*() const { return *service_; }
    RecordingDialogService* operator->() const { return service_.get(); }
    std::shared_ptr<RecordingDialogService> shared() const { return service_; }

private:
    std::shared_ptr<RecordingDialogService> service_;
};

}  // namespace testsupport
