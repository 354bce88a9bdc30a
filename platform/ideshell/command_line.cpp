/*
 * Parses the IDE's command line and runs its windowless macro mode. parseCommandLine fills a
 * CommandLine, and reportUsage prints the help or the error. runMacroCommand builds a hidden IDE,
 * loads the project, starts the add-ins, hands the macro file to the runner, then shuts the
 * add-ins down. setMacroRunner stores the runner and an optional preparation step in
 * function-local statics; without a runner, the run ends with status 2.
 */
#include "ideshell/command_line.h"

#include <cstdio>
#include <cstdlib>

#include "automation/error.h"
#include "dialogs/dialog_service.h"
#include "ide/services.h"
#include "ideshell/qt_services.h"
#include "ideshell/shell.h"
#include "vbrt/command_line.h"
#include "vbrt/cp1252.h"
#include "vbfs/console_text.h"
#include "vbfs/native_path.h"

namespace ideshell {

namespace {

// A function-local static is created on first use, so it does not depend on the order of static
// initialisation.
MacroRunner& macroRunner() {
    static MacroRunner runner;
    return runner;
}

std::function<void()>& beforeConnecting() {
    static std::function<void()> prepare;
    return prepare;
}

void writeError(const std::string& text) { vbfs::writeConsole(stderr, text, true); }

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine c;
    // Example: "a.vbp --macro m.bas --args x" sets project to a.vbp, macroFile to m.bas and
    // macroArgs to x. An unknown "--" option or a second bare argument stops parsing with an
    // error.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            c.help = true;
        } else if (a == QLatin1String("--macro") || a == QLatin1String("--args")) {
            // A --macro or --args with no value after it is an error, not an option that is
            // ignored.
            if (i + 1 >= arguments.size()) {
                c.error = vbrt::toCp1252(a) + " needs a value";
                return c;
            }
            const std::string value = vbrt::toCp1252(arguments[++i]);
            if (a == QLatin1String("--macro"))
                c.macroFile = value;
            else
                c.macroArgs = value;
        } else if (a.startsWith(QLatin1String("--"))) {
            c.error = "unknown option " + vbrt::toCp1252(a);
            return c;
        } else if (c.project.empty()) {
            c.project = vbrt::toCp1252(a);
        } else {
            c.error = "more than one project: " + vbrt::toCp1252(a);
            return c;
        }
    }
    // Checked after the loop, so --args may come before --macro. An empty --args text cannot trip
    // this check.
    if (!c.macroArgs.empty() && !c.macroFile) c.error = "--args needs --macro";
    return c;
}

int reportUsage(const CommandLine& command) {
    return vbrt::reportUsage(
        "usage: halvornex-ide [PROJECT.vbp]\n"
        "       halvornex-ide --macro FILE [--args TEXT] [PROJECT.vbp]\n"
        "  --macro FILE  run the macro file in the connected add-in without a window, then exit:\n"
        "                0 after the run, 1 after an uncaught macro error, 2 when the project\n"
        "                or the macro cannot be loaded\n"
        "  --args TEXT   the macro's command arguments\n"
        "  --help        this text",
        command.error.empty() ? std::string() : "halvornex-ide: " + command.error);
}

void drawOffscreenWithoutDisplay() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    // A platform the user set explicitly wins; an empty value counts as unset.
    if (chosen && *chosen) return;
    auto named = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value && *value;
    };
    // A list: the toolkit takes the first platform that starts.
    const char* platforms = named("DISPLAY")           ? "xcb;offscreen"
                            : named("WAYLAND_DISPLAY") ? "wayland;offscreen"
                                                       : "offscreen";
    setenv("QT_QPA_PLATFORM", platforms, 1);
}

void keepStandardErrorForErrors() {
    // Replaces Qt's message handler. Only critical and fatal messages reach standard error; debug,
    // info and warning messages are dropped.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) writeError(vbfs::suiteTextFromQt(text));
    });
}

void setMacroRunner(MacroRunner runner, std::function<void()> prepare) {
    macroRunner() = std::move(runner);
    beforeConnecting() = std::move(prepare);
}

int runMacroCommand(const CommandLine& command) {
    // Help and parse errors end the run here, before any IDE is built.
    if (command.help || !command.error.empty()) return reportUsage(command);
    if (!macroRunner()) {
        writeError("halvornex-ide: no macro engine is linked into this program");
        return 2;
    }
    keepStandardErrorForErrors();
    auto vbe = ide::VBE::create();
    // Message boxes go to standard error with their default answers, file
    // dialogs are cancelled.
    dialogs::setDialogService(dialogs::consoleDialogService());
    vbe->setPrompter(std::make_shared<IdeDialogPrompter>());
    // Nothing is shown: add-ins that greet the user on screen (a splash) see the main window hidden.
    vbe->MainWindow()->setVisible(false);
    // The user's own clipboard stays untouched by a run nobody watches.
    vbe->setClipboard(std::make_shared<ide::MemoryClipboard>());
    // The window is never shown, but it gives the add-ins' tool windows their forms.
    MainWindow window(vbe);
    // Problems that still let the project open are reported and the run continues. An
    // automation::Error stops the run with status 2.
    if (!command.project.empty()) {
        try {
            auto project = vbe->VBProjects()->AddFromFile(command.project);
            for (const auto& problem : project->loadProblems()) writeError(command.project + ": " + problem);
        } catch (const automation::Error& e) {
            writeError(command.project + ": " + e.description());
            return 2;
        }
    }
    // The preparation step runs after the project loads and before the add-ins start up.
    if (beforeConnecting()) beforeConnecting()();
    vbe->Addins()->startup();
    int status = 2;
    try {
        // The runner's return value becomes the exit status. A std::exception it throws is
        // reported and gives status 1; other exception types are not caught here.
        status = macroRunner()(vbe, *command.macroFile, command.macroArgs);
    } catch (const std::exception& e) {
        writeError(*command.macroFile + ": " + e.what());
        status = 1;
    }
    // Pushes out the macro's buffered standard output before the add-ins shut down.
    std::fflush(stdout);
    vbe->Addins()->shutdown();
    return status;
}

}  // namespace ideshell
