// host_windows_shots FOLDER: draws the status window (message only, and with
// its progress bar), the message window and the About window as the add-in
// shows them, and saves each as a PNG in FOLDER.
#include <QApplication>
#include <QDir>
#include <QWidget>

#include <cstdio>

#include "common/vbhsettings/tests/window_shot.h"

#include "addin/host/vbhwindows/dobAbout.h"
#include "addin/host/vbhwindows/dobMessage.h"
#include "addin/host/vbhwindows/dobStatus.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: host_windows_shots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    auto status = std::make_shared<dobStatus>();
    status->form()->resize(360, 90);
    status->setMessage("Running Format Module");
    ok &= saveWindowShot(*status->form(), folder, "status.png");
    status->Progress()->setMax(7);
    status->Progress()->setValue(3);
    status->Progress()->setVisible(true);
    ok &= saveWindowShot(*status->form(), folder, "status_progress.png");

    auto message = std::make_shared<dobMessage>();
    ok &= saveWindowShot(*message->form(), folder, "message.png");

    auto about = std::make_shared<dobAbout>();
    ok &= saveWindowShot(*about->form(), folder, "about.png");
    return ok ? 0 : 1;
}
