// connect_shots OUT.png: the IDE shell with the add-in connected from its
// add-in list (private settings folder, sample tool sets), grabbed once the
// windows stand.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "common/vbhsettings/App.h"
#include "addin/host/vbhconnect/Connect.h"
#include "common/vbhsettings/Settings.h"
#include "ideshell/shell.h"
#include "vbprofile/private_profile.h"
#include "vbprofile/settings_store.h"
#include "common/vbhtoolset/samples/sample_toolsets.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The output path is the only argument; without it the program prints its usage and exits with
    // 2 before any window is made.
    if (argc < 2) {
        std::fprintf(stderr, "usage: connect_shots OUT.png\n");
        return 2;
    }
    // Everything the add-in reads or writes goes under this temporary directory, which is removed
    // when main returns, so each run starts from the same sample tool sets and settings.
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    QDir().mkpath(QString::fromStdString(root + "/windows"));
    QDir().mkpath(QString::fromStdString(root + "/toolsets"));
    // The config and windows variables point into the temporary directory, so no user settings are
    // read or changed.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root + "/config"));
    qputenv("HALVORNEX_WINDOWS_DIR", QByteArray::fromStdString(root + "/windows"));
    App::setPath(root);
    writeSampleToolSets(root + "/toolsets", nullptr);
    // The splash key is in milliseconds, so 100 keeps the splash wait short. The Add-Ins32 entry
    // of 1 lists the add-in for loading at start-up, which is what lets startup() connect it.
    profile::SaveSetting(ConnectText::kShellApplication, ConnectText::kShellSection, ConnectText::kSplashKey, "100");
    profile::WritePrivateProfileString("Add-Ins32", ConnectText::kProgId, "1", "vbaddin.ini");
    registerConnectClasses();

    auto vbe = ide::VBE::create();
    vbe->setPrompter(std::make_shared<ide::RecordingPrompter>());
    ideshell::MainWindow window(vbe);
    window.resize(1000, 700);
    // The window is shown before start-up because an IDE whose main window is hidden gets no
    // splash.
    window.show();
    vbe->Addins()->startup();
    // The status window as the tool box's "Tool Status" entry shows it.
    auto addIn = vbe->Addins()->Item(automation::Variant(std::string(ConnectText::kProgId)));
    // The cast gives null when the entry has no Connect object, for example after a failed
    // connection; the status steps are then skipped and the grab still happens.
    if (auto connect = std::dynamic_pointer_cast<Connect>(addIn->Object())) {
        if (connect->ToolBoxDocument()) connect->ToolBoxDocument()->mnuToolStatus_Click();
        if (connect->StatusDocument()) connect->StatusDocument()->setMessage("Ready");
    }
    // The 500 ms delay lets the event loop lay out and paint the docks before the grab. exec
    // returns once quit runs.
    QTimer::singleShot(500, [&] {
        window.grab().save(QString::fromLocal8Bit(argv[1]));
        app.quit();
    });
    return QApplication::exec();
}
