// The templates on the IDE model's designers and code, reached by member
// name as a macro reaches them.
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>

#include "ide/tests/fixture.h"
#include "VBStencils/CCodeTemplate.h"
#include "VBStencils/CControlTemplate.h"
#include "VBStencils/CPropertyTemplate.h"
#include "automation/collection.h"

using automation::Variant;

namespace {

// Wraps an automation object in a Variant, the argument form that every template method in these
// tests takes.
Variant obj(const automation::ObjectPtr& p) { return Variant(p); }

// Each test gets a fresh FixtureProject with components Form1, Form2 and Module1, whose designers
// are fetched once when the test starts.
class IdeTemplates : public ::testing::Test {
protected:
    idetest::FixtureProject fx;
    // Initialised after fx because members are built in declaration order, so this member and
    // form2 must stay below fx.
    std::shared_ptr<ide::VBForm> form1 = fx.component("Form1")->Designer();
    std::shared_ptr<ide::VBForm> form2 = fx.component("Form2")->Designer();

    // Appends the text to the named component's code module; the tests pass CRLF line breaks, as
    // the module stores them.
    void addCode(const std::string& component, const std::string& text) {
        fx.component(component)->CodeModule()->AddFromString(text);
    }
    // Walks the template's procedure collection in its own order and takes each item's Name, so
    // the result shows the order in which procedures were collected.
    std::vector<std::string> procedureNames(const CControlTemplate& t) {
        std::vector<std::string> out;
        auto e = t.procedures()->items().collection()->enumerate();
        // Each item is cast to CProcedure; an item of another type would give a null pointer here.
        for (Variant p; e->next(p);) out.push_back(std::dynamic_pointer_cast<CProcedure>(p.toObject())->Name);
        return out;
    }
};

// txtName0_Change is in the module but is not collected: a name that merely starts with a selected
// control's name does not match it.
TEST_F(IdeTemplates, RecordingAFrameTakesItsControlsProceduresDepthFirst) {
    addCode("Form1",
            "Private Sub fraBox_Click()\r\nEnd Sub\r\n\r\n"
            "Private Sub txtName_Change()\r\n    Debug.Print 1\r\nEnd Sub\r\n\r\n"
            "Private Sub txtName0_Change()\r\nEnd Sub\r\n\r\n"
            "Public Property Get txtName_Value() As String\r\n    txtName_Value = txtName.Text\r\nEnd Property\r\n\r\n"
            "Public Property Let txtName_Value(ByVal v As String)\r\n    txtName.Text = v\r\nEnd Property\r\n");
    // The frame is selected first; txtName is then added to the selection with the second argument
    // true.
    form1->selectOnly(form1->findByName("fraBox"));
    form1->select(form1->findByName("txtName"), true);  // selected with its frame: collected once
    CControlTemplate t;
    t.SaveFromControls(obj(form1->SelectedVBControls()));
    EXPECT_EQ(procedureNames(t),
              (std::vector<std::string>{"fraBox_Click", "txtName_Change", "txtName_Value", "cmdGo_Click"}));
    // The key is given in upper case, so this lookup also shows that procedure keys are matched
    // without regard to case.
    auto value =
        std::dynamic_pointer_cast<CProcedure>(t.procedures()->items().Item(Variant("TXTNAME_VALUE")).toObject());
    EXPECT_TRUE(value->HasGet);
    EXPECT_TRUE(value->HasLet);
    EXPECT_FALSE(value->HasSet);
    // The property is one entry with Get and Let parts kept in their own fields, while Code stays
    // empty; the Sub below has ProcType 1 and Scope 1.
    EXPECT_EQ(value->ProcType, 2);
    EXPECT_EQ(value->Code, "");
    // A procedure's lines include the blank line the IDE counts to it.
    EXPECT_EQ(value->GetCode,
              "\r\nPublic Property Get txtName_Value() As String\r\n    txtName_Value = txtName.Text\r\nEnd Property");
    auto change =
        std::dynamic_pointer_cast<CProcedure>(t.procedures()->items().Item(Variant("txtName_Change")).toObject());
    EXPECT_EQ(change->Code, "\r\nPrivate Sub txtName_Change()\r\n    Debug.Print 1\r\nEnd Sub");
    EXPECT_EQ(change->ProcType, 1);
    EXPECT_EQ(change->Scope, 1);
    // The saved control bytes are exactly the VBControls500 payload that the selection's copy left
    // on the clipboard, held with lower bound 1.
    ASSERT_TRUE(t.controls()->hasData());
    EXPECT_EQ(t.controls()->lowerBound(), 1);
    EXPECT_EQ(t.controls()->bytes(), *fx.vbe->clipboard().data("VBControls500"));

    // Applied to the other form: the controls and the Sub procedures, not
    // the property's parts.
    fx.vbe->clipboard().setData("Other", "x");
    // Apply recreates the controls on Form2 and adds only the Sub procedures to its module.
    t.Apply(obj(form2));
    EXPECT_TRUE(form2->findByName("fraBox"));
    EXPECT_TRUE(form2->findByName("txtName"));
    // The nesting survives the paste: txtName is still contained in fraBox on the new form.
    EXPECT_EQ(form2->findByName("txtName")->Container(), form2->findByName("fraBox"));
    const std::string code =
        fx.component("Form2")->CodeModule()->Lines(1, fx.component("Form2")->CodeModule()->CountOfLines());
    EXPECT_NE(code.find("Private Sub txtName_Change()\r\n    Debug.Print 1\r\nEnd Sub"), std::string::npos) << code;
    EXPECT_NE(code.find("Private Sub fraBox_Click()"), std::string::npos);
    EXPECT_EQ(code.find("Property Get txtName_Value"), std::string::npos);
}

// NoCopy throws away every write and answers every read with nothing, so Save can find no copied
// controls.
TEST_F(IdeTemplates, SavingWithoutCopiedDataRaisesAndPastingNothingTouchesNothing) {
    CControlTemplate t;
    // An empty selection copies a payload without controls; a selection of
    // nothing on a form whose IDE copies nothing is the error.
    struct NoCopy : ide::Clipboard {
        void setData(const std::string&, const std::string&) override {}
        std::optional<std::string> data(const std::string&) const override { return std::nullopt; }
    };
    fx.vbe->setClipboard(std::make_shared<NoCopy>());
    form1->selectOnly(form1->findByName("cmdGo"));
    try {
        t.controls()->Save(obj(form1->SelectedVBControls()));
        ADD_FAILURE() << "no error";
    } catch (const automation::Error& e) {
        // The raised error carries kErrNoControlData, and no partial data is left behind, as the
        // next check shows.
        EXPECT_EQ(e.number(), kErrNoControlData);
    }
    EXPECT_FALSE(t.controls()->hasData());

    // A memory clipboard with an unrelated entry shows that neither paste below disturbs what the
    // user had on the clipboard.
    auto clip = std::make_shared<ide::MemoryClipboard>();
    fx.vbe->setClipboard(clip);
    clip->setData("Other", "kept");
    const std::string before = fx.component("Form2")->fileBytes();
    // Paste with no data at all, and then with bytes that are not copied controls, both return
    // without error and leave Form2's file bytes unchanged.
    t.controls()->Paste(obj(form2));  // no data
    automation::VariantArray junk;
    junk.lowerBound = 1;
    // Builds a byte array, one Variant per character, in the same form SetData takes real control
    // data.
    for (char c : std::string("not controls")) junk.variants().emplace_back(static_cast<uint8_t>(c));
    t.controls()->SetData(Variant(junk));
    t.controls()->Paste(obj(form2));  // not copied controls
    EXPECT_EQ(clip->data("Other").value_or(""), "kept");
    EXPECT_EQ(fx.component("Form2")->fileBytes(), before);
}

// The payload comes from a real copy of lstItems but is stored with lower bound 5, and the paste
// still creates the control, so Paste does not assume index 0 or 1.
TEST_F(IdeTemplates, PasteTakesTheDataWhateverItsLowerBound) {
    form1->selectOnly(form1->findByName("lstItems"));
    form1->SelectedVBControls()->Copy();
    const std::string payload = *fx.vbe->clipboard().data("VBControls500");
    automation::VariantArray data;
    data.lowerBound = 5;
    for (char c : payload) data.variants().emplace_back(static_cast<uint8_t>(c));
    CControl c;
    c.SetData(Variant(data));
    fx.vbe->clipboard().setData("Other", "x");
    c.Paste(obj(form2));
    EXPECT_TRUE(form2->findByName("lstItems"));
}

TEST_F(IdeTemplates, PropertyTemplateRecordsAFontAndAppliesToItsClassOnly) {
    auto cmd = form1->findByName("cmdGo");
    auto names = automation::Collection::create();
    // The list holds an empty name, an unknown name and a repeated Caption; the keys expected
    // below drop the first two, keep Caption once and expand Font into eight keys in a fixed
    // order.
    for (const char* n : {"Caption", "Font", "", "NoSuchProperty", "Enabled", "Caption"}) names->Add(Variant(n));
    CPropertyTemplate t;
    cmd->Properties()->Item(Variant("Caption"))->setValue(Variant("Apply"));
    auto font = cmd->Properties()->Item(Variant("Font"))->Value().toObject();
    automation::Args bold{Variant("Bold")};
    // Sets Bold through the font's Item("Bold").Value, the same path a macro uses.
    font->invoke("Item", automation::CallKind::Get, bold).toObject()->let("Value", Variant(true));
    t.SaveControlProperties(obj(cmd), obj(names));
    EXPECT_EQ(t.ClassName, "CommandButton");
    std::vector<std::string> keys;
    for (const auto& p : t.properties()->all()) keys.push_back(p->Key());
    EXPECT_EQ(keys, (std::vector<std::string>{"Caption", "Font.Name", "Font.Size", "Font.Bold", "Font.Italic",
                                              "Font.Underline", "Font.Strikethrough", "Font.Weight", "Font.Charset",
                                              "Enabled"}));

    // A second recording keeps the first values.
    auto txt = form1->findByName("txtName");
    auto textNames = automation::Collection::create();
    textNames->Add(Variant("Caption"));
    textNames->Add(Variant("Text"));
    // Recording from cmdGo again with Caption and Text keeps the Caption entry at the value
    // "Apply".
    t.SaveControlProperties(obj(cmd), obj(textNames));
    EXPECT_EQ(std::dynamic_pointer_cast<CProperty>(t.properties()->items().Item(Variant("Caption")).toObject())
                  ->Value.toString(),
              "Apply");

    // Applied to the other form's controls after a save and load: values
    // come back as text and convert to each property's type.
    t.properties()->items().Remove(Variant("Enabled"));
    auto loaded = std::make_shared<CPropertyTemplate>();
    const std::string file = fx.dir.path() + "/Btn.ptt";
    ASSERT_TRUE(t.SaveTemplate(file));
    ASSERT_TRUE(loaded->LoadTemplate(file));
    // A new VB.TextBox on Form2 gives ApplyToControls a control of another class, which must be
    // skipped.
    fx.component("Form2")->Designer()->VBControls()->Add("VB.TextBox");
    loaded->ApplyToControls(obj(form2->VBControls()));
    auto target = form2->findByName("cmdGo");
    EXPECT_EQ(target->Properties()->Item(Variant("Caption"))->Value().toString(), "Apply");
    auto targetFont = target->Properties()->Item(Variant("Font"))->Value().toObject();
    automation::Args b2{Variant("Bold")};
    EXPECT_TRUE(targetFont->invoke("Item", automation::CallKind::Get, b2).toObject()->get("Value").toBool());
    const std::string text = fx.component("Form2")->fileBytes();
    // After the template is applied, the saved form text shows the font's Weight and Size lines in
    // the designer's file format.
    EXPECT_NE(text.find("Weight          =   700"), std::string::npos) << text;
    EXPECT_NE(text.find("Size            =   8.25"), std::string::npos) << text;
    // The text box kept its own properties.
    auto box = form2->findByName("Text1");
    ASSERT_TRUE(box);
    // The new text box still has the five properties it was created with, so nothing from the
    // template was added to it.
    EXPECT_EQ(box->node()->props.size(), 5u);

    // Lower-case class names do not match.
    loaded->ClassName = "commandbutton";
    target->Properties()->Item(Variant("Caption"))->setValue(Variant("Before"));
    // ApplyToControl compares ClassName with case, so "commandbutton" does not match CommandButton
    // and Caption stays "Before".
    loaded->ApplyToControl(obj(target));
    EXPECT_EQ(target->Properties()->Item(Variant("Caption"))->Value().toString(), "Before");
    (void)txt;
}

// Each value is applied on its own: one that does not convert, or a property the control lacks, is
// passed over without stopping the rest.
TEST_F(IdeTemplates, ValuesTheControlRefusesAreSkipped) {
    CPropertyTemplate t;
    t.ClassName = "CommandButton";
    // Builds a CProperty by hand and keys it by its name, as a loaded template would hold it.
    auto add = [&](const char* name, Variant v) {
        auto p = std::make_shared<CProperty>();
        p->PropertyName = name;
        p->Value = v;
        t.properties()->items().Add(p, Variant(name));
    };
    add("Left", Variant("not a number"));
    add("NoSuch", Variant("1"));
    add("Top", Variant("555"));
    auto cmd = form2->findByName("cmdGo");
    t.ApplyToControl(obj(cmd));
    // Left keeps the fixture's 120 because "not a number" was refused, while Top takes 555
    // converted from its text.
    EXPECT_EQ(cmd->Properties()->Item(Variant("Left"))->Value().toLong(), 120);
    EXPECT_EQ(cmd->Properties()->Item(Variant("Top"))->Value().toLong(), 555);
}

TEST_F(IdeTemplates, InsertAndPasteCode) {
    auto module = fx.component("Module1")->CodeModule();
    const std::string line3 = module->Lines(3, 1), line5 = module->Lines(5, 1);
    CCodeTemplate t;
    t.setCode("' first\r\n' second");
    auto pane = module->CodePane();
    pane->SetSelection(3, 1, 5, 1);
    t.PasteCode(obj(pane));
    EXPECT_EQ(module->Lines(3, 2), "' first\r\n' second");
    EXPECT_EQ(module->Lines(5, 1), line3);
    EXPECT_EQ(module->Lines(7, 1), line5);

    namespace fs = std::filesystem;
    // Counts the entries in the system temporary folder whose names start with "stencils-", so a
    // temporary file left by InsertCode would show up as a higher count.
    auto leftovers = [] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(QDir::tempPath().toStdString()))
            n += e.path().filename().string().starts_with("stencils-");
        return n;
    };
    const int before = leftovers();
    const int lines = module->CountOfLines();
    t.InsertCode(obj(fx.component("Module1")));
    // InsertCode adds exactly the two template lines to Module1.
    EXPECT_EQ(module->CountOfLines(), lines + 2);
    const std::string all = module->Lines(1, module->CountOfLines());
    // Before the first procedure with the lines the IDE counts to it.
    EXPECT_NE(all.find("Private mValue As Long, mName As String\r\n' first\r\n' second\r\n\r\n' Returns the value"),
              std::string::npos)
        << all;
    EXPECT_EQ(leftovers(), before);
    // A failing insert is ignored and leaves no file either.
    t.InsertCode(Variant::nothing());
    EXPECT_EQ(leftovers(), before);
    EXPECT_THROW(t.PasteCode(Variant::nothing()), automation::Error);
}

}  // namespace
