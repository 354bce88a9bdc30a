// toolbox_shots FOLDER: the tool box with the sample tool sets, as the add-in
// shows it: the default set with a hovered button, a button with the
// keyboard's focus, the same narrow enough to
// wrap, during a macro run, with its pop-up menu open on a macro tool, and
// the message of a tool whose file is missing, as the Qt dialog service
// shows it.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cstdio>

#include "common/vbhsettings/tests/window_shot.h"
#include "addin/host/vbhtoolbox/tests/toolbox_fixture.h"
#include "dialogs/dialog_service.h"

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

    // The keyboard on a tool's button: its focus frame.
    box->tmrFlatten_Timer();
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f, 2000)) std::fprintf(stderr, "the tool box did not become active\n");
    f->imgTool(8)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (!f->imgTool(8)->hasFocus()) std::fprintf(stderr, "the button has no focus\n");
    ok &= saveShot(f->grab(), folder, "toolbox_focus.png");
    f->imgTool(8)->clearFocus();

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
    f->mnuToolPopUp()->hide();
    f->mnuTooSetHeader()->hide();

    // The sandbox records dialogs; the message is shown by the Qt service.
    dialogs::setDialogService(dialogs::qtDialogService());
    QTimer::singleShot(300, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ok &= saveShot(box->grab(), folder, "toolbox_message.png");
            box->close();
        }
    });
    auto missing = CVBHTool::create();
    missing->Description = "Gone";
    missing->ToolType = CVBHTool::Macro;
    missing->FileName = "Gone.ksm";
    box->Shelf()->RunTool(missing);
    return ok ? 0 : 1;
}
