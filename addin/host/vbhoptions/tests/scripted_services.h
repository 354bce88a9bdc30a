// What the Options and Find Macro tests share: the recording dialog
// service's use, and clicks as a user makes them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "testsupport/recording_dialog_service.h"

namespace options::test {

// Each modal dialog gets the next driver of the recording dialog service,
// which works it with clicks and keys as a user would; a dialog nobody
// expected, or one left open, fails the test.
inline void expectEveryDialog(testsupport::RecordingDialogService& dialogs) { dialogs.strictModal = true; }

// The help contexts asked for, in order.
inline std::vector<int> helpContexts(const testsupport::RecordingDialogService& dialogs) {
    std::vector<int> out;
    for (const auto& help : dialogs.helpShown) out.push_back(help.context);
    return out;
}

// A check box is clicked on its box, which lies at its left end.
inline void click(QAbstractButton* button) {
    if (qobject_cast<QCheckBox*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// Closes a window with its close box.
inline void closeBox(QWidget& window) {
    window.close();
    QApplication::processEvents();
}

}  // namespace options::test
