#include "testsupport/recording_dialog_service.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include "vbrt/cp1252.h"

namespace testsupport {

namespace {

template <class T>
T next(std::deque<T>& queue, T otherwise) {
    if (queue.empty()) return otherwise;
    T answer = std::move(queue.front());
    queue.pop_front();
    return answer;
}

}  // namespace

int RecordingDialogService::message(QWidget* parent, const std::string& text, const std::string& title, int style) {
    messages.push_back({text, title, style, parent});
    return next(answers, vbrt::msgbox::defaultAnswerOf(style));
}

std::optional<std::string> RecordingDialogService::input(QWidget*, const std::string& prompt, const std::string& title,
                                                         const std::string& defaultText) {
    inputs.push_back({prompt, title, defaultText});
    return next(inputAnswers, std::optional<std::string>());
}

std::optional<std::string> RecordingDialogService::chooseFileToOpen(QWidget*, const dialogs::FileRequest& request) {
    fileQuestions.push_back({FileQuestion::Kind::Open, request});
    failIfAsked();
    return next(openAnswers, std::optional<std::string>());
}

std::optional<std::string> RecordingDialogService::chooseFileToSave(QWidget*, const dialogs::FileRequest& request) {
    fileQuestions.push_back({FileQuestion::Kind::Save, request});
    failIfAsked();
    return next(saveAnswers, std::optional<std::string>());
}

std::optional<QColor> RecordingDialogService::chooseColour(QWidget*, const QColor& initial) {
    colourQuestions.push_back(initial);
    return next(colourAnswers, std::optional<QColor>());
}

void RecordingDialogService::showHelp(QWidget*, const std::string& helpFile, int context, const std::string& title) {
    helpShown.push_back({helpFile, context, title});
}

void RecordingDialogService::runModal(QDialog& dialog) {
    modalShown.push_back(vbrt::toCp1252(dialog.objectName()));
    modalTitles.push_back(vbrt::toCp1252(dialog.windowTitle()));
    dialog.show();
    QApplication::processEvents();
    std::function<void(QDialog&)> driver = next(modalDrivers, std::function<void(QDialog&)>());
    if (!driver) {
        if (strictModal) ADD_FAILURE() << "a form nobody expected: " << modalTitles.back();
        dialog.reject();
        return;
    }
    driver(dialog);
    if (!dialog.isVisible()) return;
    if (strictModal) ADD_FAILURE() << modalTitles.back() << " was left open";
    dialog.reject();
}

void RecordingDialogService::failIfAsked() {
    if (!fileDialogFailure) return;
    vbrt::Error failure = *fileDialogFailure;
    fileDialogFailure.reset();
    throw failure;
}

std::vector<std::string> RecordingDialogService::messageTexts() const {
    std::vector<std::string> texts;
    for (const Message& m : messages) texts.push_back(m.text);
    return texts;
}

ScopedDialogService::ScopedDialogService() : service_(std::make_shared<RecordingDialogService>()) {
    dialogs::setDialogService(service_);
}

ScopedDialogService::~ScopedDialogService() { dialogs::setDialogService(nullptr); }

}  // namespace testsupport
