// Each of the 26 events is raised once by the model change it announces,
// with its arguments in order; request events take Cancel back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ide/tests/fixture.h"
#include "vbfs/native_path.h"
#include "vbfs/tests/fifo.h"

using namespace ide;
using automation::Args;
using automation::Variant;

namespace {

// Reduces an event argument to the short text the expected lines use: arrays become bracketed,
// comma-joined file names, strings with '/' lose their folder, controls and references are named
// by name() and guid, and other objects by class name and Name, so a project named Project1 gives
// "VBProject Project1".
std::string describe(const Variant& v) {
    if (v.isArray()) {
        std::string out = "[";
        // Walks lbound to ubound inclusive, putting a comma before every element except the first,
        // so three files give "[a.bas,b.cls,c.frm]".
        for (int i = v.lbound(); i <= v.ubound(); ++i)
            out += (i > v.lbound() ? "," : "") + std::filesystem::path(v.at(i).toString()).filename().string();
        return out + "]";
    }
    if (!v.isObject()) {
        std::string s = v.toString();
        // Only '/' is looked for; cutting paths to file names keeps expectations free of the
        // temporary folder.
        if (s.find('/') != std::string::npos) return std::filesystem::path(s).filename().string();
        return s;
    }
    auto o = v.toObject();
    // Controls and references are tried before the generic case because they are described by
    // their own members instead of a Name property.
    if (auto c = std::dynamic_pointer_cast<VBControl>(o)) return "VBControl " + c->name();
    if (auto r = std::dynamic_pointer_cast<Reference>(o)) return "Reference " + r->guid;
    return o->className() + " " + o->get("Name").toString();
}

// Listens to all six sources for every project.
struct Recorder {
    // Holds each source for the recorder's lifetime; the handlers capture this, so a Recorder must
    // stay where it was constructed while events can still fire.
    std::vector<std::shared_ptr<EventSource>> sources;
    // One line per raised event in raise order, such as "Projects_ItemRenamed(VBProject Renamed,
    // Project1)".
    std::vector<std::string> seen;
    // Optional hook given the prefixed event name and its arguments, so a test can write back
    // by-reference values such as Cancel or a chosen file name.
    std::function<void(const std::string&, Args&)> answer;

    explicit Recorder(const std::shared_ptr<VBE>& vbe) {
        auto ev = vbe->Events();
        struct Src {
            EventSource::Kind kind;
            const char* prefix;
            std::vector<const char*> names;
        };
        // Six sources with 9 + 2 + 2 + 3 + 6 + 4 = 26 event names; the prefix goes only into the
        // recorded name, and connectEvent gets the bare name.
        const Src all[] = {
            {EventSource::Files,
             "File_",
             {"AfterAddFile", "AfterChangeFileName", "AfterCloseFile", "AfterRemoveFile", "AfterWriteFile",
              "BeforeLoadFile", "DoGetNewFileName", "RequestChangeFileName", "RequestWriteFile"}},
            {EventSource::References, "References_", {"ItemAdded", "ItemRemoved"}},
            {EventSource::SelectedControls, "SelControls_", {"ItemAdded", "ItemRemoved"}},
            {EventSource::Controls, "Controls_", {"ItemAdded", "ItemRemoved", "ItemRenamed"}},
            {EventSource::Components,
             "Components_",
             {"ItemActivated", "ItemAdded", "ItemReloaded", "ItemRemoved", "ItemRenamed", "ItemSelected"}},
            {EventSource::Projects, "Projects_", {"ItemActivated", "ItemAdded", "ItemRemoved", "ItemRenamed"}}};
        for (const auto& src : all) {
            // Taken without an object, unlike source(kind, project) in
            // SourcesForOneProjectHearOnlyThatProject, which hears only one project.
            auto s = ev->source(src.kind);
            for (const char* n : src.names) {
                std::string name = std::string(src.prefix) + n;
                s->connectEvent(n, [this, name](Args& a) {
                    // Runs before the arguments are described, so anything it writes back, like a
                    // Cancel of True or a new file name, appears in the recorded line.
                    if (answer) answer(name, a);
                    std::string line = name + "(";
                    for (std::size_t i = 0; i < a.size(); ++i) line += (i ? ", " : "") + describe(a.values()[i]);
                    seen.push_back(line + ")");
                });
            }
            sources.push_back(s);
        }
    }
};

}  // namespace

TEST(ModelEvents, EachChangeRaisesItsEventsOnceAfterwards) {
    struct Case {
        const char* what;
        std::function<void(idetest::FixtureProject&)> act;
        std::vector<std::string> expected;
    };
    // Each case lists its events in the exact order expected: Components_ItemAdded before
    // File_AfterAddFile, Components_ItemRemoved before File_AfterRemoveFile, the write request
    // before the rename request when saving under a new name, and one AfterCloseFile per member,
    // in component order, before Projects_ItemRemoved.
    const std::vector<Case> cases = {
        {"open a project",
         [](idetest::FixtureProject& fx) { fx.vbe->VBProjects()->AddFromFile(fx.project->FileName()); },
         {"File_BeforeLoadFile(VBProject Project1, [Module1.bas,Class1.cls,FORM1.FRM,Form2.frm])",
          "Projects_ItemAdded(VBProject Project1)", "Projects_ItemActivated(VBProject Project1)"}},
        {"rename the project",
         [](idetest::FixtureProject& fx) { fx.project->setName("Renamed"); },
         {"Projects_ItemRenamed(VBProject Renamed, Project1)"}},
        {"close the project",
         [](idetest::FixtureProject& fx) { fx.vbe->VBProjects()->Remove(fx.project); },
         {"File_AfterCloseFile(VBProject Project1, 1, Module1.bas, False)",
          "File_AfterCloseFile(VBProject Project1, 2, Class1.cls, False)",
          "File_AfterCloseFile(VBProject Project1, 0, FORM1.FRM, False)",
          "File_AfterCloseFile(VBProject Project1, 0, Form2.frm, False)", "Projects_ItemRemoved(VBProject Project1)"}},
        {"add a component",
         [](idetest::FixtureProject& fx) { fx.project->VBComponents()->Add(vbext_ct_ClassModule); },
         {"Components_ItemAdded(VBComponent Class2)"}},
        {"add a file",
         [](idetest::FixtureProject& fx) {
             // The component takes its name, Extra, from the Attribute VB_Name line in the file.
             fx.dir.write("Extra.bas", "Attribute VB_Name = \"Extra\"\r\n");
             fx.project->VBComponents()->AddFile(fx.dir.path() + "/Extra.bas");
         },
         {"Components_ItemAdded(VBComponent Extra)", "File_AfterAddFile(VBProject Project1, 1, Extra.bas)"}},
        {"remove a component",
         [](idetest::FixtureProject& fx) { fx.project->VBComponents()->Remove(fx.component("Class1")); },
         {"Components_ItemRemoved(VBComponent Class1)", "File_AfterRemoveFile(VBProject Project1, 2, Class1.cls)"}},
        {"rename a component",
         [](idetest::FixtureProject& fx) { fx.component("Module1")->setName("Main"); },
         {"Components_ItemRenamed(VBComponent Main, Module1)"}},
        {"select a component",
         [](idetest::FixtureProject& fx) { fx.vbe->setSelectedVBComponent(fx.component("Class1")); },
         {"Components_ItemSelected(VBComponent Class1)"}},
        {"activate a component",
         [](idetest::FixtureProject& fx) { fx.component("Module1")->Activate(); },
         {"Components_ItemSelected(VBComponent Module1)", "Components_ItemActivated(VBComponent Module1)"}},
        {"reload a component",
         [](idetest::FixtureProject& fx) { fx.component("Class1")->Reload(); },
         {"Components_ItemReloaded(VBComponent Class1)"}},
        {"save a component under a new name",
         [](idetest::FixtureProject& fx) { fx.component("Module1")->SaveAs(fx.dir.path() + "/Main.bas"); },
         {"File_RequestWriteFile(VBProject Project1, Main.bas, False)",
          "File_RequestChangeFileName(VBProject Project1, 1, Main.bas, Module1.bas, False)",
          "File_AfterWriteFile(VBProject Project1, 1, Main.bas, 1)",
          "File_AfterChangeFileName(VBProject Project1, 1, Main.bas, Module1.bas)"}},
        {"save a new component asks for its name",
         [](idetest::FixtureProject& fx) { fx.project->VBComponents()->Add(vbext_ct_StdModule)->SaveAs(""); },
         {"Components_ItemAdded(VBComponent Module2)",
          "File_DoGetNewFileName(VBProject Project1, 1, Fresh.bas, , True)",
          "File_RequestWriteFile(VBProject Project1, Fresh.bas, False)",
          "File_AfterWriteFile(VBProject Project1, 1, Fresh.bas, 1)"}},
        {"add and remove a reference",
         [](idetest::FixtureProject& fx) {
             auto refs = fx.project->References();
             // Adding and removing the same reference raises one event each, both described by the
             // reference's guid.
             refs->Remove(refs->AddFromGuid("{420B2830-E718-11CF-893D-00A0C9054228}", 1, 0));
         },
         {"References_ItemAdded(Reference {420B2830-E718-11CF-893D-00A0C9054228})",
          "References_ItemRemoved(Reference {420B2830-E718-11CF-893D-00A0C9054228})"}},
        {"select and unselect a control",
         [](idetest::FixtureProject& fx) {
             auto f = fx.component("Form1")->Designer();
             f->findByName("cmdGo")->setInSelection(true);
             // Putting an already selected control into the selection a second time raises no
             // second ItemAdded.
             f->findByName("cmdGo")->setInSelection(true);
             // selectOnly removes cmdGo from the selection before it adds txtName, giving
             // ItemRemoved then ItemAdded.
             f->selectOnly(f->findByName("txtName"));
         },
         {"SelControls_ItemAdded(VBControl cmdGo)", "SelControls_ItemRemoved(VBControl cmdGo)",
          "SelControls_ItemAdded(VBControl txtName)"}},
        {"add, rename and remove a control",
         [](idetest::FixtureProject& fx) {
             auto f = fx.component("Form2")->Designer();
             auto c = f->VBControls()->Add("VB.TextBox");
             // Renaming through the Name property raises Controls_ItemRenamed with the old name
             // Text1 and the value -1.
             c->Properties()->Item(Variant("Name"))->setValue(Variant("txtNew"));
             f->selectOnly(c);
             // Removing the selected control raises the selection's ItemRemoved before the
             // Controls_ItemRemoved.
             f->SelectedVBControls()->Remove();
         },
         {"Controls_ItemAdded(VBControl Text1)", "Controls_ItemRenamed(VBControl txtNew, Text1, -1)",
          "SelControls_ItemAdded(VBControl txtNew)", "SelControls_ItemRemoved(VBControl txtNew)",
          "Controls_ItemRemoved(VBControl txtNew)"}},
    };
    // Every case gets a fresh fixture and Recorder, so seen holds only the events of that one
    // action; the recorder attaches after the fixture's own load, which is why reopening the
    // project records three events.
    for (const auto& c : cases) {
        idetest::FixtureProject fx;
        Recorder rec(fx.vbe);
        // Only DoGetNewFileName is answered: slot 2 receives the full path of Fresh.bas and slot 4
        // True, and the later write events show that SaveAs("") uses that name.
        rec.answer = [&](const std::string& name, Args& a) {
            if (name == "File_DoGetNewFileName") {
                a.ref(2) = Variant(fx.dir.path() + "/Fresh.bas");
                a.ref(4) = Variant(true);
            }
        };
        c.act(fx);
        EXPECT_EQ(rec.seen, c.expected) << c.what;
    }
}

TEST(ModelEvents, CancelStopsTheWriteAndTheRename) {
    idetest::FixtureProject fx;
    Recorder rec(fx.vbe);
    auto comp = fx.component("Module1");
    // The inserted line makes the component dirty, so a write would change Module1.bas.
    comp->CodeModule()->InsertLines(1, "' changed");
    // Cancel is slot 2 of RequestWriteFile; setting it to True leaves the file at its original
    // text and the component dirty.
    rec.answer = [](const std::string& name, Args& a) {
        if (name == "File_RequestWriteFile") a.ref(2) = Variant(true);
    };
    comp->SaveAs(comp->FileNames(1));
    EXPECT_EQ(fx.dir.read("Module1.bas"), idetest::kModuleText);
    EXPECT_TRUE(comp->IsDirty());
    rec.answer = [](const std::string& name, Args& a) {
        // Cancel is slot 4 of RequestChangeFileName; once cancelled, no Other.bas is created and
        // the component keeps Module1.bas.
        if (name == "File_RequestChangeFileName") a.ref(4) = Variant(true);
    };
    comp->SaveAs(fx.dir.path() + "/Other.bas");
    EXPECT_FALSE(std::filesystem::exists(fx.dir.path() + "/Other.bas"));
    EXPECT_NE(comp->FileNames(1).find("Module1.bas"), std::string::npos);
    EXPECT_EQ(rec.seen.back(), "File_RequestChangeFileName(VBProject Project1, 1, Other.bas, Module1.bas, True)");
}

TEST(ModelEvents, SourcesForOneProjectHearOnlyThatProject) {
    idetest::FixtureProject fx;
    auto second = fx.vbe->VBProjects()->Add("Second");
    // Bound to project Second, so components added to the fixture project leave heard at 0.
    auto only = fx.vbe->Events()->source(EventSource::Components, second);
    int heard = 0;
    only->connectEvent("ItemAdded", [&](Args&) { ++heard; });
    fx.project->VBComponents()->Add(vbext_ct_StdModule);
    EXPECT_EQ(heard, 0);
    second->VBComponents()->Add(vbext_ct_StdModule);
    EXPECT_EQ(heard, 1);
}

TEST(ModelEvents, ARemovedComponentRaisesAClearErrorInsteadOfCrashing) {
    idetest::FixtureProject fx;
    auto comp = fx.component("Class1");
    // The code module taken before Remove outlives its component; reading its lines afterwards
    // raises kErrRemoved with a description naming Class1.
    auto module = comp->CodeModule();
    fx.project->VBComponents()->Remove(comp);
    try {
        module->Lines(1, 1);
        FAIL() << "no error";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), kErrRemoved);
        EXPECT_NE(e.description().find("Class1"), std::string::npos);
    }
    // Reading Name on the removed component raises as well.
    EXPECT_THROW(comp->get("Name"), automation::Error);
}

// A project line naming a named pipe: the load neither waits for a writer
// nor takes the pipe for the module; the member is reported as not found.
TEST(ModelLoading, AMemberThatIsNoRegularFileIsNotFound) {
    idetest::TempDir dir;
    Fifo fifo(dir.path() + "/Pipe.bas");
    ASSERT_TRUE(fifo.made());
    dir.write("Real.bas", "Attribute VB_Name = \"Real\"\r\n");
    std::string vbp = dir.write("P.vbp", idetest::crlf({"Module=Pipe; Pipe.bas", "Module=Real; Real.bas"}));
    auto vbe = VBE::create();
    ProjectPtr p;
    EXPECT_TRUE(fifo.finishesWithin(std::chrono::seconds(10), [&] { p = vbe->VBProjects()->AddFromFile(vbp); }));
    ASSERT_TRUE(p);
    // The pipe is reported like an absent file, yet both members stay in the component list.
    EXPECT_EQ(p->loadProblems(), std::vector<std::string>{"File not found: Pipe.bas"});
    EXPECT_EQ(p->VBComponents()->Count(), 2);
    bool refused = false;
    EXPECT_TRUE(fifo.finishesWithin(std::chrono::seconds(10), [&] {
        try {
            // Opening the pipe itself as the project file is refused with 53.
            vbe->VBProjects()->AddFromFile(fifo.path());
        } catch (const automation::Error& e) {
            refused = e.number() == 53;
        }
    }));
    EXPECT_TRUE(refused);
}

// Project lines name their files as VB writes them: the resource file's
// path in double quotes, which are not part of the name.
TEST(ModelLoading, AQuotedFileNameOfAProjectLineIsThePathWithoutItsQuotes) {
    idetest::TempDir dir;
    dir.write("TString.res", std::string("\0\0\0\0 \0\0\0", 8));
    dir.write("M.bas", "Attribute VB_Name = \"M\"\r\n");
    dir.write("C.cls", "VERSION 1.0 CLASS\r\nBEGIN\r\nEND\r\nAttribute VB_Name = \"C\"\r\n");
    struct Case {
        const char* line;
        const char* file;
    } cases[] = {
        {"ResFile32=\"TString.res\"", "TString.res"},
        {"ResFile32=TString.res", "TString.res"},
        {"Module=M; \"M.bas\"", "M.bas"},
        {"Class=C; C.cls", "C.cls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto vbe = VBE::create();
        // Each case writes P.vbp over the previous one and loads it into a fresh VBE, so the
        // project holds exactly one component, whose first file name must be the folder joined
        // with the name without quotes.
        auto p = vbe->VBProjects()->AddFromFile(dir.write("P.vbp", idetest::crlf({"Type=Exe", c.line, "Name=\"P\""})));
        EXPECT_TRUE(p->loadProblems().empty());
        ASSERT_EQ(p->VBComponents()->Count(), 1);
        EXPECT_EQ(p->VBComponents()->Item(Variant(int32_t(1)))->FileNames(1), dir.path() + "/" + c.file);
    }
}

TEST(ModelLoading, BrokenFilesGiveClearErrorsAndLoseNothing) {
    idetest::TempDir dir;
    auto vbe = VBE::create();
    // A missing project file raises 53 with its name in the description and adds no project.
    try {
        vbe->VBProjects()->AddFromFile(dir.path() + "/none.vbp");
        FAIL() << "no error";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_NE(e.description().find("none.vbp"), std::string::npos);
    }
    EXPECT_EQ(vbe->VBProjects()->Count(), 0);

    // A truncated form, a form whose form block never ends, bytes that are no text, a missing module.
    std::string form = idetest::kFormText;
    // Cut.frm stops just before the first CommandButton block.
    dir.write("Cut.frm", form.substr(0, form.find("      Begin VB.CommandButton")));
    dir.write("Open.frm", "VERSION 5.00\r\nBegin VB.Form Open \r\n   BeginProperty Font \r\n      Name = \"x\"\r\n");
    dir.write("Noise.bas", std::string("\0\xff\r\x01Attribute\n\n\r\"", 17));
    std::string vbp =
        idetest::crlf({"Form=Cut.frm", "Form=Open.frm", "Module=Noise; Noise.bas", "Module=Gone; Gone.bas"});
    auto p = vbe->VBProjects()->AddFromFile(dir.write("Broken.vbp", vbp));
    // All four members become components, the missing one included; problems are collected per
    // file in load order instead of being raised.
    ASSERT_EQ(p->VBComponents()->Count(), 4);
    const std::string cutAt =
        std::to_string(std::count(form.begin(), form.begin() + form.find("      Begin VB.Command"), '\n'));
    EXPECT_EQ(p->loadProblems(),
              (std::vector<std::string>{
                  "Cut.frm, line " + cutAt + ": the file ends inside the description of Form1: its End is missing",
                  "Open.frm, line 4: the file ends inside the description of Open: its End is missing",
                  "Noise.bas, line 1: a byte that is no text (&H00): this is no Visual Basic source file",
                  "File not found: Gone.bas"}));
    auto cut = p->VBComponents()->Item(Variant(int32_t(1)));
    ASSERT_TRUE(cut->Designer());
    // The truncated form keeps the 2 controls read before the cut and no code lines, and fileBytes
    // is exactly what was on disk.
    EXPECT_EQ(cut->Designer()->controls().size(), 2u);
    EXPECT_EQ(cut->CodeModule()->CountOfLines(), 0);
    EXPECT_EQ(cut->fileBytes(), form.substr(0, form.find("      Begin VB.CommandButton")));
    auto open = p->VBComponents()->Item(Variant(int32_t(2)));
    ASSERT_TRUE(open->Designer());
    // Open.frm's unfinished Font block still yields a Properties object as the Font value.
    EXPECT_EQ(open->Designer()->formControl()->Properties()->Item(Variant("Font"))->Value().toObject()->className(),
              "Properties");
    auto noise = p->VBComponents()->Item(Variant("Noise"));
    EXPECT_EQ(noise->fileBytes(), std::string("\0\xff\r\x01Attribute\n\n\r\"", 17));
    // Only checks that listing members of the undecodable module does not throw; the result is not
    // examined.
    noise->CodeModule()->Members();
    auto gone = p->VBComponents()->Item(Variant("Gone"));
    EXPECT_EQ(gone->CodeModule()->CountOfLines(), 0);
    EXPECT_NE(gone->FileNames(1).find("Gone.bas"), std::string::npos);
    // Saving without changes writes the project file back byte for byte and still creates no
    // Gone.bas.
    p->SaveAs(p->FileName());
    EXPECT_EQ(dir.read("Broken.vbp"), vbp);
    EXPECT_EQ(dir.read("Gone.bas"), "<missing>");

    // Saved over the file it was not read whole from only when the user says so.
    auto prompter = std::make_shared<RecordingPrompter>();
    vbe->setPrompter(prompter);
    // The edit makes the damaged module dirty, so the next save tries to write it and asks first.
    noise->CodeModule()->InsertLines(1, "' caf\xe9");
    // 7 runs first so the damage is still there when 6 runs: with 7 the file stays as read and the
    // module stays dirty; with 6 it is overwritten with the read content and the damage record is
    // cleared.
    for (int answer : {7, 6}) {
        SCOPED_TRACE(answer);
        prompter->answer = answer;
        prompter->shown.clear();
        p->SaveAs(p->FileName());
        ASSERT_EQ(prompter->shown.size(), 1u);
        EXPECT_EQ(prompter->shown[0].text,
                  "Noise was not read whole from Noise.bas (line 1: a byte that is no text (&H00): this is no Visual "
                  "Basic source file).\r\nSaving it replaces the file with what was read; the rest of the file is "
                  "lost.\r\n\r\nSave Noise over Noise.bas all the same?");
        EXPECT_EQ(prompter->shown[0].style, 4 + 48);
        EXPECT_EQ(noise->IsDirty(), answer == 7);
        EXPECT_EQ(dir.read("Noise.bas") == std::string("\0\xff\r\x01Attribute\n\n\r\"", 17), answer == 7);
    }
    EXPECT_TRUE(noise->loadDamage().empty());
    EXPECT_EQ(dir.read("Noise.bas"), noise->fileBytes());
}

namespace {

// Works in another current folder for the length of a test.
class InFolder {
public:
    // Records the current folder before changing it; the destructor restores it, so leaving the
    // scope by any path puts later tests back in the original folder.
    explicit InFolder(const std::string& folder) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

}  // namespace

// A project opened by a path from the current folder records the files it
// gets beside it as VB does, from the project's folder, and finds them from
// anywhere the next time.
TEST(ModelLoading, AProjectOpenedByARelativePathRecordsItsNewFilesFromItsOwnFolder) {
    idetest::TempDir dir;
    const std::string folder = "work/Caf\xC3\xA9";                   // the system's name (UTF-8)
    const std::string home = vbfs::suiteTextFromNative(dir.path());  // paths in the model are suite text
    dir.write(folder + "/Old.bas", "Attribute VB_Name = \"Old\"\r\n");
    dir.write(folder + "/P.vbp", idetest::crlf({"Type=Exe", "Module=Old; Old.bas", "Name=\"P\""}));
    struct Case {
        const char* opened;   // from dir (suite text: Windows-1252)
        const char* savedAs;  // the new module's path as the Save As dialog or a macro gives it
    } cases[] = {
        {"work/Caf\xE9/P.vbp", "work/Caf\xE9/New.bas"},
        {"./work/../work/Caf\xE9/P.vbp", ""},  // "": the project's folder from the root
        {"work/Caf\xE9/./P.vbp", "./work/Caf\xE9/../Caf\xE9/New.bas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        // Rewritten every round because the previous round saved the added modules into it.
        dir.write(folder + "/P.vbp", idetest::crlf({"Type=Exe", "Module=Old; Old.bas", "Name=\"P\""}));
        {
            // The inner scope ends both the folder change and the first VBE before the project is
            // reopened from its absolute path.
            InFolder in(dir.path());
            auto vbe = VBE::create();
            auto p = vbe->VBProjects()->AddFromFile(c.opened);
            // However the relative path is spelled, with ./ or ../ parts, FileName becomes the
            // absolute path in suite text.
            EXPECT_EQ(p->FileName(), home + "/work/Caf\xE9/P.vbp");
            auto added = p->VBComponents()->Add(vbext_ct_StdModule);
            added->setName("New");
            added->CodeModule()->InsertLines(1, "' caf\xE9");
            // An empty savedAs stands for the absolute path built from home.
            added->SaveAs(*c.savedAs ? std::string(c.savedAs) : home + "/work/Caf\xE9/New.bas");
            auto cls = p->VBComponents()->Add(vbext_ct_ClassModule);
            cls->SaveAs(home + "/work/Caf\xE9/Class1.cls");
            p->SaveAs(p->FileName());
        }
        // New members are written with bare names relative to the project folder, whichever
        // spelling opened the project or saved the module.
        EXPECT_EQ(dir.read(folder + "/P.vbp"), idetest::crlf({"Type=Exe", "Module=Old; Old.bas", "Module=New; New.bas",
                                                              "Class=Class1; Class1.cls", "Name=\"P\""}));
        auto vbe = VBE::create();
        auto again = vbe->VBProjects()->AddFromFile(home + "/work/Caf\xE9/P.vbp");
        EXPECT_TRUE(again->loadProblems().empty());
        EXPECT_EQ(again->VBComponents()->Item(Variant("New"))->CodeModule()->Lines(1, 1), "' caf\xE9");
    }
}

// A project moved with Save As names its components from its new folder,
// in their shortest form, however the old project file named them: saved
// into one folder, opened from there and saved into another, the first one
// deleted, it opens with every component and its text.
TEST(ModelLoading, SaveAsIntoAnotherFolderNamesTheComponentsFromThere) {
    idetest::TempDir dir;
    const std::string home = vbfs::suiteTextFromNative(dir.path());
    dir.write("proj1b/Main.bas", "Attribute VB_Name = \"Main\"\r\n' caf\xE9 main\r\n");
    dir.write("extra/frmPic.frm", idetest::kForm2Text);
    dir.write("extra/Caf\xC3\xA9/CPic.cls", idetest::kClassText);
    // The form line has no name part and the class path goes through proj1b and back out; both
    // must resolve to files under extra.
    dir.write("proj1b/Sample2.vbp",
              idetest::crlf({"Type=Exe", "Module=Main; Main.bas", "Form=..\\extra\\frmPic.frm",
                             "Class=Class1; ..\\proj1b\\..\\extra\\Caf\xE9\\CPic.cls", "Name=\"Sample2\""}));
    auto vbe = VBE::create();
    auto p = vbe->VBProjects()->AddFromFile(home + "/proj1b/Sample2.vbp");
    EXPECT_EQ(p->VBComponents()->Item(Variant("Form2"))->FileNames(1), home + "/extra/frmPic.frm");
    EXPECT_EQ(p->VBComponents()->Item(Variant("Class1"))->FileNames(1), home + "/extra/Caf\xE9/CPic.cls");
    std::filesystem::create_directories(dir / "saveas/out");
    std::filesystem::create_directories(dir / "Caf\xC3\xA9 2/next");
    p->SaveAs(home + "/saveas/out/Sample2.vbp");
    // Names are rewritten relative to saveas/out with backslashes, and the detour through proj1b
    // is dropped from the class path.
    EXPECT_EQ(dir.read("saveas/out/Sample2.vbp"),
              idetest::crlf({"Type=Exe", "Module=Main; ..\\..\\proj1b\\Main.bas", "Form=..\\..\\extra\\frmPic.frm",
                             "Class=Class1; ..\\..\\extra\\Caf\xE9\\CPic.cls", "Name=\"Sample2\""}));
    auto secondVbe = VBE::create();
    auto moved = secondVbe->VBProjects()->AddFromFile(home + "/saveas/out/Sample2.vbp");
    EXPECT_EQ(moved->VBComponents()->Item(Variant("Form2"))->FileNames(1), home + "/extra/frmPic.frm");
    moved->SaveAs(home + "/Caf\xE9 2/next/Sample2.vbp");
    // Saved again elsewhere and then deleted, so the final open must not depend on any file under
    // saveas.
    std::filesystem::remove_all(dir / "saveas");

    auto again = VBE::create()->VBProjects()->AddFromFile(home + "/Caf\xE9 2/next/Sample2.vbp");
    EXPECT_TRUE(again->loadProblems().empty()) << again->loadProblems()[0];
    auto components = again->VBComponents();
    ASSERT_EQ(components->Count(), 3);
    EXPECT_EQ(components->Item(Variant("Main"))->CodeModule()->Lines(1, 1), "' caf\xE9 main");
    EXPECT_EQ(components->Item(Variant("Form2"))->fileBytes(), idetest::kForm2Text);
    EXPECT_EQ(components->Item(Variant("Class1"))->fileBytes(), idetest::kClassText);
    // The class still points at its original file, not at a copy.
    EXPECT_EQ(components->Item(Variant("Class1"))->FileNames(1), home + "/extra/Caf\xE9/CPic.cls");
}

// A resource file saved elsewhere is the same file there; one that is gone
// is said, and nothing is written in its place.
TEST(ModelLoading, SavingAResourceFileComponentElsewhereCopiesItsBytes) {
    idetest::TempDir dir;
    const std::string bytes("\0\0\0\0 \0\0\0\xFF\xFF caf\xE9\r\n\x1A", 19);
    dir.write("T.res", bytes);
    dir.write("Doc.txt", "caf\xC3\xA9\n");
    auto vbe = VBE::create();
    auto p = vbe->VBProjects()->AddFromFile(
        dir.write("P.vbp", idetest::crlf({"Type=Exe", "ResFile32=\"T.res\"", "RelatedDoc=Doc.txt", "Name=\"P\""})));
    struct Case {
        int index;
        const char* target;
        std::string expected;
    } cases[] = {
        {1, "Copie \xC3\xA9t\xC3\xA9.res", bytes},
        {2, "Doc copy.txt", "caf\xC3\xA9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Index 1 is the resource file and index 2 the related document, in the order of the
        // project lines.
        auto component = p->VBComponents()->Item(Variant(int32_t(c.index)));
        // The bytes arrive unchanged, non-text bytes included, at a target whose native name
        // contains UTF-8 characters.
        component->SaveAs(vbfs::suiteTextFromNative(dir / c.target));
        EXPECT_EQ(dir.read(c.target), c.expected);
    }
    // After SaveAs the component's file is this copy, so removing it leaves nothing to copy: the
    // next SaveAs raises 53 and no Again.res is written.
    std::filesystem::remove(dir / "Copie \xC3\xA9t\xC3\xA9.res");
    try {
        p->VBComponents()->Item(Variant(int32_t(1)))->SaveAs(dir / "Again.res");
        FAIL() << "no error";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_EQ(dir.read("Again.res"), "<missing>");
}
