// VBHLVTSM: the tool set manager. Its one argument is the tool set to open,
// taken as it stands (the tool box passes the path unquoted).
#include <QApplication>
#include <QStringList>

#include "ToolSetManager/MDI.h"
#include "ToolSetManager/SingleInstance.h"
#include "vbrt/cp1252.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("VBHLVTSM");
    SingleInstance instance(SingleInstance::defaultServerName());
    SingleInstance::HandOver earlier = instance.handOver();
    if (earlier == SingleInstance::HandOver::Done) return 0;

    QStringList args = QApplication::arguments();
    args.removeFirst();
    MDI window(vbrt::toCp1252(args.join(' ')));
    window.show();
    // A program whose window reads otherwise keeps its name; this one then
    // runs without answering later starts.
    if (earlier == SingleInstance::HandOver::NoneRunning) instance.listen(&window);
    return app.exec();
}
