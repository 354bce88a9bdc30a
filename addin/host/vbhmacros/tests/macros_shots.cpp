// macros_shots FOLDER: pictures of the shell with the add-in connected and
// its macro facility installed (tool box and status window, the About
// window, the in-process macro editor on a sample macro, the editor prompt),
// written into FOLDER for looking at them. Private settings folder; the
// sample macros and tool sets of the repository.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "common/vbhsettings/App.h"
#include "addin/host/vbhconnect/Connect.h"
#include "addin/host/vbhmacros/in_process_macro_facility.h"
#include "common/vbhsettings/Settings.h"
#include "addin/host/vbhconnect/frmEditorPrompt.h"
#include "ideshell/shell.h"
#include "vbprofile/private_profile.h"
#include "vbprofile/settings_store.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Without a folder argument it prints the usage line and returns 2 before any setting, window
    // or add-in is created.
    if (argc < 2) {
        std::fprintf(stderr, "usage: macros_shots FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // The environment variables and App path are set before any setting is saved or loaded, so the
    // saves, the ini write and LoadSettings below use this temporary folder, which QTemporaryDir
    // removes when main returns.
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    QDir().mkpath(QString::fromStdString(root + "/windows"));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root + "/config"));
    qputenv("HALVORNEX_WINDOWS_DIR", QByteArray::fromStdString(root + "/windows"));
    App::setPath(root);
    profile::SaveSetting(ConnectText::kShellApplication, ConnectText::kShellSection, ConnectText::kSplashKey, "100");
    // The add-in's ProgId is listed in Add-Ins32 with "1"; startup below then looks the add-in up
    // by the same ProgId.
    profile::WritePrivateProfileString("Add-Ins32", ConnectText::kProgId, "1", "vbaddin.ini");
    Settings::LoadSettings();
    Settings::MacroPath(KS_SAMPLES_DIR "/macros");
    Settings::ToolsetPath(KS_SAMPLES_DIR "/toolsets");
    Settings::DefaultToolset(KS_SAMPLES_DIR "/toolsets/default.kst");
    registerConnectClasses();
    // The factory is registered before the add-in starts, so its facility is an
    // InProcessMacroFacility; the reference dynamic_cast before the editor picture depends on this
    // and would throw std::bad_cast otherwise.
    setMacroFacilityFactory([] { return std::make_unique<InProcessMacroFacility>(); });

    auto vbe = ide::VBE::create();
    vbe->setPrompter(std::make_shared<ide::RecordingPrompter>());
    ideshell::MainWindow window(vbe);
    window.resize(1200, 960);
    window.show();
    window.openProject(KS_SAMPLES_DIR "/Sample/Sample.vbp");
    vbe->Addins()->startup();
    auto addIn = vbe->Addins()->Item(automation::Variant(std::string(ConnectText::kProgId)));
    auto connect = std::dynamic_pointer_cast<Connect>(addIn->Object());
    // A missing Connect object or tool box ends the run with status 1 before any picture is taken.
    if (!connect || !connect->ToolBoxDocument()) {
        std::fprintf(stderr, "macros_shots: the add-in did not connect\n");
        return 1;
    }
    connect->ToolBoxDocument()->mnuToolStatus_Click();
    connect->StatusDocument()->setMessage("Ready");
    // The prompt and every other local captured by reference stay alive, because exec only returns
    // after the innermost callback calls quit.
    frmEditorPrompt prompt;
    // Each picture is taken in a single-shot timer started by the one before, 500 ms and then 300
    // ms apart, so the event loop draws the window between steps.
    QTimer::singleShot(500, [&] {
        window.grab().save(out + "/shell.png");
        connect->ToolBoxDocument()->mnuAbout_Click();
        QTimer::singleShot(300, [&] {
            window.grab().save(out + "/about.png");
            connect->Engine(MacroEngine::Kind::InProcess)->Edit(KS_SAMPLES_DIR "/macros/CheckSave.ksm");
            auto* editor = dynamic_cast<InProcessMacroFacility&>(*connect->Macros()).MacroEditorForm()->form();
            QTimer::singleShot(300, [&, editor] {
                editor->grab().save(out + "/editor.png");
                prompt.show();
                QTimer::singleShot(300, [&] {
                    prompt.grab().save(out + "/prompt.png");
                    // The add-ins are shut down before quit, while the window and VBE still exist.
                    vbe->Addins()->shutdown();
                    app.quit();
                });
            });
        });
    });
    return QApplication::exec();
}
