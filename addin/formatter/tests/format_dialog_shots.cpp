// format_dialog_shots FOLDER: opens the settings dialog as a macro's
// ShowFormatDialog does, through the Qt dialog service, and saves pictures of
// the dialog (formatdialog.png), of the message a box out of range gives
// (formatmessage.png) and of the Load file dialog (formatload.png).
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "addin/formatter/dialog/frm_code_format_props.h"

namespace {

bool ok = true;

void grabInto(QWidget* window, const QString& path) {
    const bool saved = window && window->grab().save(path);
    std::printf("%s %s\n", qPrintable(path), saved ? "written" : "NOT written");
    std::fflush(stdout);
    ok &= saved;
}

// Acts on the next modal window other than `under` once it is up. Not at
// once: a button's own processEvents() must not run it before the window it
// waits for has opened.
void whenModal(QWidget* under, std::function<void(QWidget*)> act) {
    QTimer::singleShot(200, [under, act] {
        QWidget* modal = nullptr;
        (void)QTest::qWaitFor([&] { return (modal = QApplication::activeModalWidget()) != nullptr && modal != under; },
                              5000);
        QTest::qWait(300);
        act(modal != under ? modal : nullptr);
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: format_dialog_shots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    ksformatter::setUpFormatter();
    ksformatter::ksCodeLines lines;
    whenModal(nullptr, [&](QWidget* dialog) {
        if (!dialog) return;
        grabInto(dialog, folder.filePath("formatdialog.png"));
        auto* width = dialog->findChild<QLineEdit*>("txtMaxLineWidth");
        whenModal(dialog, [&](QWidget* box) {
            grabInto(box, folder.filePath("formatmessage.png"));
            if (box) QTest::keyClick(box, Qt::Key_Return);
        });
        // Leaving a box with a width out of range: the message.
        width->setText("300");
        width->setFocus();
        QTest::keyClick(width, Qt::Key_Tab);
        width->setText("80");
        whenModal(dialog, [&](QWidget* files) {
            grabInto(files, folder.filePath("formatload.png"));
            if (files) QTest::keyClick(files, Qt::Key_Escape);
        });
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdLoad"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    });
    lines.ShowFormatDialog();
    return ok ? 0 : 1;
}
