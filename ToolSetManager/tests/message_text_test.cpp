// The program's messages, asked through the suite's dialog service, show
// its Windows-1252 texts as written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "dialogs/dialog_service.h"
#include "vbrt/cp1252.h"

namespace {

struct Shown {
    QString title, text;
};

Shown showMessage(const std::string& text, const std::string& title) {
    Shown shown;
    // showMessage's call to the service blocks in a modal loop, so this timer runs inside that
    // loop every 10 ms, copies the title and text of whichever QMessageBox is the active modal
    // widget, and closes it with Yes so the call returns; if no QMessageBox ever becomes active,
    // the returned Shown stays empty.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = {box->windowTitle(), box->text()};
            box->done(QMessageBox::Yes);
        }
    });
    closer.start(10);
    dialogs::qtDialogService()->message(nullptr, text, title, vbrt::msgbox::kQuestion | vbrt::msgbox::kYesNoCancel);
    return shown;
}

TEST(TsmMessages, ShowWindows1252TextAsWritten) {
    std::string everyHighByte;
    // All 128 bytes from 0x80 to 0xFF in one string, so every high byte is checked at once against
    // what vbrt::fromCp1252 makes of it.
    for (int b = 0x80; b <= 0xFF; ++b) everyHighByte.push_back(static_cast<char>(b));
    const struct {
        std::string text;
        QString shown;
    } cases[] = {
        {"Save changes to Caf\xE9.kst", QString::fromUtf8("Save changes to Caf\u00E9.kst")},
        {"\x93quoted\x94 \x96 \x80", QString::fromUtf8("\u201Cquoted\u201D \u2013 \u20AC")},
        {everyHighByte, vbrt::fromCp1252(everyHighByte)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        // The title carries a high byte as well, so the title is checked through the same
        // conversion as the text.
        Shown shown = showMessage(c.text, "VB Halvornex \xA9");
        EXPECT_EQ(shown.text, c.shown);
        EXPECT_EQ(shown.title, QString::fromUtf8("VB Halvornex \u00A9"));
    }
}

}  // namespace
