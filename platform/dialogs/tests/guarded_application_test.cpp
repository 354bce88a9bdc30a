// The event boundary of the suite's programs: whatever way an error leaves
// the code Qt called (an event handler, a timer, a queued call, a signal
// connected directly), it is told in a message box and the program goes on
// delivering events.
#include <gtest/gtest.h>

#include <QEvent>
#include <QMetaObject>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "dialogs/guarded_application.h"
#include "testsupport/recording_dialog_service.h"
#include "vbrt/basic_error.h"

namespace {

// This program's application is the guarded one, as in every program.
class GuardedApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "guard-tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<dialogs::GuardedApplication>(argc, argv);
        QCoreApplication::setApplicationName("Guard Test");
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<dialogs::GuardedApplication> app_;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new GuardedApplicationEnvironment);

// A widget whose key handler fails, as a code window whose model refuses an edit.
class FailingWidget : public QWidget {
protected:
    void keyPressEvent(QKeyEvent*) override { throw vbrt::Error(5, "CodePane", "Invalid selection for caf\xE9"); }
};

struct Way {
    const char* name;
    std::function<void(QObject& context)> fail;
};

}  // namespace

TEST(GuardedApplication, AnErrorLeavingQtsCallIsToldAndTheProgramGoesOn) {
    const Way ways[] = {
        {"key handler",
         [](QObject&) {
             FailingWidget w;
             w.show();
             QTest::keyClick(&w, Qt::Key_Return);
         }},
        {"timer",
         [](QObject& context) {
             QTimer::singleShot(0, &context, [] { throw vbrt::Error(5, "CodePane", "Invalid selection for caf\xE9"); });
             QTest::qWait(20);
         }},
        {"queued call",
         [](QObject& context) {
             QMetaObject::invokeMethod(
                 &context, [] { throw vbrt::Error(5, "CodePane", "Invalid selection for caf\xE9"); },
                 Qt::QueuedConnection);
             QCoreApplication::processEvents();
         }},
        {"direct signal",
         [](QObject& context) {
             QTimer t;
             QObject::connect(&t, &QTimer::timeout, &context,
                              [] { throw vbrt::Error(5, "CodePane", "Invalid selection for caf\xE9"); });
             t.setSingleShot(true);
             t.start(0);
             QTest::qWait(20);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        testsupport::ScopedDialogService dialogs;
        QObject context;
        way.fail(context);
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].text, "Error (5): Invalid selection for caf\xE9");
        EXPECT_EQ(dialogs->messages[0].title, "Guard Test");
        EXPECT_EQ(dialogs->messages[0].style, 16);
        // Events are still delivered afterwards.
        bool later = false;
        QTimer::singleShot(0, &context, [&] { later = true; });
        QTest::qWait(20);
        EXPECT_TRUE(later);
    }
}

TEST(GuardedApplication, AnErrorOfAnotherKindIsToldWithItsText) {
    testsupport::ScopedDialogService dialogs;
    QObject context;
    QTimer::singleShot(0, &context, [] { throw std::runtime_error("caf\xC3\xA9 is out of range"); });
    QTest::qWait(20);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "Error: caf\xE9 is out of range");
    EXPECT_FALSE(dialogs::runGuarded([] { throw 42; }));
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_EQ(dialogs->messages[1].text, "An unexpected error occurred.");
}
