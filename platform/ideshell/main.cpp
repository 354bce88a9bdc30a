// halvornex-ide [PROJECT.vbp]: the IDE shell. Add-ins marked to load at
// start-up in the add-in list are connected once the window stands.
#include <QApplication>
#include <QTimer>

#include "ide/model.h"
#include "ideshell/qt_services.h"
#include "ideshell/shell.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("halvornex-ide");
    auto vbe = ide::VBE::create();
    auto prompter = std::make_shared<ideshell::QtPrompter>();
    vbe->setClipboard(std::make_shared<ideshell::QtClipboard>());
    vbe->setPrompter(prompter);
    ideshell::MainWindow window(vbe);
    prompter->setParent(&window);
    QStringList args = QApplication::arguments();
    if (args.size() > 1) window.openProject(args[1]);
    window.show();
    QTimer::singleShot(0, &window, [vbe] { vbe->Addins()->startup(); });
    return QApplication::exec();
}
