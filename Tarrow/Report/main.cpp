// TarrowReport32: checks the component files named in a ".tqx" list and
// reports their version conflicts. One argument: the list file.
#include <QApplication>

#include "Tarrow/Report/frmTarrow.h"
#include "dialogs/guarded_application.h"
#include "vbfs/native_path.h"
#include "vbfs/program_folder.h"
#include "vbrt/command_line.h"

namespace {

const char* const kUsage =
    "usage: TarrowReport32 [LIST.tqx]\n"
    "Checks the version, date and size of each component file the list names and\n"
    "reports the conflicts; without a list it opens empty (File > Open).\n"
    "  --help   this text\n";

}  // namespace

int main(int argc, char** argv) {
    vbfs::programFolder();  // found now, while the program's file is surely there, and kept
    if (vbrt::asksForHelp(argc, argv)) return vbrt::reportUsage(kUsage);
    if (std::string wrong = vbrt::unknownOption(argc, argv); !wrong.empty())
        return vbrt::reportUsage(kUsage, "TarrowReport32: unknown option " + wrong);
    dialogs::GuardedApplication app(argc, argv);
    QApplication::setApplicationName("TarrowReport32");
    tarrow::frmTarrow window(tarrow::standardTarrowServices(), vbfs::suiteTextOfArguments(argc, argv));
    window.show();
    return app.exec();
}
