// The out-of-process editor as a real second process: the tests create
// "Mervale.Application", which starts the built mervale program.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <filesystem>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTest>

#include "automation/collection.h"
#include "automation/error.h"
#include "automation/registry.h"
#include "automation/enumerations.h"
#include "macroserver/channel.h"
#include "macroserver/mervale.h"
#include "testsupport/temp_dir_qt.h"

namespace {

using automation::Args;
using automation::Variant;
using macroserver::MervaleApplication;

// Bound in milliseconds used for the child's start, for each call across the pipe, and for every
// wait in these tests.
const int kWait = 15000;

// Builds one QCoreApplication on first use and returns that same instance afterwards, so each
// test's SetUp can call it without making a second one. argc and argv are static because Qt
// requires them to stay valid for the application's whole lifetime.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "macroserver_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

// "Status.": the status window's stand-in.
class StatusObject : public automation::Object {
public:
    // The class info is built once into a function-local static, so every StatusObject shares one
    // member table. "Message" can be read and written; "Go" has no setter, so macros can only read
    // it.
    const automation::ClassInfo& classInfo() const override {
        static const automation::ClassInfo info =
            automation::ClassBuilder<StatusObject>("dobStatus")
                .property(
                    "Message", [](StatusObject& s) { return Variant(s.message); },
                    [](StatusObject& s, const Variant& v) { s.message = v.toString(); })
                .property("Go", [](StatusObject& s) { return Variant(s.go); })
                .build();
        return info;
    }
    std::string message;
    // The test sets this to release a macro that polls Status.Go in a DoEvents loop. It starts
    // false, so such a macro keeps waiting until the test sets it.
    bool go = false;
};

// "=": the macro helper's stand-in. CountOf calls back into the object the
// macro passes, while the macro waits for its answer.
class HelperObject : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override {
        static const automation::ClassInfo info =
            automation::ClassBuilder<HelperObject>("ksMacroHelp")
                .method("Add", [](HelperObject&, Args& a) { return Variant(a.get(0).toLong() + a.get(1).toLong()); })
                .method("Twice",
                        [](HelperObject&, Args& a) {
                            // Writes back through a reference argument, so the caller's variable
                            // changes: in the callback test x goes from 21 to 42.
                            a.ref(0) = Variant(a.get(0).toLong() * 2);
                            return Variant();
                        })
                .method("CountOf",
                        [](HelperObject&, Args& a) {
                            // Reading a property passes no arguments, so an empty list is handed
                            // to invoke.
                            Args none;
                            // Reads Count from whatever object the macro passed as argument 0.
                            // With the two items the callback test adds, the result is 2.
                            return automation::invoke(a.get(0), "Count", automation::CallKind::Get, none);
                        })
                .method("List", [](HelperObject& h, Args&) { return Variant(automation::ObjectPtr(h.list)); })
                .build();
        return info;
    }
    // A collection that lives in the add-in's process.
    std::shared_ptr<automation::Collection> list = automation::Collection::create();
};

// "+VBIDE.": the IDE root's stand-in, with one enumeration.
class IdeObject : public automation::Object, public automation::EnumerationSource {
public:
    // One read-only property, Version, which always gives "5.00".
    const automation::ClassInfo& classInfo() const override {
        static const automation::ClassInfo info = automation::ClassBuilder<IdeObject>("VBE")
                                                      .property("Version", [](IdeObject&) { return Variant("5.00"); })
                                                      .build();
        return info;
    }
    // Publishes a single named constant. The callback macro uses vbext_ct_ClassModule bare and
    // gets 2.
    std::vector<std::pair<std::string, int32_t>> enumerations() const override { return {{"vbext_ct_ClassModule", 2}}; }
};

// Each test points the macro server at the built mervale program and registers its classes. The
// fixture then records every event an editor raises: run ends, run starts, errors, and the last
// error's file, line, text and line type.
class MervaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Called first so a QCoreApplication exists before any object is made or any event-loop
        // wait runs.
        app();
        macroserver::MacroServerOptions o;
        // KS_BIN_DIR is a compile-time string joined to the program name by literal concatenation.
        o.program = KS_BIN_DIR "/mervale";
        o.startTimeoutMs = kWait;
        o.callTimeoutMs = kWait;
        // Options are process-wide and are set before create(). Tests needing other bounds change
        // them after SetUp, and TearDown resets them so changes do not carry into the next test.
        macroserver::setMacroServerOptions(o);
        macroserver::registerMacroServerClasses();
    }
    void TearDown() override { macroserver::setMacroServerOptions({}); }

    std::shared_ptr<MervaleApplication> create() {
        // Made through the registry by class name, exactly as a macro's CreateObject would do.
        auto object = std::dynamic_pointer_cast<MervaleApplication>(automation::createObject("Mervale.Application"));
        EXPECT_TRUE(object);
        // Handlers are connected before any run is given, so no Begin, MacroEnd or ErrorAlert is
        // missed.
        object->connectEvent("MacroEnd", [this](Args&) { ++ends_; });
        object->connectEvent("Begin", [this](Args&) { ++begins_; });
        // ErrorAlert carries file, line and text as arguments 0, 1 and 2. The line's Variant type
        // is kept so a test can check that it arrives as Long.
        object->connectEvent("ErrorAlert", [this](Args& a) {
            ++errors_;
            errorFile_ = a.get(0).toString();
            errorLine_ = a.get(1).toLong();
            errorText_ = a.get(2).toString();
            lineType_ = a.get(1).type();
        });
        return object;
    }
    // The three extensions of the add-in, in its order.
    void addExtensions(automation::Object& editor) {
        // Registers status_, ide_ and helper_ under "Status.", "+VBIDE." and "=". The macros in
        // these tests then reach them as Status.Message, VBIDE.Version, the bare constant and the
        // helper's methods with no prefix.
        for (auto& [name, item] : std::vector<std::pair<std::string, automation::ObjectPtr>>{
                 {"Status.", status_}, {"+VBIDE.", ide_}, {"=", helper_}}) {
            // Each extension is passed to AddExtension as two arguments: its name and its object.
            Args a{Variant(name), Variant(item)};
            editor.call("AddExtension", a);
        }
    }
    std::string macro(const char* name, const std::string& text) {
        QString path = testsupport::qtPath(dir_, QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        return path.toStdString();
    }
    void runFile(automation::Object& editor, const std::string& path) {
        Args a{Variant(path)};
        // Only the outcome is seen here: each run is reported later through MacroEnd or
        // ErrorAlert.
        editor.call("RunFile", a);
    }
    bool waitForEnds(int n) {
        // Clean ends and failures are summed, so each run counts once either way. qWaitFor keeps
        // the event loop turning while it polls, which lets the handlers run.
        return QTest::qWaitFor([&] { return ends_ + errors_ >= n; }, kWait);
    }
    // Signal 0 sends nothing and only checks that the process exists. A zombie still passes this
    // check, so false also means the process was reaped.
    static bool alive(pid_t pid) { return ::kill(pid, 0) == 0; }

    testsupport::TempDir dir_;
    std::shared_ptr<StatusObject> status_ = std::make_shared<StatusObject>();
    std::shared_ptr<HelperObject> helper_ = std::make_shared<HelperObject>();
    std::shared_ptr<IdeObject> ide_ = std::make_shared<IdeObject>();
    int ends_ = 0, errors_ = 0, begins_ = 0;
    std::string errorFile_, errorText_;
    // Stays -1 until an ErrorAlert arrives.
    int32_t errorLine_ = -1;
    automation::VarType lineType_ = automation::VarType::Empty;
};

TEST_F(MervaleTest, CreationStartsTheEditorAndWaitsForItsHandshake) {
    // A file the add-in holds open, not marked to close on exec.
    const QString held = testsupport::qtPath(dir_, "held-open");
    // Opened with plain open and no O_CLOEXEC, so the descriptor would survive exec unless the
    // starting code closes it.
    const int heldFd = ::open(QFile::encodeName(held).constData(), O_CREAT | O_RDWR, 0600);
    ASSERT_GE(heldFd, 0);
    auto editor = create();
    ASSERT_TRUE(editor);
    const pid_t pid = editor->childPid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(alive(pid));
    // The editor holds its end of the pipe and nothing else of the add-in's.
    int seen = 0;
    std::error_code ignored;
    // Lists the child's open descriptors through /proc, which is Linux-specific. read_symlink
    // reports failures into ignored, so an entry that vanishes during the walk does not throw.
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        ++seen;
        EXPECT_NE(std::filesystem::read_symlink(fd.path(), ignored), std::filesystem::path(held.toStdString()))
            << fd.path();
    }
    EXPECT_GE(seen, 4);  // standard input, output, error and the pipe at least
    ::close(heldFd);
    // Freshly started with nothing queued, the editor reports neither Busy nor CanActivate.
    EXPECT_FALSE(editor->get("Busy").toBool());
    EXPECT_FALSE(editor->get("CanActivate").toBool());
    // Order is compared exactly, so adding, removing or reordering a member or event fails this
    // test.
    EXPECT_EQ(editor->classInfo().memberNames(),
              (std::vector<std::string>{"Quit", "AddExtension", "RemoveExtension", "RunFile", "Activate", "CanActivate",
                                        "ClearError", "EditFile", "Busy", "Show", "Stop", "KeepClearOf"}));
    EXPECT_EQ(editor->classInfo().events, (std::vector<std::string>{"Begin", "ErrorAlert", "MacroEnd"}));
}

TEST_F(MervaleTest, AMacroCallsBackIntoTheExtensionObjects) {
    auto editor = create();
    addExtensions(*editor);
    // Expected "5 42 5.00 2 2": Add(2, 3) is 5, Twice doubles 21 to 42, Version is "5.00", the
    // constant is 2, and CountOf sees the two added items.
    std::string path = macro("callback.ksm",
                             "Sub Main()\r\n"
                             "    Dim x, c As New Collection\r\n"
                             "    x = 21\r\n"
                             "    Twice x\r\n"
                             "    c.Add \"one\"\r\n"
                             "    c.Add \"two\"\r\n"
                             "    Status.Message = Add(2, 3) & \" \" & x & \" \" & VBIDE.Version & \" \" & "
                             "vbext_ct_ClassModule & \" \" & CountOf(c)\r\n"
                             "End Sub\r\n");
    runFile(*editor, path);
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(errors_, 0) << errorText_;
    EXPECT_EQ(ends_, 1);
    // One run gives exactly one Begin.
    EXPECT_EQ(begins_, 1);
    EXPECT_EQ(status_->message, "5 42 5.00 2 2");
}

// name:= arguments to a member of an object of the add-in go by their
// names across the pipe, as they do in the add-in's own process.
TEST_F(MervaleTest, NamedArgumentsReachAnObjectOfTheAddInByName) {
    auto editor = create();
    addExtensions(*editor);
    // Trace: a and b go in with keys ka and kb. c is inserted after key ka, giving a, c, b. d is
    // appended with its named arguments in reverse order, giving a, c, b, d. Then c("kd") is d and
    // Count is 4, hence "acbdd4".
    std::string path = macro("named.ksm",
                             "Sub Main()\r\n"
                             "    Dim c\r\n"
                             "    Set c = List\r\n"
                             "    c.Add \"a\", \"ka\"\r\n"
                             "    c.Add \"b\", \"kb\"\r\n"
                             "    c.Add Item:=\"c\", Key:=\"kc\", After:=\"ka\"\r\n"
                             "    c.Add Key:=\"kd\", Item:=\"d\"\r\n"
                             "    Status.Message = c(1) & c(2) & c(3) & c(4) & c(\"kd\") & c.Count\r\n"
                             "End Sub\r\n");
    runFile(*editor, path);
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(errors_, 0) << errorText_;
    EXPECT_EQ(status_->message, "acbdd4");
    // The keyed item lands in the collection that helper_ holds, so this process can look it up
    // directly.
    ASSERT_TRUE(helper_->list->find("kc"));
    EXPECT_EQ(helper_->list->find("kc")->toString(), "c");
}

// The template library's classes are made in the add-in's process, where
// the IDE is; other classes of the add-in stay out of the editor's reach.
TEST_F(MervaleTest, TemplateClassesAreCreatedInTheAddIn) {
    struct Probe : automation::Object {
        const automation::ClassInfo& classInfo() const override {
            static const automation::ClassInfo info =
                automation::ClassBuilder<Probe>("Probe")
                    .method("Echo",
                            [](Probe&, Args& a) {
                                // Appends the pid of the process that runs Echo, which shows where
                                // the object was made.
                                return Variant(a.get(0).toString() + " from " + std::to_string(::getpid()));
                            })
                    .build();
            return info;
        }
    };
    // Static so the capture-free factory lambdas can count calls. It is reset because the static
    // outlives a single run of this test.
    static int made;
    made = 0;
    automation::Registry::instance().registerClass("VBStencils.Probe", [] {
        ++made;
        return std::make_shared<Probe>();
    });
    automation::Registry::instance().registerClass("Other.Probe", [] {
        ++made;
        return std::make_shared<Probe>();
    });
    auto editor = create();
    addExtensions(*editor);
    // The first name differs in case from the registered "VBStencils.Probe" and must still
    // succeed. The next two names must fail, and On Error Resume Next lets the macro record their
    // error numbers.
    std::string path = macro("create.ksm",
                             "Sub Main()\r\n"
                             "    Dim p, n\r\n"
                             "    Set p = CreateObject(\"vbstencils.Probe\")\r\n"
                             "    On Error Resume Next\r\n"
                             "    Set n = CreateObject(\"Other.Probe\")\r\n"
                             "    Status.Message = p.Echo(\"hi\") & \" \" & Err.Number\r\n"
                             "    Err.Clear\r\n"
                             "    Set n = CreateObject(\"VBStencils.Missing\")\r\n"
                             "    Status.Message = Status.Message & \" \" & Err.Number\r\n"
                             "End Sub\r\n");
    runFile(*editor, path);
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(errors_, 0) << errorText_;
    // The pid matches this test's own, so the Probe was made here even though CreateObject ran in
    // the editor. Both refused names give 429.
    EXPECT_EQ(status_->message, "hi from " + std::to_string(::getpid()) + " 429 429");
    // Only the VBStencils factory ran; the Other.Probe factory was never called.
    EXPECT_EQ(made, 1);
}

TEST_F(MervaleTest, RunFileReturnsAtOnceAndTheEventLoopServesTheMacro) {
    auto editor = create();
    addExtensions(*editor);
    std::string path = macro("wait.ksm",
                             "Sub Main()\r\n"
                             "    Status.Message = \"started\"\r\n"
                             "    Do While Not Status.Go\r\n"
                             "        DoEvents\r\n"
                             "    Loop\r\n"
                             "    Status.Message = \"finished\"\r\n"
                             "End Sub\r\n");
    runFile(*editor, path);
    // The macro cannot end before the add-in lets it go.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status_->message == "started"; }, kWait));
    // While a run is in progress both Busy and CanActivate are true; both must turn false once it
    // ends.
    EXPECT_TRUE(editor->get("Busy").toBool());
    EXPECT_TRUE(editor->get("CanActivate").toBool());
    EXPECT_EQ(ends_, 0);
    // The macro's next read of Status.Go returns true, which ends its loop.
    status_->go = true;
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(status_->message, "finished");
    EXPECT_EQ(ends_, 1);
    EXPECT_FALSE(editor->get("Busy").toBool());
    EXPECT_FALSE(editor->get("CanActivate").toBool());
}

TEST_F(MervaleTest, AFailedMacroRaisesErrorAlertWithFileLineAndText) {
    auto editor = create();
    addExtensions(*editor);
    // Each case gives the file name, the macro text, the line where it fails (counting "Sub
    // Main()" as 1) and the exact message expected.
    const struct {
        const char* name;
        std::string text;
        int32_t line;
        const char* message;
    } cases[] = {
        {"divide.ksm", "Sub Main()\r\n    Dim x\r\n    x = 1 / 0\r\nEnd Sub\r\n", 3, "Division by zero"},
        {"missing_member.ksm", "Sub Main()\r\n    Status.Nonsense = 1\r\nEnd Sub\r\n", 2,
         "Object doesn't support this property or method"},
        {"syntax.ksm", "Sub Main()\r\n    x = (1 +\r\nEnd Sub\r\n", 2, "Expected: expression"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = macro(c.name, c.text);
        runFile(*editor, path);
        // n counts runs so far. Each failing run must add one ErrorAlert and no MacroEnd.
        ASSERT_TRUE(waitForEnds(++n));
        EXPECT_EQ(errors_, n);
        EXPECT_EQ(ends_, 0);
        EXPECT_EQ(errorFile_, path);
        EXPECT_EQ(errorLine_, c.line);
        EXPECT_EQ(lineType_, automation::VarType::Long);
        EXPECT_EQ(errorText_, c.message);
        editor->call("ClearError");
    }
    // A file that is not there fails the same way, at line 0.
    const std::string gone = dir_.file("gone.ksm");
    runFile(*editor, gone);
    ASSERT_TRUE(waitForEnds(++n));
    EXPECT_EQ(errorFile_, gone);
    EXPECT_EQ(errorLine_, 0);
    EXPECT_EQ(errorText_, "File not found");

    // A handler that fails ends neither the add-in nor the next run's event.
    editor->connectEvent("ErrorAlert", [](Args&) { automation::raise(5); });
    runFile(*editor, gone);
    ASSERT_TRUE(waitForEnds(++n));
    runFile(*editor, gone);
    ASSERT_TRUE(waitForEnds(++n));
}

TEST_F(MervaleTest, RunsGivenWhileOneRunsEachEndOnce) {
    auto editor = create();
    addExtensions(*editor);
    std::string slow =
        macro("slow.ksm", "Sub Main()\r\n    Do While Not Status.Go\r\n        DoEvents\r\n    Loop\r\nEnd Sub\r\n");
    std::string quick = macro("quick.ksm", "Sub Main()\r\n    Status.Message = Status.Message & \"q\"\r\nEnd Sub\r\n");
    // slow blocks until Go is set, and the two quick runs are given while it runs.
    runFile(*editor, slow);
    runFile(*editor, quick);
    runFile(*editor, quick);
    // After 200 ms nothing has ended, so the quick runs wait behind slow instead of running beside
    // it.
    QTest::qWait(200);
    EXPECT_EQ(ends_, 0);
    status_->go = true;
    ASSERT_TRUE(waitForEnds(3));
    // The extra pause after three ends checks that no run reports a second end.
    QTest::qWait(200);
    EXPECT_EQ(ends_, 3);
    // "qq": each quick run appended one q exactly once.
    EXPECT_EQ(status_->message, "qq");
}

// Stop ends the run that runs and drops those waiting; each still ends once,
// and the dropped ones never run.
TEST_F(MervaleTest, StopEndsTheRunAndDropsThoseWaitingEachEndingOnce) {
    auto editor = create();
    addExtensions(*editor);
    // The loop never calls DoEvents and never ends, so only Stop can finish this run.
    std::string stuck =
        macro("stuck.ksm", "Sub Main()\r\n    Dim i As Long\r\n    Do\r\n        i = i + 1\r\n    Loop\r\nEnd Sub\r\n");
    std::string quick = macro("quick.ksm", "Sub Main()\r\n    Status.Message = Status.Message & \"q\"\r\nEnd Sub\r\n");
    runFile(*editor, stuck);
    runFile(*editor, quick);
    runFile(*editor, quick);
    QTest::qWait(300);
    EXPECT_EQ(ends_, 0);
    EXPECT_TRUE(editor->get("Busy").toBool());
    editor->call("Stop");
    // Stop must produce three ends: one for the stuck run and one for each dropped quick run.
    ASSERT_TRUE(waitForEnds(3));
    QTest::qWait(200);
    EXPECT_EQ(ends_, 3);
    // Still empty, so neither dropped quick run executed.
    EXPECT_EQ(status_->message, "");
    EXPECT_FALSE(editor->get("Busy").toBool());
}

TEST_F(MervaleTest, ARemovedExtensionIsNoLongerThere) {
    auto editor = create();
    addExtensions(*editor);
    Args remove{Variant("Status.")};
    editor->call("RemoveExtension", remove);
    std::string path = macro("no_status.ksm", "Sub Main()\r\n    Status.Message = \"x\"\r\nEnd Sub\r\n");
    runFile(*editor, path);
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(errors_, 1);
    EXPECT_EQ(errorLine_, 2);
    EXPECT_EQ(status_->message, "");
    // An item that is not an object is refused, and so is Nothing.
    for (const Variant& item : {Variant(5), Variant::nothing()}) {
        Args bad{Variant("Status."), item};
        EXPECT_THROW(editor->call("AddExtension", bad), automation::Error);
    }
    // The refused calls leave the editor idle.
    EXPECT_FALSE(editor->get("Busy").toBool());
}

TEST_F(MervaleTest, QuitEndsTheChildAndTheNextUseStartsAnother) {
    auto editor = create();
    addExtensions(*editor);
    const pid_t first = editor->childPid();
    editor->call("Quit");
    // Right after Quit returns, the pid is 0 and the old child is gone, so Quit waits for the
    // child to exit and be reaped.
    EXPECT_EQ(editor->childPid(), 0);
    EXPECT_FALSE(alive(first));  // ended and reaped, no zombie left
    // The new child has the extensions of the old one.
    std::string path = macro("after.ksm", "Sub Main()\r\n    Status.Message = \"again \" & Add(1, 1)\r\nEnd Sub\r\n");
    // With no child running, RunFile starts a new one. Add(1, 1) resolving proves the extensions
    // were handed over again.
    runFile(*editor, path);
    EXPECT_NE(editor->childPid(), first);
    EXPECT_GT(editor->childPid(), 0);
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(status_->message, "again 2");
}

TEST_F(MervaleTest, AChildKilledDuringARunEndsTheRunOnceAndIsReplaced) {
    auto editor = create();
    addExtensions(*editor);
    std::string path = macro(
        "forever.ksm",
        "Sub Main()\r\n    Status.Message = \"looping\"\r\n    Do\r\n        DoEvents\r\n    Loop\r\nEnd Sub\r\n");
    runFile(*editor, path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status_->message == "looping"; }, kWait));
    const pid_t first = editor->childPid();
    // SIGKILL cannot be caught, so the child dies mid-run without sending anything more.
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    // The lost run ends once, through MacroEnd and not ErrorAlert. The 300 ms pause that follows
    // checks that no second end arrives.
    ASSERT_TRUE(waitForEnds(1));
    QTest::qWait(300);
    EXPECT_EQ(ends_, 1);
    EXPECT_EQ(errors_, 0);
    // The killed child was reaped, not left as a zombie.
    EXPECT_FALSE(alive(first));

    std::string quick = macro("quick.ksm", "Sub Main()\r\n    Status.Message = \"new child\"\r\nEnd Sub\r\n");
    runFile(*editor, quick);
    EXPECT_NE(editor->childPid(), first);
    ASSERT_TRUE(waitForEnds(2));
    EXPECT_EQ(status_->message, "new child");
}

TEST_F(MervaleTest, AChildThatStopsAnsweringIsGivenUpAndReplaced) {
    macroserver::MacroServerOptions o = macroserver::macroServerOptions();
    // A 500 ms call bound for this test only; TearDown restores the default.
    o.callTimeoutMs = 500;
    macroserver::setMacroServerOptions(o);
    auto editor = create();
    addExtensions(*editor);
    const pid_t first = editor->childPid();
    // SIGSTOP freezes the child: it stays alive but never answers.
    ASSERT_EQ(::kill(first, SIGSTOP), 0);
    QElapsedTimer clock;
    clock.start();
    try {
        // The read runs past the call bound and throws kDisconnected. After that, the stopped
        // child must be gone and reaped.
        editor->get("Busy");
        FAIL() << "answered";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), macroserver::kDisconnected);
    }
    // Well under 5000 ms, which shows the 500 ms bound applied rather than the 15000 ms default.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(alive(first));
    std::string path = macro("after_hang.ksm", "Sub Main()\r\n    Status.Message = \"replaced\"\r\nEnd Sub\r\n");
    runFile(*editor, path);
    EXPECT_NE(editor->childPid(), first);
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(status_->message, "replaced");
}

TEST_F(MervaleTest, AStartPastTheBoundFailsCreation) {
    macroserver::MacroServerOptions o = macroserver::macroServerOptions();
    o.startTimeoutMs = 300;
    // Passed through to the mervale program. With it, the start must run past the 300 ms bound.
    o.extraArguments = {"--handshake-delay=5000"};
    macroserver::setMacroServerOptions(o);
    QElapsedTimer clock;
    clock.start();
    try {
        automation::createObject("Mervale.Application");
        FAIL() << "created";
    } catch (const automation::Error& e) {
        // Creation fails with 429, and the description names the bound.
        EXPECT_EQ(e.number(), 429);
        EXPECT_NE(e.description().find("300 ms"), std::string::npos) << e.description();
    }
    EXPECT_LT(clock.elapsed(), 3000);
    // The child that was too slow is gone and reaped.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);

    // A slow start within the bound is fine.
    o.startTimeoutMs = kWait;
    // A 300 ms delay fits inside the 15000 ms bound, so creation succeeds.
    o.extraArguments = {"--handshake-delay=300"};
    macroserver::setMacroServerOptions(o);
    auto editor = create();
    EXPECT_FALSE(editor->get("Busy").toBool());
}

TEST_F(MervaleTest, AProgramThatIsNotThereFailsCreation) {
    macroserver::MacroServerOptions o = macroserver::macroServerOptions();
    // A temp-dir path with nothing at it.
    o.program = dir_.file("no-such-editor");
    macroserver::setMacroServerOptions(o);
    try {
        automation::createObject("Mervale.Application");
        FAIL() << "created";
    } catch (const automation::Error& e) {
        // Fails with the same 429 as a late start, and the description names the program path.
        EXPECT_EQ(e.number(), 429);
        EXPECT_NE(e.description().find("no-such-editor"), std::string::npos);
    }
}

TEST_F(MervaleTest, EditFileAndShowBringUpTheEditorWindow) {
    const QString shot = testsupport::qtPath(dir_, "editor.png");
    macroserver::MacroServerOptions o = macroserver::macroServerOptions();
    // The test expects an image file at this path after EditFile and again after Show.
    o.extraArguments = {"--grab=" + shot.toStdString()};
    macroserver::setMacroServerOptions(o);
    auto editor = create();
    std::string path =
        macro("shown.ksm",
              "' Shown in the editor\r\nSub Main()\r\n    Status.Message = \"Hello from the editor\"\r\nEnd Sub\r\n");
    Args edit{Variant(path)};
    editor->call("EditFile", edit);
    // Loaded straight after EditFile returns, so the image must already be written by then.
    QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 200);
    EXPECT_GT(picture.height(), 100);
    // The document's text is on it: not one flat colour.
    QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    int dark = 0;
    for (int y = 0; y < gray.height(); ++y)
        for (int x = 0; x < gray.width(); ++x) dark += gray.pixelColor(x, y).value() < 100;
    EXPECT_GT(dark, 50);

    // Removing the file first means its presence afterwards shows that Show wrote it again.
    QFile::remove(shot);
    editor->call("Show");
    EXPECT_TRUE(QFile::exists(shot));
    editor->call("Activate");

    Args missing{Variant(dir_.file("absent.ksm"))};
    try {
        editor->call("EditFile", missing);
        FAIL() << "no error";
    } catch (const automation::Error& e) {
        // EditFile on a missing file throws error 53 to the caller rather than raising an event.
        EXPECT_EQ(e.number(), 53);
    }
}

}  // namespace
