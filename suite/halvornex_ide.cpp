// halvornex-ide [PROJECT.vbp]: the IDE shell with the suite's add-in.
// Add-ins marked to load at start-up in the add-in list are connected once
// the window stands.
// halvornex-ide --macro FILE [--args TEXT] [PROJECT.vbp]: runs a macro in
// the connected add-in without showing anything (command_line.h).
//
// What the shell hosts is put together here, and nowhere else: the classes
// macros create (suite.h), the add-in's documents in the shell's docks, and
// the add-in's macro facility with the command-line run.
// A user without an add-in list gets the suite's (addin_list.h).
#include <QApplication>
#include <QTimer>

#include "dialogs/guarded_application.h"
#include "ide/model.h"
#include "ideshell/addin_list.h"
#include "ideshell/command_line.h"
#include "ideshell/qt_services.h"
#include "ideshell/shell.h"
#include "addin/host/vbhmacros/command_line_run.h"
#include "addin/host/vbhmacros/install_facility.h"
#include "addin/host/vbhconnect/shell_faces.h"
#include "suite/classes_module.h"
#include "suite/screen.h"
#include "suite/suite.h"
#include "vbfs/native_path.h"
#include "vbrt/cp1252.h"

int main(int argc, char** argv) {
    suite::keepProgramFolder();
    QStringList args;
    for (int i = 1; i < argc; ++i) args << vbrt::fromCp1252(vbfs::suiteTextFromNative(argv[i]));
    const ideshell::CommandLine command = ideshell::parseCommandLine(args);
    if (command.help || !command.error.empty()) return ideshell::reportUsage(command);
    const bool commandLineRun = command.macroFile.has_value();
    if (commandLineRun) {
        ideshell::keepStandardErrorForErrors();
        ideshell::drawOffscreenWithoutDisplay();
    }
    ideshell::writeAddInListIfMissing();
    dialogs::GuardedApplication app(argc, argv);
    QApplication::setApplicationName("halvornex-ide");
    // A run from the command line has no window and nobody to answer a dialog.
    suite::setUpMacroHost(!commandLineRun && suite::environmentHasScreen());
    showHostDocumentsInShell();
    installMacroFacility();
    ideshell::setMacroRunner(runCommandLineMacro);
    if (commandLineRun) return ideshell::runMacroCommand(command);

    auto vbe = ide::VBE::create();
    auto prompter = std::make_shared<ideshell::IdeDialogPrompter>();
    vbe->setClipboard(std::make_shared<ideshell::QtClipboard>());
    vbe->setPrompter(prompter);
    ideshell::MainWindow window(vbe);
    QApplication::setWindowIcon(window.windowIcon());
    prompter->setParent(&window);
    if (!command.project.empty()) window.openProject(vbfs::qtName(command.project));
    window.show();
    QTimer::singleShot(0, &window, [vbe] { vbe->Addins()->startup(); });
    return QApplication::exec();
}
