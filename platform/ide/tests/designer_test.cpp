#include <gtest/gtest.h>

#include "automation/tests/raised.h"
#include "ide/tests/fixture.h"

using namespace ide;
using automation::Variant;

class Designers : public ::testing::Test {
protected:
    idetest::FixtureProject fx;
    std::shared_ptr<VBForm> form = fx.component("Form1")->Designer();

    std::vector<std::string> names(const std::vector<std::shared_ptr<VBControl>>& controls) {
        std::vector<std::string> out;
        for (const auto& c : controls) out.push_back(c->name());
        return out;
    }
};

TEST_F(Designers, ControlsInDesignerOrderWithContainers) {
    ASSERT_TRUE(form);
    EXPECT_FALSE(fx.component("Module1")->Designer());
    EXPECT_FALSE(fx.component("Class1")->Designer());
    EXPECT_EQ(names(form->controls()), (std::vector<std::string>{"fraBox", "txtName", "cmdGo", "lstItems", "lblInfo"}));
    auto controls = form->VBControls();
    EXPECT_EQ(controls->Count(), 5);
    EXPECT_EQ(controls->Item(1)->ClassName(), "TextBox");
    EXPECT_EQ(controls->Item(1)->Container(), controls->Item(0));
    EXPECT_EQ(controls->Item(0)->Container(), form->formControl());
    EXPECT_EQ(form->formControl()->Container(), nullptr);
    EXPECT_EQ(raisedNumber([&] { controls->Item(5); }), 9);
    EXPECT_EQ(controls->Item(2)->number("Left"), 240);
}

TEST_F(Designers, PropertiesByNameWithGroupsIndexesAndBinaryValues) {
    auto txt = form->findByName("TXTNAME");
    auto props = txt->Properties();
    EXPECT_EQ(props->Item(Variant("name"))->Value().toString(), "txtName");
    EXPECT_EQ(props->Item(Variant("TEXT"))->Value().toString(), "say \"hi\"");
    EXPECT_EQ(props->Item(Variant("Left"))->Value().toLong(), 240);
    EXPECT_EQ(props->Item(Variant("Index"))->Value().toLong(), -1);
    EXPECT_EQ(form->findByName("lblInfo")->Properties()->Item(Variant("Index"))->Value().toLong(), 0);
    auto font = props->Item(Variant("Font"))->Value().toObject();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->className(), "Properties");
    automation::Args a{Variant("Size")};
    EXPECT_DOUBLE_EQ(font->invoke("Item", automation::CallKind::Get, a).toObject()->get("Value").toDouble(), 9.75);
    EXPECT_EQ(raisedNumber([&] { props->Item(Variant("Nope")); }), 9);
    EXPECT_EQ(form->formControl()->Properties()->Item(Variant("StartUpPosition"))->Value().toLong(), 3);
    EXPECT_EQ(form->formControl()->Properties()->Item(Variant("Icon"))->Value().toString(), "ICONDATA-ICON-16");
    EXPECT_EQ(form->findByName("cmdGo")->Properties()->Item(Variant("Picture"))->Value().toString(), "PICT-8B!");
    std::vector<std::string> listed;
    for (const auto& n : props->names()) listed.push_back(n);
    EXPECT_EQ(listed, (std::vector<std::string>{"Name", "Font", "Height", "Left", "TabIndex", "Text", "Top", "Width"}));
}

TEST_F(Designers, SettingPropertiesRewritesOnlyTheirLines) {
    auto txt = form->findByName("txtName");
    txt->Properties()->Item(Variant("Left"))->setValue(Variant(int32_t(300)));
    auto font = txt->Properties()->Item(Variant("Font"))->Value().toObject();
    automation::Args a{Variant("Bold")};
    font->invoke("Item", automation::CallKind::Get, a).toObject()->let("Value", Variant(false));
    std::string text = fx.component("Form1")->fileBytes();
    std::string expected = idetest::kFormText;
    expected.replace(expected.find("Left            =   240\r\n         TabIndex        =   1") + 20, 3, "300");
    expected.replace(expected.find("Bold            =   -1  'True"), 29, "Bold            =   0   'False");
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(fx.component("Form1")->IsDirty());
}

TEST_F(Designers, IndexedPropertiesTakeTheirIndex) {
    fx.dir.write("Tabs.frm",
                 "VERSION 5.00\r\nBegin VB.Form Tabs \r\n   Begin TabDlg.SSTab tab1 \r\n"
                 "      TabCaption(0)   =   \"One\"\r\n      TabCaption(1)   =   \"Two\"\r\n   End\r\nEnd\r\n"
                 "Attribute VB_Name = \"Tabs\"\r\n");
    auto c = fx.project->VBComponents()->AddFile(fx.dir.path() + "/Tabs.frm");
    auto prop = c->Designer()->findByName("tab1")->Properties()->Item(Variant("tabcaption"));
    EXPECT_EQ(prop->NumIndices(), 1);
    EXPECT_EQ(prop->IndexedValue(1).toString(), "Two");
    EXPECT_EQ(raisedNumber([&] { prop->Value(); }), 450);
    prop->setIndexedValue(0, Variant("First"));
    EXPECT_NE(c->fileBytes().find("      TabCaption(0)   =   \"First\"\r\n"), std::string::npos);
}

TEST_F(Designers, SelectionCopyAndPasteBetweenTwoForms) {
    auto frame = form->findByName("fraBox");
    frame->setInSelection(true);
    form->findByName("txtName")->setInSelection(true);
    form->findByName("lstItems")->setInSelection(true);
    EXPECT_EQ(form->SelectedVBControls()->Count(), 3);
    EXPECT_EQ(form->SelectedVBControls()->Item(0), frame);
    form->SelectedVBControls()->Copy();
    auto payload = fx.vbe->clipboard().data(kControlsFormat);
    ASSERT_TRUE(payload);
    EXPECT_EQ(payload->substr(0, 4), "KSVC");
    auto text = decodeControlsPayload(*payload);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find("Begin VB.TextBox txtName"),
              text->rfind("Begin VB.TextBox txtName"));  // copied once, in its frame
    EXPECT_NE(text->find("Picture         =   frx:504943542D384221"), std::string::npos);

    auto other = fx.component("Form2")->Designer();
    other->Paste();
    EXPECT_EQ(names(other->controls()), (std::vector<std::string>{"fraBox", "txtName", "cmdGo1", "lstItems", "cmdGo"}));
    EXPECT_EQ(names(other->selected()), (std::vector<std::string>{"fraBox", "lstItems"}));
    auto pastedButton = other->findByName("cmdGo1");
    EXPECT_EQ(pastedButton->Container(), other->findByName("fraBox"));
    EXPECT_EQ(pastedButton->Properties()->Item(Variant("Picture"))->Value().toString(), "PICT-8B!");
    auto list = other->findByName("lstItems")->Properties()->Item(Variant("List"));
    EXPECT_EQ(list->IndexedValue(0).toString(), "one");
    EXPECT_EQ(list->IndexedValue(1).toString(), "two");
    auto form2 = fx.component("Form2");
    EXPECT_TRUE(form2->binaryPresent());
    EXPECT_NE(form2->fileBytes().find("Picture         =   \"Form2.frx\":"), std::string::npos);

    form2->SaveAs(fx.dir.path() + "/Form2.frm");
    idetest::FixtureProject again;
    auto reread = again.vbe->VBProjects()->AddFromFile(fx.project->FileName());
    auto reloaded = reread->VBComponents()->Item(Variant("Form2"))->Designer();
    ASSERT_TRUE(reloaded->findByName("cmdGo1"));
    EXPECT_EQ(reloaded->findByName("cmdGo1")->Properties()->Item(Variant("Picture"))->Value().toString(), "PICT-8B!");

    form->removeSelected();
    EXPECT_EQ(names(form->controls()), (std::vector<std::string>{"lblInfo"}));
    EXPECT_EQ(form->SelectedVBControls()->Count(), 0);
}

// The dialog of a test below: a default and a cancel button and a text box.
const char* const kDialogText =
    "VERSION 5.00\r\n"
    "Begin VB.Form frmDialog \r\n"
    "   Caption         =   \"Caf\xe9\"\r\n"
    "   Begin VB.CommandButton cmdOK \r\n"
    "      Caption         =   \"OK\"\r\n"
    "      Default         =   -1  'True\r\n"
    "      Height          =   375\r\n"
    "      Left            =   2000\r\n"
    "      TabIndex        =   1\r\n"
    "      Top             =   1500\r\n"
    "      Width           =   1000\r\n"
    "   End\r\n"
    "   Begin VB.CommandButton cmdCancel \r\n"
    "      Cancel          =   -1  'True\r\n"
    "      Caption         =   \"Cancel\"\r\n"
    "      Height          =   375\r\n"
    "      Left            =   3360\r\n"
    "      TabIndex        =   2\r\n"
    "      Top             =   1500\r\n"
    "      Width           =   1000\r\n"
    "   End\r\n"
    "   Begin VB.TextBox txtCaf\xe9 \r\n"
    "      Height          =   285\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   0\r\n"
    "      Top             =   120\r\n"
    "      Width           =   2000\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"frmDialog\"\r\n";

// Controls pasted on a form fit in: no second default or cancel button,
// tab indexes after the form's last in the order they had, moved off a
// control of their class they would cover, and in front of the form's
// controls, which its text lists front to back.
TEST_F(Designers, PastedControlsFitIntoTheFormTheyLandOn) {
    auto dialog = fx.project->VBComponents()->AddFile(fx.dir.write("Dialog.frm", kDialogText))->Designer();
    dialog->findByName("cmdOK")->setInSelection(true);
    dialog->findByName("cmdCancel")->setInSelection(true);
    dialog->SelectedVBControls()->Copy();
    struct Pasted {
        const char* name;
        bool isDefault, isCancel;
        int tabIndex, left, top;
    };
    const struct {
        const char* onto;
        std::vector<std::string> order;
        std::vector<Pasted> pasted;
    } cases[] = {
        {"frmDialog",
         {"cmdOK1", "cmdCancel1", "cmdOK", "cmdCancel", "txtCaf\xe9"},
         {{"cmdOK1", false, false, 3, 2120, 1620}, {"cmdCancel1", false, false, 4, 3480, 1620}}},
        {"frmDialog",
         {"cmdOK2", "cmdCancel2", "cmdOK1", "cmdCancel1", "cmdOK", "cmdCancel", "txtCaf\xe9"},
         {{"cmdOK2", false, false, 5, 2240, 1740}, {"cmdCancel2", false, false, 6, 3600, 1740}}},
        {"Form2",
         {"cmdOK", "cmdCancel", "cmdGo"},
         {{"cmdOK", true, false, 1, 2000, 1500}, {"cmdCancel", false, true, 2, 3360, 1500}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.onto) + " " + c.order.front());
        auto comp = fx.component(c.onto);
        auto target = comp->Designer();
        target->Paste();
        EXPECT_EQ(names(target->controls()), c.order);
        EXPECT_EQ(target->SelectedVBControls()->Count(), 2);
        for (const Pasted& p : c.pasted) {
            SCOPED_TRACE(p.name);
            auto control = target->findByName(p.name);
            ASSERT_TRUE(control);
            auto props = control->Properties();
            EXPECT_EQ(props->Item(Variant("Default"))->Value().toBool(), p.isDefault);
            EXPECT_EQ(props->Item(Variant("Cancel"))->Value().toBool(), p.isCancel);
            EXPECT_EQ(control->number("TabIndex"), p.tabIndex);
            EXPECT_EQ(control->number("Left"), p.left);
            EXPECT_EQ(control->number("Top"), p.top);
        }
        // Written in that order, the first of the form's text in front.
        const std::string text = comp->fileBytes();
        EXPECT_LT(text.find("Begin VB.CommandButton " + c.order[0] + " "),
                  text.find("Begin VB.CommandButton " + c.order[2] + " "));
    }
    EXPECT_TRUE(dialog->findByName("cmdOK")->Properties()->Item(Variant("Default"))->Value().toBool());
    EXPECT_TRUE(dialog->findByName("cmdCancel")->Properties()->Item(Variant("Cancel"))->Value().toBool());
}

// A pasted control is written anew, in the IDE's layout. A property whose
// line would then be read as the end or start of a control, or as the end
// of its group ("End=" read without a blank before its "="), is refused
// with a message that names it, and the form stays as it was; words that
// only begin so paste as they are.
TEST_F(Designers, APastedPropertyThatWouldReadBackOtherwiseIsRefused) {
    auto comp = fx.component("Form1");
    const std::string before = comp->fileBytes();
    const struct {
        const char* line;
        const char* refused;  // the property named, nullptr when it pastes
    } cases[] = {
        {"      End=   375", "End"},
        {"      Begin=\"Caf\xe9\"", "Begin"},
        {"      BeginProperty Font\r\n         EndProperty=1\r\n      EndProperty", "EndProperty"},
        {"      Ending          =   375\r\n      EndProperty = 1\r\n      Caption = \"Caf\xe9\"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        fx.vbe->clipboard().setData(kControlsFormat,
                                    encodeControlsPayload(std::string("Begin VB.Controls Clipboard\r\n"
                                                                      "   Begin VB.CommandButton cmdX \r\n") +
                                                          c.line + "\r\n   End\r\nEnd\r\n"));
        if (!c.refused) {
            form->Paste();
            const std::string written = writeFormBlock(*form->formControl()->node());
            auto again = parseFormBlock(written);
            ASSERT_TRUE(again);
            EXPECT_EQ(writeFormBlock(*again), written);
            continue;
        }
        try {
            form->Paste();
            ADD_FAILURE() << "pasted";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.number(), 5);
            EXPECT_NE(e.description().find(std::string("property \"") + c.refused + "\""), std::string::npos)
                << e.description();
        }
        EXPECT_EQ(names(form->controls()),
                  (std::vector<std::string>{"fraBox", "txtName", "cmdGo", "lstItems", "lblInfo"}));
        EXPECT_EQ(comp->fileBytes(), before);
    }
}

TEST_F(Designers, RenamingAControlAndAddingOne) {
    auto cmd = form->findByName("cmdGo");
    cmd->Properties()->Item(Variant("Name"))->setValue(Variant("cmdRun"));
    EXPECT_EQ(cmd->name(), "cmdRun");
    EXPECT_NE(fx.component("Form1")->fileBytes().find("      Begin VB.CommandButton cmdRun \r\n"), std::string::npos);
    EXPECT_EQ(raisedNumber([&] { cmd->Properties()->Item(Variant("Name"))->setValue(Variant("txtName")); }), 40041);
    auto added = form->VBControls()->Add("VB.CommandButton", form->findByName("fraBox"));
    EXPECT_EQ(added->name(), "Command1");
    EXPECT_EQ(added->Container(), form->findByName("fraBox"));
}

TEST(ControlsPayload, ReaderChecksMagicAndLength) {
    std::string good = encodeControlsPayload("abc");
    EXPECT_EQ(decodeControlsPayload(good), std::optional<std::string>("abc"));
    EXPECT_FALSE(decodeControlsPayload(good.substr(0, 9)));
    EXPECT_FALSE(
        decodeControlsPayload("KSVX\x03\x00\x00\x00"
                              "abc"));
    EXPECT_FALSE(decodeControlsPayload("KSV"));
    EXPECT_FALSE(decodeControlsPayload(good + "x"));
}

TEST_F(Designers, TabInAFocusedDesignerSelectsTheNextControlInTabOrder) {
    auto comp = fx.component("Form1");
    comp->DesignerWindow()->SetFocus();
    fx.vbe->SendKeys("{TAB}");
    ASSERT_EQ(form->SelectedVBControls()->Count(), 1);
    EXPECT_EQ(form->SelectedVBControls()->Item(0)->name(), "fraBox");
    fx.vbe->call("SendKeys", {Variant("{TAB}{TAB}")});
    EXPECT_EQ(form->SelectedVBControls()->Item(0)->name(), "cmdGo");
    fx.vbe->SendKeys("{TAB}{TAB}");
    EXPECT_EQ(form->SelectedVBControls()->Item(0)->name(), "fraBox");  // lblInfo has no tab stop; round again
    fx.component("Module1")->CodeModule()->CodePane()->Show();
    fx.vbe->SendKeys("{TAB}");
    EXPECT_EQ(form->SelectedVBControls()->Item(0)->name(), "fraBox");
}

TEST_F(Designers, SavingUnderANewNameRenamesTheCompanionInTheFormText) {
    auto comp = fx.component("Form1");
    comp->SaveAs(fx.dir.path() + "/Main.frm");
    std::string text = fx.dir.read("Main.frm");
    EXPECT_NE(text.find("   Icon            =   \"Main.frx\":0000\r\n"), std::string::npos);
    EXPECT_NE(text.find("         Picture         =   \"Main.frx\":0010\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Form1.frx"), std::string::npos);
    EXPECT_EQ(fx.dir.read("Main.frx"), idetest::frxBytes());
    EXPECT_EQ(comp->FileNames(2), fx.dir.path() + "/Main.frx");
}
