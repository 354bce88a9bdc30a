// VBHLVTSM: the tool set manager. Its one argument is the tool set to open,
// taken as it stands (the tool box passes the path unquoted).
#include <QApplication>

#include "ToolSetManager/MDI.h"
#include "ToolSetManager/single_instance.h"
#include "dialogs/guarded_application.h"
#include "vbfs/native_path.h"
#include "vbfs/program_folder.h"
#include "vbrt/command_line.h"

namespace {

const char* const kUsage =
    "usage: VBHLVTSM [TOOLSET.kst]\n"
    "Opens the tool set manager with the tool set named, if any (the rest of the\n"
    "line is its path, blanks and all).\n"
    "  --help   this text\n";

}  // namespace

int main(int argc, char** argv) {
    vbfs::programFolder();  // found now, while the program's file is surely there, and kept
    if (vbrt::asksForHelp(argc, argv)) return vbrt::reportUsage(kUsage);
    if (std::string wrong = vbrt::unknownOption(argc, argv); !wrong.empty())
        return vbrt::reportUsage(kUsage, "VBHLVTSM: unknown option " + wrong);
    dialogs::GuardedApplication app(argc, argv);
    QApplication::setApplicationName("VBHLVTSM");
    SingleInstance instance(SingleInstance::defaultServerName());
    SingleInstance::HandOver earlier = instance.handOver();
    if (earlier == SingleInstance::HandOver::Done) return 0;

    MDI window(vbfs::suiteTextOfArguments(argc, argv));
    // Windows without an owner (a tool's help, a report) carry it too.
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    // A program whose window reads otherwise keeps its name; this one then
    // runs without answering later starts.
    if (earlier == SingleInstance::HandOver::NoneRunning) instance.listen(&window);
    return app.exec();
}
