// options_shots FOLDER: draws the Options dialog, the directory picker,
// Find Macro on sample tool sets, its Filter and Show Columns dialogs and
// the help window of a tool, and saves each as a PNG in FOLDER. Settings go
// to a private folder.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/vbhsettings/tests/window_shot.h"

#include "common/vbhsettings/App.h"
#include "common/vbhsettings/Settings.h"
#include "addin/host/vbhoptions/tests/fixture_toolsets.h"
#include "addin/host/vbhoptions/frmDirSel.h"
#include "addin/host/vbhoptions/frmFilter.h"
#include "addin/host/vbhoptions/frmFindMacro.h"
#include "addin/host/vbhoptions/frmOption.h"
#include "addin/host/vbhoptions/frmShowColumns.h"
#include "common/vbhtoolhelp/frmToolHelp.h"

int main(int argc, char** argv) {
    // The scratch folder holds the settings, the Windows folder and the program folder. It is
    // removed when main returns; the shots go to FOLDER.
    QTemporaryDir scratch;
    if (!scratch.isValid()) return 1;
    const std::string root = scratch.path().toStdString();
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("HALVORNEX_WINDOWS_DIR", (root + "/windows").c_str(), 1);
    QApplication app(argc, argv);
    // The arguments are checked after the application is built, because QApplication takes Qt's
    // own options out of argc and argv.
    if (argc != 2) {
        std::fprintf(stderr, "usage: options_shots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const std::string program = root + "/Halvornex";
    std::filesystem::create_directories(program + "/macros/Formatting");
    std::filesystem::create_directories(program + "/macros/Project");
    // The sample tool sets go into the program's toolsets folder before settings are loaded from
    // the program path.
    options::test::writeFixtureToolSets(program + "/toolsets");
    App::setPath(program);
    Settings::LoadSettings();
    Settings::PermanentToolSet(program + "/toolsets/macros.kst");
    // Relative paths such as the tools' file names are resolved from the program folder.
    std::filesystem::current_path(program);

    // A failed shot clears ok, but the remaining shots are still taken, and the exit code is 1 at
    // the end.
    bool ok = true;
    options::frmDirSel picker;
    // The Options dialog uses this picker, the same one that is shot on its own next.
    options::frmOption optionsDialog(picker);
    ok &= saveWindowShot(optionsDialog, folder, "options.png");
    optionsDialog.hide();

    picker.Caption("Select Macro Directory");
    picker.InitialPath(program + "/macros");
    ok &= saveWindowShot(picker, folder, "dirsel.png");
    picker.hide();

    options::frmFindMacro findMacro;
    ok &= saveWindowShot(findMacro, folder, "findmacro.png");
    // The row at index 1 is selected before the second shot, so the list's selected look is
    // captured.
    findMacro.lvwTools()->setCurrentItem(findMacro.lvwTools()->topLevelItem(1));
    ok &= saveWindowShot(findMacro, folder, "findmacro_selected.png");

    options::frmFilter filter;
    ok &= saveWindowShot(filter, folder, "filter.png");
    options::frmShowColumns columns;
    columns.ShowToolFileName = columns.ShowToolSetDescription = true;
    ok &= saveWindowShot(columns, folder, "showcolumns.png");

    CVBHTools set;
    set.Load(program + "/toolsets/macros.kst");
    auto* help = new frmToolHelp;
    // The tool is looked up by its description, and its RTF help text is shown in the help window.
    help->ShowHelp(set.Item(automation::Variant("Format Module"))->HelpString, 0, 0, "Format Module");
    ok &= saveWindowShot(*help, folder, "toolhelp.png");
    return ok ? 0 : 1;
}
