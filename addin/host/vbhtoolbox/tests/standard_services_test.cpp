#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "automation/tests/raised.h"
#include "automation/registry.h"
#include "dialogs/dialog_service.h"
#include "dialogs/help_window.h"
#include "testsupport/recording_dialog_service.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "vbrt/cp1252.h"
#include "addin/host/vbhtoolbox/tests/toolbox_fixture.h"
#include "testsupport/temp_dir_qt.h"

namespace {

using Services = StandardToolBoxServices;

// The text of the message box the step shows through the Qt dialog
// service, read and closed as it comes up; "" when none comes.
std::string messageOf(const std::function<void()>& step) {
    auto text = std::make_shared<std::string>();
    QTimer::singleShot(0, [text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *text = vbrt::toCp1252(box->text());
            box->accept();
        }
    });
    step();
    QApplication::processEvents();
    return *text;
}

template <class W>
W* topLevel(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return qobject_cast<W*>(w);
    return nullptr;
}

std::string readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

TEST(StandardServices, ProgramsStartFromTheirArgumentVectorWithoutAShell) {
    testsupport::TempDir dir;
    const QString out = testsupport::qtPath(dir, "out.txt");
    Services services;
    // The command line's words reach the program one by one; nothing in them
    // is read by a shell.
    services.start({"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out.toStdString(), "a b", "; rm -rf x", "$HOME"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(out) == "a b|; rm -rf x|$HOME|"; }, 5000)) << readAll(out);
    EXPECT_EQ(raisedNumber([&] { services.start({dir.file("missing")}); }), 53);
    // The words are suite text; the program gets them, and the file it makes
    // is named, in the system's UTF-8.
    const std::string accented = vbrt::toCp1252(testsupport::qtPath(dir)) + "/sortie \xE9t\xE9.txt";
    services.start({"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", accented, "caf\xE9", "\x80\xFF"});
    const QString written = testsupport::qtPath(dir, QString::fromUtf8("sortie été.txt"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(written) == "caf\xC3\xA9|\xE2\x82\xAC\xC3\xBF|"; }, 5000))
        << readAll(written);  // Names and words in other scripts reach the program as the system has them.
    ASSERT_TRUE(QDir(testsupport::qtPath(dir)).mkdir(QString::fromUtf8("專案")));
    const QString chinese = testsupport::qtPath(dir, QString::fromUtf8("專案/вывод.txt"));
    services.start(
        {"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", vbfs::suiteTextFromQt(chinese), "\xD0\xB0\xD1\x80\xD0\xB3"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(chinese) == "\xD0\xB0\xD1\x80\xD0\xB3|"; }, 5000))
        << readAll(chinese);
}

TEST(StandardServices, TheEditorCommandGetsTheFileAsItsLastArgument) {
    testsupport::TempDir dir;
    const QString source = testsupport::qtPath(dir, "source.txt");
    QFile f(source);
    f.open(QIODevice::WriteOnly);
    f.write("copied");
    f.close();
    // An "editor" that copies its first argument over its last: the file's
    // name arrives whole, blanks and semicolon included.
    const std::string file = dir.file("Read me; now.txt");
    qputenv(kEditorVariable, QByteArray("/bin/cp \"") + source.toLocal8Bit() + "\"");
    Services services;
    services.openTextFile(nullptr, file);
    qunsetenv(kEditorVariable);
    EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(QString::fromStdString(file)) == "copied"; }, 5000));
}

// The editor's command line is split by the suite's one rule for command
// lines: quotes group, a doubled quote and a backslash before a quote are a
// quote of the word.
TEST(StandardServices, TheEditorCommandIsSplitAsEveryCommandLine) {
    const struct {
        const char* source;  // the name of the file the "editor" copies
        const char* quoted;  // that name as the command line writes it
    } cases[] = {
        {"caf\xC3\xA9 source.txt", "\"caf\xC3\xA9 source.txt\""},
        {"say \"caf\xC3\xA9\".txt", "\"say \\\"caf\xC3\xA9\\\".txt\""},
        {"say \"it\".txt", "\"say \"\"it\"\".txt\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        testsupport::TempDir dir;
        const std::string folder = QFile::encodeName(testsupport::qtPath(dir)).toStdString();
        std::ofstream(folder + "/" + c.source, std::ios::binary) << "copied";
        const std::string file = folder + "/R\xE9sum\xE9.txt";  // suite text
        ::setenv(kEditorVariable, ("/bin/cp \"" + folder + "\"/" + c.quoted).c_str(), 1);
        Services services;
        services.openTextFile(nullptr, file);
        ::unsetenv(kEditorVariable);
        EXPECT_TRUE(QTest::qWaitFor([&] { return vbfs::readFile(file).value_or("") == "copied"; }, 5000));
    }
}

TEST(StandardServices, WithoutAnEditorTextFilesOpenInATextWindow) {
    testsupport::TempDir dir;
    const std::string file = dir.file("ReadMe.txt");
    QFile f(QString::fromStdString(file));
    f.open(QIODevice::WriteOnly);
    f.write("caf\xE9\r\nline 2");
    f.close();
    qunsetenv(kEditorVariable);
    const QByteArray visual = qgetenv("VISUAL"), editor = qgetenv("EDITOR");
    qunsetenv("VISUAL");
    qunsetenv("EDITOR");
    Services services;
    services.openTextFile(nullptr, file);
    qputenv("VISUAL", visual);
    qputenv("EDITOR", editor);
    auto* window = topLevel<QPlainTextEdit>("TextWindow");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->toPlainText(), QString::fromUtf8("café\nline 2"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ReadMe.txt[*]"));
    // Text files line up in columns, as they were written.
    EXPECT_TRUE(QFontInfo(window->font()).fixedPitch()) << window->font().family().toStdString();
    // The window edits the file: Ctrl+S writes it back in its own encoding
    // and line ends.
    EXPECT_FALSE(window->isReadOnly());
    QApplication::setActiveWindow(window);
    window->setFocus();
    window->moveCursor(QTextCursor::End);
    QTest::keyClicks(window, " x");
    window->insertPlainText(QString::fromUtf8("é"));
    EXPECT_TRUE(window->isWindowModified());
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readAll(QString::fromStdString(file)), "caf\xE9\r\nline 2 x\xE9");
    EXPECT_FALSE(window->isWindowModified());
    window->close();
    EXPECT_EQ(raisedNumber([&] { services.openTextFile(nullptr, file + ".gone"); }), 53);
}

// Which editor a text file opens in, by the environment: the suite's own
// variable names a command as it is; $VISUAL, then $EDITOR name editors,
// those that draw in a terminal run in one; without any, the desktop's
// choice, and only without a desktop the suite's own window.
TEST(StandardServices, TextFilesOpenInTheEditorTheEnvironmentNames) {
    using Kind = TextEditorChoice::Kind;
    const std::string file = "/tmp/Caf\xc3\xa9 notes.txt";
    const struct {
        const char* name;
        std::map<std::string, std::string> variables;
        std::set<std::string> programs;  // found on the path
        bool desktop;
        Kind kind;
        std::vector<std::string> argv;
    } cases[] = {
        {"own variable first",
         {{"HALVORNEX_EDITOR", "gedit -s"}, {"VISUAL", "kate"}},
         {"kate"},
         true,
         Kind::Command,
         {"gedit", "-s", file}},
        {"visual before editor",
         {{"VISUAL", "kate --new"}, {"EDITOR", "nano"}},
         {"kate", "nano", "xterm"},
         true,
         Kind::Command,
         {"kate", "--new", file}},
        {"editor when visual is not there",
         {{"VISUAL", "gone"}, {"EDITOR", "mousepad"}},
         {"mousepad"},
         false,
         Kind::Command,
         {"mousepad", file}},
        {"terminal editor in a terminal",
         {{"EDITOR", "vim"}},
         {"vim", "x-terminal-emulator", "xterm"},
         true,
         Kind::Command,
         {"x-terminal-emulator", "-e", "vim", file}},
        {"the user's terminal",
         {{"VISUAL", "/usr/bin/nano -w"}, {"TERMINAL", "kitty"}},
         {"/usr/bin/nano", "kitty", "xterm"},
         false,
         Kind::Command,
         {"kitty", "-e", "/usr/bin/nano", "-w", file}},
        {"terminal editor without a terminal", {{"EDITOR", "vi"}}, {"vi"}, true, Kind::Desktop, {}},
        {"nothing named: the desktop", {}, {"xterm"}, true, Kind::Desktop, {}},
        {"nothing at all: own window", {{"EDITOR", "vi"}}, {"vi"}, false, Kind::OwnWindow, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextEditorEnvironment environment;
        environment.variable = [&](const char* name) {
            auto found = c.variables.find(name);
            return found == c.variables.end() ? std::string() : found->second;
        };
        environment.onPath = [&](const std::string& program) { return c.programs.count(program) > 0; };
        environment.desktop = c.desktop;
        const TextEditorChoice choice = chooseTextEditor(environment, vbfs::NativePath::fromNative(file));
        EXPECT_EQ(choice.kind, c.kind);
        std::vector<std::string> argv;
        for (const vbfs::NativePath& word : choice.argv) argv.push_back(word.native());
        EXPECT_EQ(argv, c.argv);
    }
}

// A desktop that has no application for text files: its opener starts but
// ends with status 4 ("the action failed"). The file opens in the suite's own
// window all the same; an opener that succeeds leaves the file to the
// desktop's application.
// The text window is titled with its file's name as the system has it, in
// any script, and its save prompt names the file so.
TEST(StandardServices, TheTextWindowIsTitledWithItsFileNameInItsScript) {
    testsupport::TempDir dir;
    const struct {
        const char* name;  // UTF-8
    } files[] = {{"Café.txt"}, {"заметки.txt"}, {"笔记.txt"}};
    const QByteArray visual = qgetenv("VISUAL"), editor = qgetenv("EDITOR");
    qunsetenv(kEditorVariable);
    qunsetenv("VISUAL");
    qunsetenv("EDITOR");
    for (const auto& f : files) {
        QDir().mkpath(testsupport::qtPath(dir, QString::fromUtf8("Проект")));
        const QString path = testsupport::qtPath(dir, QString::fromUtf8("Проект/") + QString::fromUtf8(f.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("text");
        file.close();
        Services services;
        services.openTextFile(nullptr, vbfs::suiteTextFromQt(path));
        auto* window = topLevel<QPlainTextEdit>("TextWindow");
        ASSERT_TRUE(window) << f.name;
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(f.name) + QStringLiteral("[*]"));
        EXPECT_EQ(window->accessibleName(), QString::fromUtf8(f.name));
        window->insertPlainText(QStringLiteral("more "));
        testsupport::ScopedDialogService dialogs;
        dialogs->answers.push_back(vbrt::msgbox::kNo);
        window->close();
        ASSERT_EQ(dialogs->messages.size(), 1u) << f.name;
        EXPECT_EQ(vbfs::qtName(dialogs->messages[0].text),
                  QStringLiteral("Save changes to ") + QString::fromUtf8(f.name) + QStringLiteral("?"));
    }
    qputenv("VISUAL", visual);
    qputenv("EDITOR", editor);
}

TEST(StandardServices, ATextFileTheDesktopCannotOpenOpensInTheTextWindow) {
    testsupport::TempDir dir;
    const QString folder = testsupport::qtPath(dir, QString::fromUtf8("R\u00e9sum\u00e9"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string file = vbrt::toCp1252(folder) + "/Read Me \xE9.txt";  // suite text
    {
        QFile f(folder + QString::fromUtf8("/Read Me \u00e9.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("caf\xE9\r\n");
    }
    const QString given = testsupport::qtPath(dir, "given.txt");
    auto opener = [&](const char* name, int status) {
        const QString path = testsupport::qtPath(dir, name);
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + given.toUtf8() + "'\nexit " + QByteArray::number(status) +
                     "\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path.toStdString();
    };
    TextEditorEnvironment environment;
    environment.variable = [](const char*) { return std::string(); };
    environment.onPath = [](const std::string&) { return true; };
    environment.desktop = true;
    const struct {
        const char* name;
        int status;
        bool ownWindow;
    } cases[] = {{"no application for text", 4, true}, {"the desktop's editor started", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(given);
        environment.desktopOpener = opener(c.name, c.status);
        openTextFileIn(environment, file);
        // The opener had the file's name whole, in the system's encoding.
        EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(given) == vbfs::nativePath(file).native(); }, 5000))
            << readAll(given);
        if (c.ownWindow) {
            EXPECT_TRUE(QTest::qWaitFor([] { return topLevel<QPlainTextEdit>("TextWindow") != nullptr; }, 5000));
        } else {
            QTest::qWait(300);
        }
        auto* window = topLevel<QPlainTextEdit>("TextWindow");
        EXPECT_EQ(window != nullptr, c.ownWindow);
        if (!window) continue;
        EXPECT_EQ(window->toPlainText(), QString::fromUtf8("caf\u00e9\n"));
        window->close();
    }
}

TEST(StandardServices, HelpThisMachineCannotShowIsAnsweredByAMessage) {
    testsupport::TempDir dir;
    const std::string hlp = dir.file("VB5.HLP");
    const std::string html = dir.file("tool.htm");
    QFile(QString::fromStdString(hlp)).open(QIODevice::WriteOnly);
    QFile h(QString::fromStdString(html));
    h.open(QIODevice::WriteOnly);
    h.write("<h1>Tool</h1><p>Help</p>");
    h.close();
    // The tool box's help goes through the Qt dialog service.
    std::shared_ptr<dialogs::DialogService> qt = dialogs::qtDialogService();
    const std::string gone = dir.file("Gone.hlp");
    auto help = [&](const std::string& file) {
        return messageOf([&] { qt->showHelp(nullptr, file, 3, kAddInTitle); });
    };
    EXPECT_EQ(help(hlp), "This system cannot show the help file\r\n" + hlp +
                             "\r\nWindows help files need the Windows help program.");
    EXPECT_EQ(help(""), "There is no help file to show.");
    EXPECT_EQ(help(gone), "The help file was not found:\r\n" + gone);
    qt->showHelp(nullptr, html, 3, kAddInTitle);
    auto* window = topLevel<dialogs::HelpWindow>("HelpWindow");
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->browser()->toPlainText().contains("Help"));
    window->close();
}

TEST(dobMainObject, CreatableByProgIdWithItsMembersInInterfaceOrder) {
    ToolBoxSandbox sandbox;
    registerToolBoxClasses();
    automation::ObjectPtr object = automation::createObject("VBHalvornex5.dobMain");
    EXPECT_EQ(object->classInfo().memberNames(),
              (std::vector<std::string>{"Connector", "doCustomize", "doReSize", "doOptions", "MacroBeginEvent",
                                        "MacroEndEvent"}));
    auto box = std::dynamic_pointer_cast<dobMain>(object);
    ASSERT_TRUE(box);
    // Made while the add-in starts up, it already knows the add-in.
    EXPECT_EQ(box->Connector(), sandbox.host);
    object->call("MacroBeginEvent");
    EXPECT_FALSE(box->form()->imgTool(0)->Enabled());
    EXPECT_TRUE(box->form()->imgTool(5)->Enabled());
    object->setObject("Connector", automation::Variant::nothing());
    EXPECT_FALSE(box->Connector());
    EXPECT_TRUE(object->get("Connector").toObject() == nullptr);
}

}  // namespace
