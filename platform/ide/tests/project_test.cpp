// Names a project and its components may take.
#include <gtest/gtest.h>

#include <string>

#include "automation/tests/raised.h"
#include "fs/native_path.h"
#include "ide/tests/fixture.h"

using namespace ide;
using automation::Variant;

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
}
