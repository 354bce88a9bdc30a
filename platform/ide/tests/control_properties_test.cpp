// Properties a control has without a line in its form text, the types an
// assignment converts to, and a font's members.
#include <gtest/gtest.h>

#include "automation/tests/raised.h"
#include "ide/tests/fixture.h"

using namespace ide;
using automation::Variant;
using automation::VarType;

namespace {

class ControlProperties : public ::testing::Test {
protected:
    idetest::FixtureProject fx;
    std::shared_ptr<VBForm> form2 = fx.component("Form2")->Designer();
    std::shared_ptr<VBControl> button = form2->findByName("cmdGo");

    static Variant valueOf(const std::shared_ptr<VBControl>& c, const char* name) {
        return c->Properties()->Item(Variant(name))->Value();
    }
    static automation::ObjectPtr fontOf(const std::shared_ptr<VBControl>& c) { return valueOf(c, "Font").toObject(); }
    static Variant member(const automation::ObjectPtr& font, const char* name) {
        automation::Args a{Variant(name)};
        return font->invoke("Item", automation::CallKind::Get, a).toObject()->get("Value");
    }
    static void setMember(const automation::ObjectPtr& font, const char* name, const Variant& v) {
        automation::Args a{Variant(name)};
        font->invoke("Item", automation::CallKind::Get, a).toObject()->let("Value", v);
    }
    // The control's block as the form text now holds it.
    std::string block(const std::string& component, const std::string& control) const {
        std::string text = fx.component(component)->fileBytes();
        auto at = text.find(" " + control + " \r\n");
        auto end = text.find("   End\r\n", at);
        return text.substr(at, end - at);
    }
};

TEST_F(ControlProperties, UnwrittenPropertiesReadTheirClassDefaultsWithTheirTypes) {
    struct Case {
        const char* control;
        const char* property;
        Variant expected;
    };
    auto txt = fx.component("Form1")->Designer()->findByName("txtName");
    auto lbl = fx.component("Form1")->Designer()->findByName("lblInfo");
    const Case cases[] = {
        {"cmdGo", "Enabled", Variant(true)},
        {"cmdGo", "Visible", Variant(true)},
        {"cmdGo", "Default", Variant(false)},
        {"cmdGo", "BackColor", Variant(int32_t(0x8000000F))},
        {"cmdGo", "Caption", Variant("Other")},
        {"cmdGo", "Left", Variant(120.0f)},
        {"cmdGo", "TabIndex", Variant(int16_t(0))},
        {"cmdGo", "ToolTipText", Variant("")},
        {"cmdGo", "HelpContextID", Variant(int32_t(0))},
        {"txtName", "MultiLine", Variant(false)},
        {"txtName", "Text", Variant("say \"hi\"")},
        {"txtName", "MaxLength", Variant(int32_t(0))},
        {"lblInfo", "WordWrap", Variant(false)},
        {"lblInfo", "Index", Variant(int32_t(0))},
    };
    for (const auto& c : cases) {
        auto control = std::string(c.control) == "cmdGo" ? button : std::string(c.control) == "txtName" ? txt : lbl;
        Variant v = valueOf(control, c.property);
        EXPECT_EQ(v.type(), c.expected.type()) << c.control << "." << c.property;
        EXPECT_TRUE(v.equals(c.expected)) << c.control << "." << c.property << " = " << v.toString();
    }
    EXPECT_EQ(raisedNumber([&] { valueOf(button, "Nope"); }), 9);
    EXPECT_EQ(raisedNumber([&] { valueOf(button, "Text"); }), 9);  // a text box's, not a button's
    // Reading changes nothing.
    EXPECT_FALSE(fx.component("Form2")->IsDirty());
}

TEST_F(ControlProperties, AssignmentConvertsToThePropertysTypeOrRaises380) {
    struct Case {
        const char* property;
        Variant value;
        const char* line;  // the line written; "" when refused
    };
    const Case cases[] = {
        {"Left", Variant("123"), "      Left            =   123\r\n"},
        {"Caption", Variant(int32_t(5)), "      Caption         =   \"5\"\r\n"},
        {"Caption", Variant("say \"so\""), "      Caption         =   \"say \"\"so\"\"\"\r\n"},
        {"Enabled", Variant("False"), "      Enabled         =   0   'False\r\n"},
        {"Visible", Variant(int32_t(0)), "      Visible         =   0   'False\r\n"},
        {"Default", Variant("-1"), "      Default         =   -1  'True\r\n"},
        {"BackColor", Variant(int32_t(255)), "      BackColor       =   &H000000FF&\r\n"},
        {"BackColor", Variant("&H8000000F"), "      BackColor       =   &H8000000F&\r\n"},
        {"Width", Variant("1234.5"), "      Width           =   1234.5\r\n"},
        {"TabIndex", Variant(3.6), "      TabIndex        =   4\r\n"},
        {"Left", Variant("abc"), ""},
        {"TabIndex", Variant(int32_t(70000)), ""},
        {"Enabled", Variant("maybe"), ""},
        {"Caption", Variant::null(), ""},
        {"Caption", Variant::nothing(), ""},
    };
    for (const auto& c : cases) {
        idetest::FixtureProject fresh;
        auto cmd = fresh.component("Form2")->Designer()->findByName("cmdGo");
        const std::string before = fresh.component("Form2")->fileBytes();
        int raised = raisedNumber([&] { cmd->Properties()->Item(Variant(c.property))->setValue(c.value); });
        const std::string after = fresh.component("Form2")->fileBytes();
        if (!*c.line) {
            EXPECT_EQ(raised, 380) << c.property << " = " << (c.value.isString() ? c.value.toString() : "?");
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(raised, 0) << c.property;
        EXPECT_NE(after.find(c.line), std::string::npos) << c.property << "\n" << after;
    }
}

TEST_F(ControlProperties, NewLinesGoInTheDesignersOrder) {
    button->Properties()->Item(Variant("Enabled"))->setValue(Variant(false));
    button->Properties()->Item(Variant("ToolTipText"))->setValue(Variant("Runs it"));
    button->Properties()->Item(Variant("Appearance"))->setValue(Variant(int32_t(0)));
    EXPECT_EQ(block("Form2", "cmdGo"),
              " cmdGo \r\n"
              "      Appearance      =   0\r\n"
              "      Caption         =   \"Other\"\r\n"
              "      Enabled         =   0   'False\r\n"
              "      Height          =   375\r\n"
              "      Left            =   120\r\n"
              "      TabIndex        =   0\r\n"
              "      ToolTipText     =   \"Runs it\"\r\n"
              "      Top             =   120\r\n"
              "      Width           =   1000\r\n");
    EXPECT_FALSE(valueOf(button, "Enabled").toBool());
    EXPECT_EQ(valueOf(button, "ToolTipText").toString(), "Runs it");
}

TEST_F(ControlProperties, AControlWithoutAFontBlockHasTheDefaultFont) {
    auto font = fontOf(button);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->className(), "Properties");
    std::vector<std::string> names;
    auto e = font->newEnum();
    for (Variant item; e->next(item);) names.push_back(item.toObject()->get("Name").toString());
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Size", "Bold", "Italic", "Underline", "Strikethrough", "Weight",
                                               "Charset"}));
    EXPECT_EQ(member(font, "Name").toString(), "MS Sans Serif");
    EXPECT_FLOAT_EQ(member(font, "Size").toSingle(), 8.25f);
    EXPECT_EQ(member(font, "Bold").type(), VarType::Boolean);
    EXPECT_FALSE(member(font, "Bold").toBool());
    EXPECT_EQ(member(font, "Weight").toInteger(), 400);
    EXPECT_FALSE(fx.component("Form2")->IsDirty());
}

TEST_F(ControlProperties, BoldAndWeightStayConsistentAndTheTextKeepsWeight) {
    auto font = fontOf(button);
    setMember(font, "Bold", Variant(true));
    setMember(font, "Italic", Variant("True"));
    setMember(font, "Size", Variant("12"));
    EXPECT_EQ(member(font, "Weight").toInteger(), 700);
    EXPECT_TRUE(member(font, "Bold").toBool());
    EXPECT_EQ(block("Form2", "cmdGo"),
              " cmdGo \r\n"
              "      Caption         =   \"Other\"\r\n"
              "      BeginProperty Font \r\n"
              "         Name            =   \"MS Sans Serif\"\r\n"
              "         Size            =   12\r\n"
              "         Charset         =   0\r\n"
              "         Weight          =   700\r\n"
              "         Underline       =   0   'False\r\n"
              "         Italic          =   -1  'True\r\n"
              "         Strikethrough   =   0   'False\r\n"
              "      EndProperty\r\n"
              "      Height          =   375\r\n"
              "      Left            =   120\r\n"
              "      TabIndex        =   0\r\n"
              "      Top             =   120\r\n"
              "      Width           =   1000\r\n");
    struct Case {
        const char* member;
        Variant value;
        bool bold;
        int weight;
    };
    const Case cases[] = {
        // clang-format off
        {"Weight", Variant(int32_t(400)), false, 400},
        {"Weight", Variant(int32_t(800)), true, 800},
        {"Bold", Variant(false), false, 400},
        {"Weight", Variant("550"), false, 550},
        {"Weight", Variant(int32_t(551)), true, 551},
        {"Bold", Variant(int32_t(-1)), true, 700},
        // clang-format on
    };
    for (const auto& c : cases) {
        setMember(font, c.member, c.value);
        EXPECT_EQ(member(font, "Bold").toBool(), c.bold) << c.member << " " << c.value.toString();
        EXPECT_EQ(member(font, "Weight").toInteger(), c.weight) << c.member << " " << c.value.toString();
        EXPECT_EQ(block("Form2", "cmdGo").find("Bold"), std::string::npos);
    }
    EXPECT_EQ(raisedNumber([&] { setMember(font, "Size", Variant("big")); }), 380);
    EXPECT_EQ(raisedNumber([&] { button->Properties()->Item(Variant("Font"))->setValue(Variant("Arial")); }), 383);
}

TEST_F(ControlProperties, PropertiesOfAnUnknownClassKeepTheTypeTheirTextShows) {
    fx.dir.write("Tabs.frm",
                 "VERSION 5.00\r\nBegin VB.Form Tabs \r\n   Begin TabDlg.SSTab tab1 \r\n"
                 "      Caption         =   \"One\"\r\n      Tabs            =   3\r\n   End\r\nEnd\r\n"
                 "Attribute VB_Name = \"Tabs\"\r\n");
    auto c = fx.project->VBComponents()->AddFile(fx.dir.path() + "/Tabs.frm");
    auto tab = c->Designer()->findByName("tab1");
    tab->Properties()->Item(Variant("Caption"))->setValue(Variant(int32_t(7)));
    tab->Properties()->Item(Variant("Tabs"))->setValue(Variant("4"));
    EXPECT_EQ(raisedNumber([&] { tab->Properties()->Item(Variant("Tabs"))->setValue(Variant("four")); }), 380);
    EXPECT_EQ(raisedNumber([&] { tab->Properties()->Item(Variant("Enabled")); }), 9);
    std::string text = c->fileBytes();
    EXPECT_NE(text.find("Caption         =   \"7\"\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Tabs            =   4\r\n"), std::string::npos) << text;
}

TEST_F(ControlProperties, EnumerationListsWrittenPropertiesThenTheClassTable) {
    std::vector<std::string> names;
    auto e = button->Properties()->newEnum();
    for (Variant item; e->next(item);) names.push_back(item.toObject()->get("Name").toString());
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 7),
              (std::vector<std::string>{"Name", "Caption", "Height", "Left", "TabIndex", "Top", "Width"}));
    EXPECT_NE(std::find(names.begin(), names.end(), "Enabled"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Font"), names.end());
    EXPECT_EQ(std::count(names.begin(), names.end(), "Caption"), 1);
    EXPECT_EQ(button->Properties()->Count(), static_cast<int>(names.size()));
}

}  // namespace
