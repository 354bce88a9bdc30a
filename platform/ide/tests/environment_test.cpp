/*
 * Tests of the IDE environment model: the window list with tool windows built from registered
 * classes, Add-Ins command bar controls with pasted faces and click events, the Run bar's End
 * control following run state, and add-ins read from a profile list and connected through the
 * automation registry. Each test gets a fresh VBE, a recording prompter whose shown messages can
 * be checked, and three classes registered by prog id. NotingAddIn appends every
 * connection-interface call to a shared static log, which SetUp clears, so tests compare the whole
 * log or its last entry with the expected call sequence.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "automation/tests/raised.h"
#include "automation/registry.h"
#include "ide/tests/fixture.h"
#include "ide/model_util.h"
#include "vbprofile/private_profile.h"

using namespace ide;
using automation::Args;
using automation::ClassBuilder;
using automation::ClassInfo;
using automation::Variant;

namespace {

// An add-in that notes each call of the connection interface.
class NotingAddIn : public automation::Object {
public:
    // A function-local static shared by every NotingAddIn, so entries made by instances the
    // registry creates stay readable from the test body.
    static std::vector<std::string>& log() {
        static std::vector<std::string> l;
        return l;
    }
    const ClassInfo& classInfo() const override {
        static const ClassInfo info =
            ClassBuilder<NotingAddIn>("Connect")
                .method("OnConnection",
                        [](NotingAddIn& self, Args& a) {
                            // Reads arguments by index: the value at 1 as text (1 for the startup
                            // connection, 0 for a later one in the test below), the class name of
                            // the object at 0, and the ProgId of the object at 2, giving for
                            // example "OnConnection 1 VBE IdeTest.Noting".
                            log().push_back("OnConnection " + a.get(1).toString() + " " +
                                            a.get(0).toObject()->className() + " " +
                                            a.get(2).toObject()->get("ProgId").toString());
                            // Storing itself as Object on the argument at index 2 is what lets the
                            // test reach Greeting through noting->Object(); shared_from_this needs
                            // the instance to be owned by a shared_ptr, which the registry factory
                            // provides.
                            a.get(2).toObject()->setObject("Object", Variant(self.shared_from_this()));
                            return Variant();
                        })
                .method("OnStartupComplete",
                        [](NotingAddIn&, Args&) {
                            log().push_back("OnStartupComplete");
                            return Variant();
                        })
                .method("OnAddInsUpdate",
                        [](NotingAddIn&, Args&) {
                            log().push_back("OnAddInsUpdate");
                            return Variant();
                        })
                .method("OnDisconnection",
                        [](NotingAddIn&, Args& a) {
                            // The test expects 1 here when Connect is set to false and 0 when the
                            // list shuts down.
                            log().push_back("OnDisconnection " + a.get(0).toString());
                            return Variant();
                        })
                .property("Greeting", [](NotingAddIn&) { return Variant("hello"); })
                .build();
        return info;
    }
};

// Its only method always raises 5 with "cannot start", so a connection attempt fails and the
// prompter receives that description.
class BrokenAddIn : public automation::Object {
public:
    const ClassInfo& classInfo() const override {
        static const ClassInfo info =
            ClassBuilder<BrokenAddIn>("Connect")
                .method("OnConnection",
                        [](BrokenAddIn&, Args&) -> Variant { automation::raise(5, "Broken", "cannot start"); })
                .build();
        return info;
    }
};

// A class with no members, named docTool, that CreateToolWindow instantiates as a tool window's
// document object.
class ToolDoc : public automation::Object {
public:
    const ClassInfo& classInfo() const override {
        static const ClassInfo info = ClassBuilder<ToolDoc>("docTool").build();
        return info;
    }
};

class Environment : public ::testing::Test {
protected:
    idetest::TempDir windowsDir;
    std::shared_ptr<VBE> vbe = VBE::create();
    // Captures every message the VBE shows, so tests can count them and search their text.
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    void SetUp() override {
        setenv("HALVORNEX_WINDOWS_DIR", windowsDir.path().c_str(), 1);
        vbe->setPrompter(prompter);
        // Registration runs in every SetUp; the prog ids match the add-in list the tests write and
        // the class CreateToolWindow is asked to create.
        automation::Registry::instance().registerClass("IdeTest.Noting",
                                                       [] { return std::make_shared<NotingAddIn>(); });
        automation::Registry::instance().registerClass("IdeTest.Broken",
                                                       [] { return std::make_shared<BrokenAddIn>(); });
        automation::Registry::instance().registerClass("IdeTest.docTool", [] { return std::make_shared<ToolDoc>(); });
        // Without this, entries from an earlier test would remain in the static log and break
        // comparisons of the whole log.
        NotingAddIn::log().clear();
    }
};

}  // namespace

TEST_F(Environment, WindowsHoldImmediateAndToolWindows) {
    auto imm = vbe->Windows()->Item(Variant("immediate"));
    EXPECT_EQ(imm->Type(), vbext_wt_Immediate);
    imm->SetFocus();
    EXPECT_EQ(vbe->ActiveWindow(), imm);
    EXPECT_TRUE(imm->Visible());
    EXPECT_EQ(vbe->MainWindow()->Type(), vbext_wt_MainWindow);

    // Arguments in order: the VBE, the document class prog id, the caption, the position key, and
    // an empty slot that CreateToolWindow fills with the new document object, checked below
    // through values()[4].
    Args a{obj(vbe), Variant("IdeTest.docTool"), Variant("My Tool"), Variant("1 2 3 Key"), Variant()};
    // The first invocation only checks that nothing is raised (number 0); the next invokes again
    // with the same arguments to get the returned window.
    EXPECT_EQ(raisedNumber([&] { vbe->Windows()->invoke("CreateToolWindow", automation::CallKind::Method, a); }), 0);
    auto w = std::dynamic_pointer_cast<Window>(
        vbe->Windows()->invoke("CreateToolWindow", automation::CallKind::Method, a).toObject());
    ASSERT_TRUE(w);
    EXPECT_EQ(a.values()[4].toObject()->className(), "docTool");
    EXPECT_EQ(w->docObject, a.values()[4].toObject());
    EXPECT_EQ(w->positionKey, "1 2 3 Key");
    EXPECT_EQ(vbe->Windows()->Item(Variant("My Tool"))->Type(), vbext_wt_ToolWindow);
    // An unregistered prog id makes CreateToolWindow raise 429.
    Args bad{obj(vbe), Variant("No.Such"), Variant("x"), Variant("k"), Variant()};
    EXPECT_EQ(raisedNumber([&] { vbe->Windows()->invoke("CreateToolWindow", automation::CallKind::Method, bad); }),
              429);
}

TEST_F(Environment, AddInsMenuControlsWithFacesAndClicks) {
    auto bar = vbe->CommandBars()->Item(Variant("Add-Ins"));
    auto ctl = bar->Controls()->Add(1);
    ctl->let("Caption", Variant("My Entry"));
    EXPECT_EQ(bar->Controls()->Item(Variant("My Entry")), ctl);
    // With no picture on the clipboard PasteFace raises 5; once data is set in kPictureFormat,
    // face takes exactly those bytes.
    EXPECT_EQ(raisedNumber([&] { ctl->PasteFace(); }), 5);
    vbe->clipboard().setData(kPictureFormat, "BMPDATA");
    ctl->call("PasteFace");
    EXPECT_EQ(ctl->face, "BMPDATA");
    // The source is bound to ctl, so executing the other control raises nothing here and clicks
    // ends at 1.
    auto source = vbe->Events()->source(EventSource::CommandBar, ctl);
    int clicks = 0;
    source->connectEvent("Click", [&](Args& a) {
        EXPECT_EQ(a.get(0).toObject(), ctl);
        ++clicks;
    });
    auto other = bar->Controls()->Add();
    other->Execute();
    ctl->Execute();
    EXPECT_EQ(clicks, 1);
    ctl->Delete();
    // After Delete the caption no longer finds the control and Item raises 9.
    EXPECT_EQ(raisedNumber([&] { bar->Controls()->Item(Variant("My Entry")); }), 9);
}

TEST_F(Environment, RunBarEndIsEnabledWhileRunning) {
    auto end = vbe->CommandBars()->Item(Variant("Run"))->Controls()->Item(Variant("End"));
    // The enabled field and the Enabled property both follow run() and end().
    EXPECT_FALSE(end->enabled);
    vbe->run();
    EXPECT_TRUE(end->get("Enabled").toBool());
    vbe->end();
    EXPECT_FALSE(end->enabled);
}

TEST_F(Environment, AddInsComeFromTheListFileAndConnectThroughTheRegistry) {
    // Entries with 1 are connected by startup and entries with 0 are only listed; all three count,
    // and the broken one fails with a single prompt.
    profile::WritePrivateProfileString("Add-Ins32", "IdeTest.Noting", "1", "vbaddin.ini");
    profile::WritePrivateProfileString("Add-Ins32", "IdeTest.Broken", "1", "vbaddin.ini");
    profile::WritePrivateProfileString("Add-Ins32", "IdeTest.Later", "0", "vbaddin.ini");
    auto addins = vbe->Addins();
    addins->startup();
    EXPECT_EQ(addins->Count(), 3);
    // Lookup by prog id ignores case.
    auto noting = addins->Item(Variant("ideTEST.noting"));
    EXPECT_TRUE(noting->Connect());
    EXPECT_EQ(NotingAddIn::log(), (std::vector<std::string>{"OnConnection 1 VBE IdeTest.Noting", "OnStartupComplete"}));
    EXPECT_EQ(noting->Object()->get("Greeting").toString(), "hello");
    auto broken = addins->Item(Variant("IdeTest.Broken"));
    EXPECT_FALSE(broken->Connect());
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_NE(prompter->shown[0].text.find("cannot start"), std::string::npos);
    EXPECT_FALSE(addins->Item(Variant("IdeTest.Later"))->Connect());

    // Update rereads the list, raising Count to 4, and sends OnAddInsUpdate to connected add-ins.
    profile::WritePrivateProfileString("Add-Ins32", "IdeTest.Another", "0", "vbaddin.ini");
    addins->call("Update");
    EXPECT_EQ(addins->Count(), 4);
    EXPECT_EQ(NotingAddIn::log().back(), "OnAddInsUpdate");

    // Disconnecting through the property passes 1 and clears Object; setConnect(true) then
    // reconnects with 0.
    noting->let("Connect", Variant(false));
    EXPECT_EQ(NotingAddIn::log().back(), "OnDisconnection 1");
    EXPECT_TRUE(noting->get("Object").isNothing());
    noting->setConnect(true);
    EXPECT_EQ(NotingAddIn::log().back(), "OnConnection 0 VBE IdeTest.Noting");
    addins->setLoadOnStartup("IdeTest.Noting", false);
    EXPECT_EQ(profile::GetPrivateProfileString("Add-Ins32", "IdeTest.Noting", "", "vbaddin.ini"), "0");
    // Shutdown disconnects the add-in still connected, passing 0.
    addins->shutdown();
    EXPECT_EQ(NotingAddIn::log().back(), "OnDisconnection 0");
}
