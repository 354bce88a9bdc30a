#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include "automation/tests/raised.h"
#include "automation/registry.h"
#include "addin/host/toolbox/tests/toolbox_fixture.h"

namespace {

// The real services with their message boxes recorded.
class Services : public StandardToolBoxServices {
public:
    std::vector<std::string> messages;
    int message(QWidget*, const std::string& text, const std::string&, int) override {
        messages.push_back(text);
        return 1;
    }
};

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
    QTemporaryDir dir;
    const QString out = dir.filePath("out.txt");
    Services services;
    // The command line's words reach the program one by one; nothing in them
    // is read by a shell.
    services.start({"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out.toStdString(), "a b", "; rm -rf x", "$HOME"});
    EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(out) == "a b|; rm -rf x|$HOME|"; }, 5000)) << readAll(out);
    EXPECT_EQ(raisedNumber([&] { services.start({dir.filePath("missing").toStdString()}); }), 53);
}

TEST(StandardServices, TheEditorCommandGetsTheFileAsItsLastArgument) {
    QTemporaryDir dir;
    const QString source = dir.filePath("source.txt");
    QFile f(source);
    f.open(QIODevice::WriteOnly);
    f.write("copied");
    f.close();
    // An "editor" that copies its first argument over its last: the file's
    // name arrives whole, blanks and semicolon included.
    const std::string file = dir.filePath("Read me; now.txt").toStdString();
    qputenv(kEditorVariable, QByteArray("/bin/cp \"") + source.toLocal8Bit() + "\"");
    Services services;
    services.openTextFile(nullptr, file);
    qunsetenv(kEditorVariable);
    EXPECT_TRUE(QTest::qWaitFor([&] { return readAll(QString::fromStdString(file)) == "copied"; }, 5000));
}

TEST(StandardServices, WithoutAnEditorTextFilesOpenInATextWindow) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("ReadMe.txt").toStdString();
    QFile f(QString::fromStdString(file));
    f.open(QIODevice::WriteOnly);
    f.write("caf\xE9\r\nline 2");
    f.close();
    qunsetenv(kEditorVariable);
    Services services;
    services.openTextFile(nullptr, file);
    auto* window = topLevel<QPlainTextEdit>("TextWindow");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->toPlainText(), QString::fromUtf8("café\nline 2"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ReadMe.txt"));
    EXPECT_TRUE(window->isReadOnly());
    // Text files line up in columns, as they were written.
    EXPECT_TRUE(QFontInfo(window->font()).fixedPitch()) << window->font().family().toStdString();
    window->close();
    EXPECT_EQ(raisedNumber([&] { services.openTextFile(nullptr, file + ".gone"); }), 53);
}

TEST(StandardServices, HelpThisMachineCannotShowIsAnsweredByAMessage) {
    QTemporaryDir dir;
    const std::string hlp = dir.filePath("VB5.HLP").toStdString();
    const std::string html = dir.filePath("tool.htm").toStdString();
    QFile(QString::fromStdString(hlp)).open(QIODevice::WriteOnly);
    QFile h(QString::fromStdString(html));
    h.open(QIODevice::WriteOnly);
    h.write("<h1>Tool</h1><p>Help</p>");
    h.close();
    Services services;
    const std::string gone = dir.filePath("Gone.hlp").toStdString();
    services.showHelp(nullptr, hlp, 3);
    services.showHelp(nullptr, "", 3);
    services.showHelp(nullptr, gone, 3);
    ASSERT_EQ(services.messages.size(), 3u);
    EXPECT_EQ(services.messages[0],
              "This system cannot show the help file\r\n" + hlp + "\r\nWindows help files need the Windows help program.");
    EXPECT_EQ(services.messages[1], "There is no help file to show.");
    EXPECT_EQ(services.messages[2], "The help file was not found:\r\n" + gone);
    services.showHelp(nullptr, html, 3);
    auto* window = topLevel<QTextBrowser>("HelpWindow");
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->toPlainText().contains("Help"));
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
