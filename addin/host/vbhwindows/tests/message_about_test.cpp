/*
 * Tests the message and About documents and the form ownership their base class keeps. dobMessage
 * is driven by its Message property, and dobAbout by its OK button and its ToolWindow object. The
 * last test checks which side deletes a form.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "automation/tests/raised.h"
#include "automation/registry.h"
#include "addin/host/vbhwindows/dobAbout.h"
#include "addin/host/vbhwindows/dobMessage.h"
#include "addin/host/vbhwindows/tests/fake_ide_window.h"
#include "addin/host/vbhwindows/host_windows.h"

using automation::Variant;

namespace {

TEST(dobMessage, MessageIsWriteOnlyAndShownAtOnce) {
    // Each test that creates by ProgID registers first, so no test relies on another having run.
    registerHostWindowClasses();
    auto message = automation::createObject("VBHalvornex5.dobMessage");
    auto* form = std::static_pointer_cast<dobMessage>(message)->form();
    EXPECT_EQ(form->lblWait()->text(), "Please wait.  VB Halvornex is initializing objects...");
    EXPECT_EQ(form->picStatus()->size(), QSize(16, 16));
    form->show();
    message->let("Message", Variant("Removing menu entry..."));
    EXPECT_EQ(form->lblWait()->text(), "Removing menu entry...");
    // Message has only a let: reading it raises 438.
    EXPECT_EQ(raisedNumber([&] { message->get("Message"); }), 438);
}

TEST(dobAbout, OkHidesTheToolWindowAndTheNextShowRefreshesTheSameForm) {
    registerHostWindowClasses();
    auto about = std::static_pointer_cast<dobAbout>(automation::createObject("VBHalvornex5.dobAbout"));
    auto window = std::make_shared<FakeIdeWindow>();
    // ToolWindow is assigned by Set, and the get returns that same object.
    about->setObject("ToolWindow", Variant(automation::ObjectPtr(window)));
    EXPECT_EQ(about->get("ToolWindow").toObject().get(), window.get());

    dobAboutForm* form = about->form();
    form->show();
    const QString appName = QString("VB Halvornex for VB 5,  Build %1").arg(applicationVersion().revision);
    EXPECT_EQ(form->lblAppName()->text(), appName);
    EXPECT_EQ(form->lblCopyright()->text(), QString::fromStdString(applicationVersion().legalCopyright));
    EXPECT_FALSE(form->lblSaxCopyright()->text().isEmpty());
    EXPECT_FALSE(form->lblDisclaimer()->text().isEmpty());

    window->visible = true;
    // OK turns off the Visible of the assigned tool window.
    QTest::mouseClick(form->cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(window->visible);

    // The host hides and shows the same form; its texts are filled again.
    form->hide();
    // The stale text would survive unless showing the form fills its labels again.
    form->lblAppName()->setText("stale");
    form->show();
    EXPECT_EQ(about->form(), form);
    EXPECT_EQ(form->lblAppName()->text(), appName);
}

TEST(dobAbout, WithoutAToolWindowOkHidesTheFormItself) {
    dobAbout about;
    about.form()->show();
    QTest::mouseClick(about.form()->cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(about.form()->isVisible());
}

TEST(ToolWindowDocument, FormGoesWithTheDocumentUnlessAWindowTookIt) {
    QPointer<QWidget> untaken;
    {
        // The form is shown and hidden but never taken by a window, so it is deleted with the
        // document and the QPointer clears.
        auto about = std::make_shared<dobAbout>();
        untaken = about->form();
        about->form()->show();
        about->form()->hide();
    }
    EXPECT_TRUE(untaken.isNull());

    auto dock = std::make_unique<QWidget>();
    auto status = std::make_shared<dobMessage>();
    // createWidget reparents the form to the dock, which then owns it; deleting the dock deletes
    // the form and leaves documentWidget null.
    QPointer<QWidget> taken = status->createWidget(dock.get());
    EXPECT_EQ(taken->parent(), dock.get());
    dock.reset();
    EXPECT_TRUE(taken.isNull());
    EXPECT_EQ(status->documentWidget(), nullptr);
    status->setMessage("after the window went");  // nothing left to show it, and no crash
}

}  // namespace
