/*
 * Provides the tool-box services that reach the real machine: the beep, detached program starts,
 * help, the wait cursor and opening text files. Opening a text file follows chooseTextEditor's
 * verdict. A command taken from the environment is started detached. Otherwise the desktop's
 * opener is started and watched, and the built-in TextWindow opens only if the opener fails. With
 * neither, TextWindow opens the file directly. One process-wide services object lives behind
 * installed(): toolBoxServices() creates the standard one on first use, and setToolBoxServices()
 * puts another in its place.
 */
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <sys/wait.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <thread>

#include "automation/error.h"
#include "common/vbhsettings/App.h"
#include "common/vbhsettings/Utility.h"
#include "dialogs/dialog_service.h"
#include "dialogs/help_window.h"
#include "vbfs/atomic_file.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "vbprocess/launcher.h"
#include "addin/host/vbhtoolbox/toolbox_services.h"
#include "vbrt/command_line.h"
#include "vbrt/cp1252.h"
#include "vbrt/msgbox.h"

namespace {

// A function-local static, so the pointer exists from first use whatever the order of static
// initialisation; it stays empty until toolBoxServices() or setToolBoxServices() fills it.
std::shared_ptr<ToolBoxServices>& installed() {
    static std::shared_ptr<ToolBoxServices> services;
    return services;
}

}  // namespace

void StandardToolBoxServices::beep() { QApplication::beep(); }

void StandardToolBoxServices::start(const std::vector<std::string>& argv) {
    // An empty vector raises before anything starts, with the same error number as a failed
    // launch.
    if (argv.empty()) automation::raise(53, "Launcher");
    // The program's name and its arguments, the suite's text, reach the
    // system in its own encoding.
    std::vector<vbfs::NativePath> system;
    for (const std::string& word : argv) system.push_back(vbfs::nativePath(word));
    // Detached, so the program is not waited for; a failed start raises and names the program as
    // given in argv[0].
    if (!vbprocess::start(system, vbprocess::Mode::Detached))
        automation::raise(53, "Launcher", "File not found: " + argv[0]);
}

namespace {

// Editors that draw in the terminal they run in, by program name.
bool drawsInATerminal(const std::string& program) {
    static const std::set<std::string> names{
        "vi",    "vim",    "vim.basic",       "vim.tiny", "nvim", "view",      "nano", "rnano", "pico", "ed",  "ex",
        "joe",   "jed",    "mcedit",          "micro",    "ne",   "emacs-nox", "mg",   "zile",  "jove", "kak", "hx",
        "helix", "editor", "sensible-editor", "vis",      "le"};
    // Compares only the file-name part, so "/usr/bin/vim" matches "vim". An editor with any other
    // name is taken to open its own window.
    return names.count(vbfs::fileNameOf(program)) > 0;
}

// The suite's own text window: the file's text, editable; Save (Ctrl+S, or
// the right-click menu) writes it back in the file's own line ends.
class TextWindow : public QPlainTextEdit {
public:
    // The desktop's fixed font, unless what it resolves to is not fixed
    // pitch (fontconfig calls some "Mono" faces proportional): then the
    // typewriter face the suite installs.
    static QFont fixedPitchFont() {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // QFontInfo reports the face actually resolved, not the one asked for, so this catches a
        // fixed-font request answered by a proportional face.
        if (!QFontInfo(font).fixedPitch()) {
            font.setFamily(QStringLiteral("Courier New"));
            font.setStyleHint(QFont::TypeWriter);
        }
        return font;
    }

public:
    // With no text (a new file) the window starts empty and crlf_ keeps its default, so a new file
    // is saved with CRLF line ends. A file that was read keeps LF unless it held any CRLF. "[*]"
    // in the title is where Qt shows the modified mark, driven by the modificationChanged
    // connection below.
    TextWindow(std::string path, const std::optional<std::string>& text) : path_(std::move(path)) {
        setObjectName("TextWindow");
        // The window deletes itself when closed; its creators give it no owner and keep no pointer
        // to it.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle((path_.empty() ? QStringLiteral("Untitled") : vbfs::qtName(vbfs::fileNameOf(path_))) +
                       QStringLiteral("[*]"));
        setAccessibleName(windowTitle().remove(QStringLiteral("[*]")));
        resize(640, 480);
        setFont(fixedPitchFont());
        if (text) {
            crlf_ = text->find("\r\n") != std::string::npos;
            setPlainText(vbrt::fromCp1252(*text));
        }
        save_ = new QAction(QStringLiteral("&Save"), this);
        save_->setObjectName("TextWindowSave");
        save_->setShortcut(QKeySequence::Save);
        // Ctrl+S fires only while this window or one of its children has focus, so several open
        // text windows do not share one shortcut.
        save_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(save_);
        connect(save_, &QAction::triggered, this, [this] { save(); });
        connect(document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    }
    QAction* saveAction() const { return save_; }
    // An untitled window first asks where to save; cancelling returns false and leaves the text
    // marked modified.
    bool save() {
        if (path_.empty()) {
            dialogs::FileRequest r;
            r.title = "Save As";
            r.filter = "Text files (*.txt)|*.txt|All Files|*";
            const std::optional<std::string> chosen = dialogs::dialogService().chooseFileToSave(this, r);
            if (!chosen) return false;
            path_ = *chosen;
            setWindowTitle(vbfs::qtName(vbfs::fileNameOf(path_)) + QStringLiteral("[*]"));
        }
        QString text = toPlainText();
        // Example: when the file was read with CRLF, "a\nb" is written as "a\r\nb".
        if (crlf_) text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        vbfs::AtomicFile file(path_);
        // Written through an atomic file, so a failed open, write or commit leaves the old file in
        // place. Any failure reports the error and returns false with the document still modified.
        if (!file.open() || !file.write(vbrt::toCp1252(text)) || !file.commit()) {
            dialogs::dialogService().message(this, "Could not save " + path_ + ":\r\n" + file.error(), kAddInTitle,
                                             vbrt::msgbox::kExclamation);
            return false;
        }
        // Clearing the flag also removes the title's mark, through modificationChanged.
        document()->setModified(false);
        return true;
    }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        std::unique_ptr<QMenu> menu(createStandardContextMenu());
        // Save goes before the first standard item, with a separator after it; on an empty menu
        // value() gives null and both are appended.
        menu->insertAction(menu->actions().value(0), save_);
        menu->insertSeparator(menu->actions().value(1));
        menu->exec(event->globalPos());
    }
    void closeEvent(QCloseEvent* event) override {
        if (document()->isModified()) {
            const int answer = dialogs::dialogService().message(
                this, "Save changes to " + vbfs::suiteTextFromQt(windowTitle().remove(QStringLiteral("[*]"))) + "?",
                kAddInTitle, vbrt::msgbox::kYesNoCancel | vbrt::msgbox::kQuestion);
            // Cancel, or Yes whose save fails or is cancelled, keeps the window open; No closes it
            // and drops the edits.
            if (answer == vbrt::msgbox::kCancel || (answer == vbrt::msgbox::kYes && !save())) {
                event->ignore();
                return;
            }
        }
        QPlainTextEdit::closeEvent(event);
    }

private:
    std::string path_;
    bool crlf_ = true;
    QAction* save_;
};

}  // namespace

TextEditorChoice chooseTextEditor(const TextEditorEnvironment& environment, const vbfs::NativePath& file) {
    for (const char* name : {kEditorVariable, "VISUAL", "EDITOR"}) {
        // Split by the rules of every other command line of the suite.
        std::vector<std::string> words = vbrt::splitCommandLine(environment.variable(name));
        if (words.empty()) continue;
        // The suite's own variable names exactly what to run.
        if (std::string(name) != kEditorVariable) {
            if (!environment.onPath(words.front())) continue;
            if (drawsInATerminal(words.front())) {
                std::string terminal = environment.variable("TERMINAL");
                // TERMINAL is taken as one program name, not split; when it is unusable, the known
                // emulators are tried in order.
                if (terminal.empty() || !environment.onPath(terminal)) terminal.clear();
                for (const char* known : {"x-terminal-emulator", "xterm", "konsole"})
                    if (terminal.empty() && environment.onPath(known)) terminal = known;
                if (terminal.empty()) continue;
                words.insert(words.begin(), {terminal, "-e"});
            }
        }
        std::vector<vbfs::NativePath> argv;
        for (const std::string& word : words) argv.push_back(vbfs::nativePath(word));
        if (!file.empty()) argv.push_back(file);
        return {TextEditorChoice::Kind::Command, argv};
    }
    // The desktop opener is used only for a named file. An untitled file falls through to the
    // empty choice, which openTextFileIn handles with its own text window.
    if (environment.desktop && !file.empty()) return {TextEditorChoice::Kind::Desktop, {}};
    return {};
}

TextEditorEnvironment systemTextEditorEnvironment() {
    TextEditorEnvironment environment;
    // Unset variables read as empty, which chooseTextEditor skips.
    environment.variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? vbfs::suiteTextFromNative(value) : std::string();
    };
    environment.onPath = [](const std::string& program) {
        const QString name = vbfs::qtName(program);
        // A name with a slash is checked as a path; a bare name is searched for on PATH.
        if (name.contains('/')) return QFileInfo(name).isExecutable();
        return !QStandardPaths::findExecutable(name).isEmpty();
    };
    const QString platform = QGuiApplication::platformName();
    // The desktop counts only under a real platform plugin, with an X11 or Wayland display
    // variable set and the opener on PATH.
    environment.desktop = platform != "offscreen" && platform != "minimal" &&
                          (qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) &&
                          environment.onPath(environment.desktopOpener);
    return environment;
}

namespace {

// How long the desktop's opener may take before it counts as having started
// the application (some stay until the application ends).
constexpr int kOpenerVerdictMs = 10000;

// Runs the desktop's opener on the file and watches how it ends: a start
// that fails, or an end other than status 0 (xdg-open's 3 and 4: no
// application, or it could not be started), runs `otherwise`.
void openOnDesktop(const std::string& opener, const vbfs::NativePath& file, std::function<void()> otherwise) {
    // Started in Waited mode, so its pid is kept for waitFor to reap and to read its status.
    const vbprocess::Started started = vbprocess::start({vbfs::nativePath(opener), file}, vbprocess::Mode::Waited);
    if (!started) {
        otherwise();
        return;
    }
    // The timer belongs to qApp, so it outlives this call. It checks every 50 ms and deletes
    // itself once it reaches a verdict.
    auto* watch = new QTimer(qApp);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(watch, &QTimer::timeout, watch, [watch, since, pid = started.pid, otherwise] {
        int status = 0;
        if (vbprocess::waitFor(pid, 0, &status)) {
            watch->deleteLater();
            // A normal exit with status 0 counts as success; a nonzero exit or death by a signal
            // runs the fallback.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) otherwise();
        } else if (since->elapsed() > kOpenerVerdictMs) {
            // Still running: it runs the application. It is reaped when it ends.
            watch->deleteLater();
            // After 10 s the opener counts as running the application. A detached thread then
            // blocks in waitFor until the opener ends, so it does not stay a zombie.
            std::thread([pid] { vbprocess::waitFor(pid, -1); }).detach();
        }
    });
    watch->start(50);
}

}  // namespace

// Example: EDITOR names a program on PATH, so it is started detached with the file. With no editor
// variable but a desktop, the opener runs, and the text window opens only if the opener fails.
// With neither, the text window opens.
void openTextFileIn(const TextEditorEnvironment& environment, const std::string& path) {
    const vbfs::NativePath file = vbfs::nativePath(path);
    const TextEditorChoice choice = chooseTextEditor(environment, file);
    if (choice.kind == TextEditorChoice::Kind::Command) {
        if (!vbprocess::start(choice.argv, vbprocess::Mode::Detached))
            automation::raise(53, "Launcher", "File not found: " + vbfs::suiteText(choice.argv.front()));
        return;
    }
    std::optional<std::string> text;
    if (!path.empty()) {
        // The file is read before the desktop is tried, so a missing file raises now instead of
        // after the opener's verdict, and the fallback has its text ready.
        text = vbfs::readFile(path);
        if (!text) automation::raise(53, "TextWindow", "File not found: " + path);
    }
    if (choice.kind == TextEditorChoice::Kind::Desktop) {
        openOnDesktop(environment.desktopOpener, file, [path, text] { (new TextWindow(path, text))->show(); });
        return;
    }
    (new TextWindow(path, text))->show();
}

// The parent widget is not used; text windows open as top-level windows.
void StandardToolBoxServices::openTextFile(QWidget*, const std::string& path) {
    openTextFileIn(systemTextEditorEnvironment(), path);
}

namespace {
// The help file sits in the program's folder; AddTrailingBackslash ensures a separator before the
// file name.
std::string addInHelpFile() { return Utility::AddTrailingBackslash(App::Path()) + kAddInHelpFile; }
}  // namespace

void showAddInHelp(QWidget* parent, int context) {
    dialogs::dialogService().showHelp(parent, addInHelpFile(), context, kAddInTitle);
}

void giveAddInHelpTopic(QWidget* window, int context) {
    dialogs::setHelpTopic(window, addInHelpFile(), context, kAddInTitle);
}

QPoint StandardToolBoxServices::cursorPos() { return QCursor::pos(); }

void StandardToolBoxServices::setWaitCursor(bool on) {
    // Override cursors stack in Qt, so each call with on needs exactly one call with off.
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

std::shared_ptr<ToolBoxServices> standardToolBoxServices() { return std::make_shared<StandardToolBoxServices>(); }

ToolBoxServices& toolBoxServices() {
    // Creates the standard services on first use, or after an empty pointer was installed.
    if (!installed()) installed() = standardToolBoxServices();
    return *installed();
}

void setToolBoxServices(std::shared_ptr<ToolBoxServices> services) { installed() = std::move(services); }
