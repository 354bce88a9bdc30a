// TarrowReport32: checks the component files named in a ".tqx" list and
// reports their version conflicts. One argument: the list file.
#include <QApplication>

#include "Tarrow/Report/frmTarrow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("TarrowReport32");
    // A path with blanks may arrive unquoted, in several arguments.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    tarrow::frmTarrow window(tarrow::standardTarrowServices(), commandLine);
    window.show();
    return app.exec();
}
