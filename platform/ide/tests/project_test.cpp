// Names a project and its components may take, and a form's texts held in
// its binary companion file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "automation/tests/raised.h"
#include "vbfs/native_path.h"
#include "ide/tests/fixture.h"

using namespace ide;
using automation::Variant;

namespace {

// Little-endian lengths, as the companion file writes them.
std::string le(std::size_t n, std::size_t width) {
    std::string out;
    for (std::size_t k = 0; k < width; ++k) out.push_back(static_cast<char>((n >> (8 * k)) & 0xFF));
    return out;
}

}  // namespace

// Only a Basic identifier whose letters Windows-1252 holds names a
// component or a project, however it is named: a refused name raises 380
// and changes nothing, the project file and the component's text included.
TEST(Names, AComponentOrProjectTakesOnlyABasicIdentifierOfWindows1252) {
    const std::string cyrillic = "m\xD0\x9C\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBB\xD1\x8C";  // mМодуль, carried as UTF-8
    const struct {
        std::string name;
        int error;  // 0: taken
    } cases[] = {
        {cyrillic, 380},
        {"m??????", 380},             // what a dialog gives for it
        {"\xD0\x9C", 380},            // "М" alone: two bytes that read as letters
        {"mal nombre", 380},          // a blank
        {"1Modul", 380},              // a digit first
        {"_Modul", 380},              // "_" first
        {"Mod-ul", 380},              // no identifier character
        {"", 380},                    //
        {std::string(41, 'a'), 380},  // 41 characters
        {std::string(40, 'a'), 0},    // 40
        {"Modul\xE9_2", 0},           // an accented letter, a digit and "_"
        {"\xC9t\xE9\xDF", 0},         // an accented letter first, ß
        {"Class1", 35},               // another component's name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        idetest::FixtureProject fx;
        auto module = fx.component("Module1");
        const std::string moduleBytes = module->fileBytes(), projectBytes = fx.project->fileBytes();
        EXPECT_EQ(raisedNumber([&] { module->setName(c.name); }), c.error);
        // A macro's Name = ... is the same assignment.
        EXPECT_EQ(raisedNumber([&] { module->let("Name", Variant(c.name)); }), c.error);
        if (c.error) {
            EXPECT_EQ(module->Name(), "Module1");
            EXPECT_EQ(module->fileBytes(), moduleBytes);
            EXPECT_EQ(fx.project->fileBytes(), projectBytes);
        } else {
            EXPECT_EQ(module->Name(), c.name);
            EXPECT_NE(module->fileBytes().find("Attribute VB_Name = \"" + c.name + "\""), std::string::npos);
        }
        if (c.error == 35) continue;
        EXPECT_EQ(raisedNumber([&] { fx.project->let("Name", Variant(c.name)); }), c.error);
        EXPECT_EQ(fx.project->Name(), c.error ? "Project1" : c.name);
        const int before = fx.vbe->VBProjects()->Count();
        automation::Args add{Variant(c.name)};
        EXPECT_EQ(raisedNumber([&] { fx.vbe->VBProjects()->invoke("Add", automation::CallKind::Method, add); }),
                  c.error);
        EXPECT_EQ(fx.vbe->VBProjects()->Count(), before + (c.error ? 0 : 1));
    }
}

// A file added whose name is no such identifier is refused the same way.
TEST(Names, AFileAddedUnderANameNoComponentTakesIsRefused) {
    idetest::FixtureProject fx;
    const std::string folder = vbfs::suiteTextFromNative(fx.dir.path());
    fx.dir.write("Caf\xC3\xA9/mal nombre.bas", "Sub A()\r\nEnd Sub\r\n");
    fx.dir.write("Caf\xC3\xA9/Bueno.bas", "Attribute VB_Name = \"A\xF1o\"\r\nSub A()\r\nEnd Sub\r\n");
    EXPECT_EQ(raisedNumber([&] { fx.project->VBComponents()->AddFile(folder + "/Caf\xE9/mal nombre.bas"); }), 380);
    EXPECT_EQ(fx.project->VBComponents()->Count(), 4);
    EXPECT_EQ(fx.project->VBComponents()->AddFile(folder + "/Caf\xE9/Bueno.bas")->Name(), "A\xF1o");
    // A related document goes by its file's name, blanks and all.
    fx.dir.write("Caf\xC3\xA9/mis notas.txt", "notes\r\n");
    EXPECT_EQ(fx.project->VBComponents()->AddFile(folder + "/Caf\xE9/mis notas.txt")->Name(), "mis notas");
}

namespace {

// An offset as a form's line writes it: four hexadecimal digits.
std::string hex(std::size_t n) {
    char b[8];
    std::snprintf(b, sizeof b, "%04zX", n);
    return std::string(b);
}

// A form whose multi-line text box keeps its Text and Tag, and whose list
// box keeps its items, in the companion file, after a picture.
struct HeldTexts {
    idetest::TempDir dir;
    std::string folder = vbfs::suiteTextFromNative(dir.path()) + "/\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82";
    std::string picture = le(12, 4) + "lt" + std::string(2, '\0') + le(8, 4) + "PICTURE!";
    std::string text = "First line\r\nCaf\xE9 second";
    std::string tag = "t\xE4g";
    std::string frx, frm;
    std::shared_ptr<VBE> vbe = VBE::create();
    std::shared_ptr<VBProject> project;

    HeldTexts() {
        frx = picture;
        const std::size_t textAt = frx.size();
        frx += le(text.size(), 4) + text;
        const std::size_t tagAt = frx.size();
        frx += le(tag.size(), 1) + tag;
        const std::size_t listAt = frx.size();
        frx += le(2, 2) + le(3, 2) + "one" + le(3, 2) + "tw\xF6";
        frm = idetest::crlf({"VERSION 5.00", "Begin VB.Form frmX ", "   Caption         =   \"X\"",
                             "   Picture         =   \"frmX.frx\":0000", "   Begin VB.TextBox txtNotes ",
                             "      Height          =   1000", "      MultiLine       =   -1  'True"});
        frm += "      Tag             =   \"frmX.frx\":" + hex(tagAt) + "\r\n";
        frm += "      Text            =   \"frmX.frx\":" + hex(textAt) + "\r\n";
        frm += idetest::crlf({"      Top             =   120", "   End", "   Begin VB.ListBox lstItems "});
        frm += "      List            =   \"frmX.frx\":" + hex(listAt) + "\r\n";
        frm += idetest::crlf({"      Top             =   1200", "   End", "End", "Attribute VB_Name = \"frmX\""});
        dir.write("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82/frmX.frm", frm);
        dir.write("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82/frmX.frx", frx);
        dir.write("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82/X.vbp",
                  idetest::crlf({"Type=Exe", "Form=frmX.frm", "Name=\"X\""}));
        project = vbe->VBProjects()->AddFromFile(folder + "/X.vbp");
    }
    std::shared_ptr<VBForm> form() { return project->VBComponents()->Item(Variant("frmX"))->Designer(); }
    Variant value(const char* control, const char* property) {
        return form()->findByName(control)->Properties()->Item(Variant(property))->Value();
    }
};

}  // namespace

// Read, a text the companion file holds is the text alone, by its
// property's layout; the items of a list are its indexes.
TEST(HeldTexts, ReadAsTheTextAloneByTheLayoutOfTheirProperty) {
    HeldTexts h;
    EXPECT_EQ(h.value("txtNotes", "Text").toString(), h.text);
    EXPECT_EQ(h.value("txtNotes", "Tag").toString(), h.tag);
    EXPECT_EQ(h.form()->formControl()->Properties()->Item(Variant("Picture"))->Value().toString(), h.picture);
    auto list = h.form()->findByName("lstItems")->Properties()->Item(Variant("List"));
    EXPECT_EQ(list->NumIndices(), 1);
    EXPECT_EQ(list->IndexedValue(0).toString(), "one");
    EXPECT_EQ(list->IndexedValue(1).toString(), "tw\xF6");
    EXPECT_EQ(raisedNumber([&] { list->IndexedValue(2); }), 381);
    EXPECT_EQ(raisedNumber([&] { list->Value(); }), 450);
}

// Written, each goes into the companion file as a new piece on save: the
// bytes before it stay as they were, the form's other lines too, and the
// form read again from its files gives the new texts.
TEST(HeldTexts, WrittenGoIntoTheCompanionFileAsNewPiecesLeavingTheRest) {
    HeldTexts h;
    const std::string longTag(300, 'g');
    auto notes = h.form()->findByName("txtNotes")->Properties();
    notes->Item(Variant("Text"))->setValue(Variant("New\r\ntext \xE9"));
    notes->Item(Variant("Tag"))->setValue(Variant(longTag));
    h.form()->findByName("lstItems")->Properties()->Item(Variant("List"))->setIndexedValue(2, Variant("thr\xE9"));
    auto component = h.project->VBComponents()->Item(Variant("frmX"));
    component->SaveAs(component->FileNames(1));

    const std::string native = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82/";
    const std::string frx = h.dir.read(native + "frmX.frx");
    ASSERT_GT(frx.size(), h.frx.size());
    EXPECT_EQ(frx.substr(0, h.frx.size()), h.frx);
    std::size_t at = h.frx.size();
    const std::string newText = "New\r\ntext \xE9";
    const std::string pieces = le(newText.size(), 4) + newText + "\xFF" + le(300, 2) + longTag + le(3, 2) + le(3, 2) +
                               "one" + le(3, 2) + "tw\xF6" + le(4, 2) + "thr\xE9";
    EXPECT_EQ(frx.substr(at), pieces);
    std::string frm = h.frm;
    auto point = [&](const std::string& line, std::size_t offset) {
        const std::size_t from = frm.find(line);
        ASSERT_NE(from, std::string::npos) << line;
        const std::size_t end = frm.find("\r\n", from);
        frm.replace(from, end - from, line + "\"frmX.frx\":" + hex(offset));
    };
    point("      Text            =   ", at);
    point("      Tag             =   ", at + 4 + newText.size());
    point("      List            =   ", at + 4 + newText.size() + 3 + longTag.size());
    EXPECT_EQ(h.dir.read(native + "frmX.frm"), frm);

    auto reread = VBE::create()->VBProjects()->AddFromFile(h.folder + "/X.vbp");
    auto form = reread->VBComponents()->Item(Variant("frmX"))->Designer();
    auto props = form->findByName("txtNotes")->Properties();
    EXPECT_EQ(props->Item(Variant("Text"))->Value().toString(), newText);
    EXPECT_EQ(props->Item(Variant("Tag"))->Value().toString(), longTag);
    EXPECT_EQ(form->findByName("lstItems")->Properties()->Item(Variant("List"))->IndexedValue(2).toString(), "thr\xE9");
    EXPECT_EQ(form->formControl()->Properties()->Item(Variant("Picture"))->Value().toString(), h.picture);
}

// Save As into another folder writes every path the project file names
// from its folder from the new one, as it writes its components: its
// references' libraries and projects, its controls' files, its help file
// and the folder its program is made in. A path from the root and a bare
// name (found in the system's folders) stay as they are.
TEST(SaveProjectAs, WritesEveryRelativePathFromTheNewFolder) {
    idetest::TempDir dir;
    const std::string home = vbfs::suiteTextFromNative(dir.path());
    const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82";  // Проект
    const std::string chinese = "\xE4\xB8\xAD\xE6\x96\x87";                           // 中文
    dir.write(cyrillic + "/src/Main.bas", "Attribute VB_Name = \"Main\"\r\n");
    dir.write(
        cyrillic + "/src/P.vbp",
        idetest::crlf({"Type=Exe",
                       "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#C:\\WINDOWS\\System32\\"
                       "stdole2.tlb#OLE Automation",
                       "Reference=*\\G{11111111-0000-0000-C000-000000000046}#1.0#0#..\\lib\\Caf\xE9.tlb#Caf\xE9 Lib",
                       "Reference=*\\A..\\other\\Other.vbp",
                       "Object={22222222-0000-0000-C000-000000000046}#1.0#0; "
                       "..\\ctl\\Grid.ocx",
                       "Object={33333333-0000-0000-C000-000000000046}#2.0#0; MSCOMCTL.OCX", "Module=Main; Main.bas",
                       "HelpFile=\"..\\help\\P.hlp\"", "Path32=\"..\\bin\"", "Name=\"P\""}));
    std::filesystem::create_directories(dir / (chinese + "/deep"));
    auto vbe = VBE::create();
    auto project = vbe->VBProjects()->AddFromFile(home + "/" + cyrillic + "/src/P.vbp");
    project->SaveAs(home + "/" + chinese + "/deep/P.vbp");
    const std::string back = "..\\..\\" + cyrillic + "\\";
    EXPECT_EQ(
        dir.read(chinese + "/deep/P.vbp"),
        idetest::crlf(
            {"Type=Exe",
             "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#C:\\WINDOWS\\System32\\"
             "stdole2.tlb#OLE Automation",
             ("Reference=*\\G{11111111-0000-0000-C000-000000000046}#1.0#0#" + back + "lib\\Caf\xE9.tlb#Caf\xE9 Lib")
                 .c_str(),
             ("Reference=*\\A" + back + "other\\Other.vbp").c_str(),
             ("Object={22222222-0000-0000-C000-000000000046}#1.0#0; " + back + "ctl\\Grid.ocx").c_str(),
             "Object={33333333-0000-0000-C000-000000000046}#2.0#0; MSCOMCTL.OCX",
             ("Module=Main; " + back + "src\\Main.bas").c_str(), ("HelpFile=\"" + back + "help\\P.hlp\"").c_str(),
             ("Path32=\"" + back + "bin\"").c_str(), "Name=\"P\""}));
    EXPECT_EQ(project->References()->Item(Variant(int32_t(2)))->fullPath, back + "lib\\Caf\xE9.tlb");
    // Removing the rebased reference takes its line.
    project->References()->Remove(project->References()->Item(Variant(int32_t(2))));
    EXPECT_EQ(project->fileBytes().find("Caf\xE9 Lib"), std::string::npos);
}

// A form whose companion file is gone loads with a finding for each value
// it kept there, in the project's problems and its load log; saving it
// over its file asks first, and a text kept there cannot be set, so that
// no new companion file is begun under the values that point into the old.
TEST(HeldTexts, AMissingCompanionFileIsAFindingForEachValueKeptThere) {
    HeldTexts h;
    const std::string native = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82/";
    std::filesystem::remove(h.dir / (native + "frmX.frx"));
    auto vbe = VBE::create();
    auto asked = std::make_shared<RecordingPrompter>();
    asked->answer = 7;  // No
    vbe->setPrompter(asked);
    auto project = vbe->VBProjects()->AddFromFile(h.folder + "/X.vbp");
    EXPECT_EQ(project->loadProblems(),
              std::vector<std::string>{"frmX.frm, line 4: Property Picture in frmX could not be loaded: frmX.frx was "
                                       "not found"});
    const std::string log = project->loadLog();
    for (const char* line : {"Line 4: Property Picture in frmX could not be loaded: frmX.frx was not found.\r\n",
                             "Line 8: Property Tag in txtNotes could not be loaded: frmX.frx was not found.\r\n",
                             "Line 9: Property Text in txtNotes could not be loaded: frmX.frx was not found.\r\n",
                             "Line 13: Property List in lstItems could not be loaded: frmX.frx was not found.\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

    auto form = project->VBComponents()->Item(Variant("frmX"));
    auto text = form->Designer()->findByName("txtNotes")->Properties()->Item(Variant("Text"));
    EXPECT_EQ(raisedNumber([&] { text->setValue(Variant("new")); }), 53);
    form->CodeModule()->InsertLines(1, "' edited");
    form->SaveAs(form->FileNames(1));
    ASSERT_EQ(asked->shown.size(), 1u);
    EXPECT_EQ(asked->shown[0].text.rfind("frmX was not read whole from frmX.frm (line 4: Property Picture", 0), 0u)
        << asked->shown[0].text;
    EXPECT_EQ(h.dir.read(native + "frmX.frm"), h.frm);
    EXPECT_EQ(h.dir.read(native + "frmX.frx"), "<missing>");
    EXPECT_TRUE(form->IsDirty());
}
