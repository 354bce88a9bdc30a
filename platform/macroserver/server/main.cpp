// mervale: the out-of-process macro editor (the program, composed in
// suite/, registers the classes macros may create and calls this). What
// macros print with Debug.Print shows in the output pane under the editor;
// closing the window asks about unsaved macros first. The add-in starts it with
// --pipe-fd=N, the number of its end of a socket pair; the program says it
// is ready on it and then serves the add-in's calls until told to quit or
// until the add-in's end closes. Started without a pipe it is a plain
// macro editor over the files named.
//
// Closing the window while a macro runs asks whether to stop it. Started by
// the add-in, the program lives as long as the add-in wants it: closing its
// window only hides it.
//
// Test options: --handshake-delay=MS waits before saying it is ready;
// --grab=PATH saves a picture of the window each time it is shown;
// --close-when-running=MS closes the window, as its close box does, MS
// after each macro begins.
#include <sys/prctl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <string>

#include "basic/editor/dialog_prompter.h"
#include "basic/editor/macro_document.h"
#include "basic/editor/macro_editor.h"
#include "macroserver/channel.h"
#include "macroserver/created_in_addin.h"
#include "macroserver/server/editor_service.h"
#include "macroserver/server/editor_program.h"
#include "dialogs/dialog_service.h"
#include "dialogs/guarded_application.h"
#include "vbrt/command_line.h"
#include "vbfs/native_path.h"
#include "macroserver/server/editor_window.h"

namespace {

// The window says which editor it is (the IDE has one of its own) and
// which document is in front.
void retitle(basic::MacroEditor& editor) {
    basic::MacroDocument* doc = editor.currentDocument();
    QString title = QStringLiteral("Mervale");
    if (doc)
        title += QStringLiteral(" - [") + doc->title() + (doc->isDirty() ? QStringLiteral("*]") : QStringLiteral("]"));
    editor.window()->setWindowTitle(title);
}

bool option(const std::string& arg, const char* name, std::string& value) {
    std::string prefix = std::string(name) + "=";
    if (arg.rfind(prefix, 0) != 0) return false;
    value = arg.substr(prefix.size());
    return true;
}

}  // namespace

namespace {

const char* const kUsage =
    "usage: mervale [FILE.ksm...]\n"
    "The macro editor: opens each macro file named, in a tab of its own.\n"
    "  --help   this text\n";

}  // namespace

int macroserver::runEditorProgram(int argc, char** argv, const std::function<void()>& setUp) {
    if (vbrt::asksForHelp(argc, argv)) return vbrt::reportUsage(kUsage);
    if (std::string wrong =
            vbrt::unknownOption(argc, argv, {"--pipe-fd", "--handshake-delay", "--grab", "--close-when-running"});
        !wrong.empty())
        return vbrt::reportUsage(kUsage, "mervale: unknown option " + wrong);
    int pipeFd = -1;
    int delayMs = 0;
    int closeAfterMs = -1;
    QString grabPath;
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], value;
        try {
            if (option(arg, "--pipe-fd", value))
                pipeFd = std::stoi(value);
            else if (option(arg, "--handshake-delay", value))
                delayMs = std::stoi(value);
            else if (option(arg, "--close-when-running", value))
                closeAfterMs = std::stoi(value);
            else if (option(arg, "--grab", value))
                grabPath = vbfs::qtName(vbfs::NativePath::fromNative(value));
            else
                files << vbfs::qtName(vbfs::NativePath::fromNative(arg));
        } catch (const std::exception&) {
            std::fprintf(stderr, "mervale: bad option %s\n", arg.c_str());
            return 2;
        }
    }
    if (pipeFd >= 0) {
        // The editor lives no longer than the add-in that started it, and
        // holds nothing of the add-in's but its end of the pipe.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (pipeFd > 3) ::close_range(3, static_cast<unsigned>(pipeFd) - 1, 0);
        ::close_range(static_cast<unsigned>(pipeFd) + 1, ~0u, 0);
    }

    dialogs::GuardedApplication app(argc, argv);
    if (setUp) setUp();
    macroserver::EditorWindow window;
    basic::MacroEditor& editor = window.editor();
    editor.setPrompter(std::make_shared<basic::DialogPrompter>([&editor] { return &editor; }, "Mervale"));
    window.resize(720, 560);
    QObject::connect(&editor, &basic::MacroEditor::Change, [&editor] { retitle(editor); });
    retitle(editor);

    if (pipeFd < 0) {
        for (const QString& f : files) editor.openDocument(f);
        window.show();
        return app.exec();
    }

    QApplication::setQuitOnLastWindowClosed(false);
    if (closeAfterMs >= 0)
        QObject::connect(&editor, &basic::MacroEditor::Begin, &window, [&window, closeAfterMs] {
            QTimer::singleShot(closeAfterMs, &window, [&window] { window.close(); });
        });
    auto channel = macroserver::Channel::open(pipeFd);
    auto service = std::make_shared<macroserver::EditorService>(editor, channel);
    service->setGrabPath(grabPath);
    channel->setRoot(service);
    macroserver::createInAddIn(channel);
    channel->setBrokenHandler([&editor] {
        // The add-in is gone: stop what runs and end.
        editor.setRunning(false);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    });
    QSocketNotifier notifier(pipeFd, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&channel, &notifier] {
        if (!channel->pump()) notifier.setEnabled(false);
    });
    QObject::connect(&editor, &basic::MacroEditor::FileExit, [&editor] { editor.window()->hide(); });

    auto hello = [&channel] {
        try {
            channel->sendHello(static_cast<std::uint32_t>(::getpid()));
        } catch (const std::exception&) {
            QCoreApplication::quit();
        }
    };
    if (delayMs > 0)
        QTimer::singleShot(delayMs, &app, hello);
    else
        hello();
    int rc = app.exec();
    editor.shutdown();
    channel->setRoot(nullptr);
    return rc;
}
