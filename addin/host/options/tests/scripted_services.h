// Options services for tests: each modal dialog gets the next script, which
// works it with clicks and keys as a user would; messages, file-dialog
// requests and help calls are recorded.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "addin/host/options/options_services.h"

namespace options::test {

class ScriptedServices : public OptionsServices {
public:
    using Script = std::function<void(QDialog&)>;
    std::deque<Script> scripts;
    std::vector<std::string> dialogTitles;  // the caption of each dialog run
    std::vector<std::string> messages;
    std::vector<FileOpenRequest> fileRequests;
    FileOpenAnswer fileAnswer;
    std::vector<int> helpContexts;
    std::vector<std::string> driveList{"/"};

    void runModal(QDialog& dialog) override {
        dialogTitles.push_back(dialog.windowTitle().toStdString());
        dialog.show();
        QApplication::processEvents();
        ASSERT_FALSE(scripts.empty()) << "a dialog nobody expected: " << dialogTitles.back();
        Script script = std::move(scripts.front());
        scripts.pop_front();
        script(dialog);
        EXPECT_FALSE(dialog.isVisible()) << dialogTitles.back() << " was left open";
    }
    void showMessage(QWidget*, const std::string& text) override { messages.push_back(text); }
    FileOpenAnswer chooseFileToOpen(QWidget*, const FileOpenRequest& request) override {
        fileRequests.push_back(request);
        return fileAnswer;
    }
    void showHelp(QWidget*, int helpContext) override { helpContexts.push_back(helpContext); }
    std::vector<std::string> drives() override { return driveList; }
};

// A check box is clicked on its box, which lies at its left end.
inline void click(QAbstractButton* button) {
    if (qobject_cast<QCheckBox*>(button)) QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    else QTest::mouseClick(button, Qt::LeftButton);
}

// Closes a window with its close box.
inline void closeBox(QWidget& window) {
    window.close();
    QApplication::processEvents();
}

}  // namespace options::test
