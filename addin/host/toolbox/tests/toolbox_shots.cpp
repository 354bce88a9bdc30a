// toolbox_shots FOLDER: the tool box with the sample tool sets, as the add-in
// shows it: the default set with a hovered button, the same narrow enough to
// wrap, during a macro run, and with its pop-up menu open on a macro tool.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

#include <cstdio>

#include "common/settings/tests/window_shot.h"
#include "addin/host/toolbox/tests/toolbox_fixture.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: toolbox_shots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(240, 80);
    dobMainForm* f = box->form();
    QApplication::processEvents();
    box->imgTool_MouseMove(8);
    ok &= saveShot(f->grab(), folder, "toolbox.png");

    f->resize(100, 140);
    QApplication::processEvents();
    ok &= saveShot(f->grab(), folder, "toolbox_narrow.png");

    f->resize(240, 80);
    box->MacroBeginEvent();
    f->imgTool(4)->setPicture(f->imgActivate);
    f->imgTool(4)->setEnabled(true);
    QApplication::processEvents();
    ok &= saveShot(f->grab(), folder, "toolbox_running.png");
    box->MacroEndEvent();

    f->move(40, 40);
    sandbox.services->cursor = f->mapToGlobal(QPoint(100, 20));
    box->imgTool_MouseDown(8, 2);
    f->mnuToolPopUp()->setActiveAction(f->mnuToolPopUp()->actions().at(3));
    f->mnuTooSetHeader()->popup(f->mnuToolPopUp()->geometry().topRight());
    QTest::qWait(200);
    ok &= saveShot(f->mnuToolPopUp()->grab(), folder, "toolbox_popup.png");
    ok &= saveShot(f->mnuTooSetHeader()->grab(), folder, "toolbox_toolsets.png");
    return ok ? 0 : 1;
}
