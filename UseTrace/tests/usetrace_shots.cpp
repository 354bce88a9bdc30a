// Pictures of the browser over the shell, for looking at them (run under a
// display server, e.g. xvfb-run): a traced variable with its uses, and the
// list sorted by a column.
//
//   usetrace_shots OUTPUT_FOLDER
#include <QApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

#include "UseTrace/tests/usetrace_fixture.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    usetrace_test::ShellSandbox shell;
    shell.window->resize(1100, 760);
    shell.selectText("mMain", 30, "gCount");
    shell.connectBrowser();
    auto* form = shell.form();
    if (!form) {
        std::fprintf(stderr, "the browser did not open\n");
        return 1;
    }
    form->move(shell.window->geometry().center() - QPoint(form->width() / 2, form->height() / 2 - 120));
    QTest::qWait(300);
    auto save = [&](const char* name) {
        QApplication::processEvents();
        QTest::qWait(200);
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        const QString path = out + "/" + name;
        if (!screen.save(path)) std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        form->grab().save(out + "/window-" + name);
    };
    save("usetrace_gcount.png");
    form->references()->header()->sectionClicked(4);
    save("usetrace_sorted.png");
    shell.selectText("frmMain", 4, "cmdGo");
    QTest::mouseClick(form->findChild<QWidget*>("cmdNew"), Qt::LeftButton);
    save("usetrace_control.png");
    // Wider: the columns widen with the window.
    form->resize(form->width() + 300, form->height());
    save("usetrace_wide.png");
    return 0;
}
