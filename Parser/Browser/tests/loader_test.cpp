// Loading parse-data files: keys and parents of the tree, the reference
// flags, cross-reference records of every kind, damaged files, cancel.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include "automation/error.h"
#include "automation/registry.h"
#include "Parser/Browser/ksvbparse.h"
#include "Parser/Browser/progress_window.h"
#include "parser_engine/record_writer.h"
#include "Parser/Browser/tests/support.h"

namespace {

using namespace kstest;
using automation::Variant;
using ksVBParse::ksParser;

// Created by its ProgID, as a script would create it, then downcast so the tests can call members
// directly.
std::shared_ptr<ksParser> newParser() {
    ensureApp();
    return std::dynamic_pointer_cast<ksParser>(automation::createObject("ksVBParse.ksParser"));
}

// Wraps the parser so it can also be driven through late-bound calls.
Variant parserVariant(const std::shared_ptr<ksParser>& p) { return Variant(automation::ObjectPtr(p)); }

TEST(Loader, BuildsTheTreeWithItsKeysParentsAndRenamedModules) {
    ParseDataBuilder b;
    auto* main = b.module("mMain");
    auto* total = b.property(main, "Total$", "Get");
    total->LineNumber = 7;
    b.procedure(main, "Foo$", "Function")->LineNumber = 10;
    b.procedure(main, "Foo", "Sub")->LineNumber = 20;
    b.label(main->Procedures.at(2), "Again:", 12);
    // Three names that differ only in case, and a module with no name but with a file name.
    b.module("Module1");
    b.module("module1");
    b.module("Module1");
    auto* unnamed = b.module("");
    unnamed->FileName = "Form1.frm";
    TempFolder dir;
    const std::string file = dir.write("App.opd", b.bytes());

    auto parser = newParser();
    Variant p = parserVariant(parser);
    call(p, "LoadProject", {Variant(file)});
    const Variant project = get(p, "Project");
    const Variant modules = get(project, "Modules");
    // Repeated keys get a counter appended, giving module11 and Module12. The nameless module
    // takes its file name with "." turned into "_".
    EXPECT_EQ(names(get(modules, "Items")), "mMain,Module1,module11,Module12,Form1_frm");
    EXPECT_EQ(get(project, "ModulesCount").toInteger(), 5);

    EXPECT_TRUE(get(modules, "Item", {Variant("Nope")}).isNothing());
    // Item gives Nothing for an unknown key, while the Items collection raises.
    EXPECT_THROW(get(modules, "Items", {Variant("Nope")}), automation::Error) << "the Collection itself raises";
    // An empty member name reaches the default member, Items.
    EXPECT_EQ(get(get(modules, "", {Variant("module11")}), "Name").toString(), "module11") << "default member Items";

    // Keys ignore case, so "MMAIN" finds mMain.
    const Variant mainModule = get(modules, "Item", {Variant("MMAIN")});
    mainModule.toObject()->let("Name", Variant("Renamed"));
    // Renaming changes Name only; the collection keeps the module under its old key.
    EXPECT_EQ(get(get(modules, "Item", {Variant("mMain")}), "Name").toString(), "Renamed") << "the key stays";
    EXPECT_EQ(typeName(get(mainModule, "Parent")), "ksModules");
    EXPECT_EQ(typeName(get(get(mainModule, "Parent"), "Parent")), "ksProject");
    const Variant procs = get(mainModule, "Procedures");
    // The three are (declarations), Total$(Get) and Foo$. Foo$ already holds the key "Foo", so the
    // later Sub Foo is dropped.
    EXPECT_EQ(get(procs, "Count").toLong(), 3) << "Foo is dropped: Foo$ holds its key";
    EXPECT_EQ(get(get(procs, "Item", {Variant("Foo")}), "LineNumber").toLong(), 10);
    EXPECT_EQ(get(get(procs, "Item", {Variant("Foo$")}), "LineNumber").toLong(), 10);
    EXPECT_EQ(get(get(procs, "Item", {Variant("Total$(Get)")}), "LineNumber").toLong(), 7);
    EXPECT_EQ(get(get(procs, "Item", {Variant(int16_t(1))}), "Name").toString(), "(declarations)");
    // The text "2" is looked up as a key, not as a position.
    EXPECT_TRUE(get(procs, "Item", {Variant("2")}).isNothing()) << "a text that reads as a number is a key";
    // Position 4 is past the count of 3, so the result is Nothing.
    EXPECT_TRUE(get(procs, "Item", {Variant(int32_t(4))}).isNothing());

    const Variant labels = get(get(procs, "Item", {Variant("Foo")}), "Labels");
    // The label was written as "Again:" and is stored without the colon.
    const Variant again = get(labels, "", {Variant("Again")});
    EXPECT_EQ(get(again, "Name").toString(), "Again");
    EXPECT_EQ(typeName(get(get(again, "Parent"), "Parent")), "ksProcedure");
}

TEST(Loader, DropsTheModuleWhenAllTenNewNamesAreTaken) {
    ParseDataBuilder b;
    // The first module keeps "M" and the next ten get M1..M10. The twelfth finds every new name
    // taken and is dropped, yet ModulesCount still counts all 12.
    for (int i = 0; i < 12; ++i) b.module("M");
    TempFolder dir;
    auto parser = newParser();
    parser->LoadProject(dir.write("a.xpd", b.bytes()));
    EXPECT_EQ(parser->Project()->Modules()->Count(), 11);
    EXPECT_EQ(parser->Project()->ModulesCount(), 12);
    EXPECT_EQ(parser->Project()->Modules()->module(Variant(int32_t(11)))->Name(), "M10");
}

// One reference from P to x, with its cross-reference record.
ParseDataBuilder referenceFixture(bool withCrossRefs) {
    ParseDataBuilder b;
    auto* m = b.module("M");
    auto* p = b.procedure(m, "P");
    b.variable(p, "x", "Long");
    b.use(p, "x", 3);
    p->AddReference(p->Keywords, "If", 3);
    p->AddReference(p->Strings, "\"a\"", 3);
    // Kind 3, read from P in M as reference 1, points at x, whose parent is P in module M.
    if (withCrossRefs) b.crossRef(3, "M", "P", 1, "x", "P", "M");
    return b;
}

TEST(Loader, ReferenceListsAndCrossReferencesFollowTheFlags) {
    // The table shows that either flag loads the reference lists. Cross references also need
    // records in the file: the .opd case has none. An upper-case extension is accepted too.
    struct Case {
        const char* file;
        bool crossRefs, xReference, lineNumbers;
        int32_t references, referencesTo;
    } cases[] = {
        // clang-format off
        {"a.xpd", true, false, false, 0, 0},
        {"a.xpd", true, false, true, 1, 1},
        {"a.xpd", true, true, false, 1, 1},
        {"a.opd", false, true, true, 1, 0},
        {"A.XPD", true, true, true, 1, 1},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " x=" + std::to_string(c.xReference) +
                     " l=" + std::to_string(c.lineNumbers));
        TempFolder dir;
        const std::string file = dir.write(c.file, referenceFixture(c.crossRefs).bytes());
        auto parser = newParser();
        parser->setXReference(c.xReference);
        parser->setLoadLineNumbers(c.lineNumbers);
        parser->LoadProject(file);
        auto p = parser->Project()->Modules()->module(Variant("M"))->Procedures()->procedure(Variant("P"));
        EXPECT_EQ(p->References()->Count(), c.references);
        EXPECT_EQ(p->Keywords()->Count(), c.references);
        EXPECT_EQ(p->Strings()->Count(), c.references);
        // Each list reports its own reference type, whether or not it holds anything.
        EXPECT_EQ(p->References()->ReferenceType(), ksVBParse::RefTypeReference);
        EXPECT_EQ(p->Keywords()->ReferenceType(), ksVBParse::RefTypeKeyword);
        EXPECT_EQ(p->Strings()->ReferenceType(), ksVBParse::RefTypeString);
        EXPECT_EQ(p->DataElements()->element(Variant("x"))->ReferencesTo()->Count(), c.referencesTo);
    }
}

TEST(Loader, EachCrossReferenceKindReachesItsTarget) {
    ParseDataBuilder b;
    b.module("Other");
    auto* m = b.module("M");
    b.variable(m->Declarations(), "g", "Integer");
    auto* p = b.procedure(m, "P");
    b.variable(p, "x", "Long");
    b.label(p, "L1", 4);
    b.userType(m, "TPoint", "Public", false, {"X"});
    b.userType(m, "eColor", "Public", true, {"Red"});
    b.property(m, "Value", "Get");
    auto decl = std::make_unique<ksvb5p::udtProcedure>();
    decl->Name = "Beep";
    m->AddDeclaredProcedure(std::move(decl));
    auto event = std::make_unique<ksvb5p::udtProcedure>();
    event->Name = "Changed";
    m->AddUserEvent(std::move(event));
    b.variable(p, "pt", "TPoint");
    const char* used[] = {"Other", "Value", "Beep",   "x",          "g",      "TPoint",
                          "L1",    "pt.X",  "eColor", "eColor.Red", "Changed"};
    for (int i = 0; i < 11; ++i) b.use(p, used[i], 10 + i);

    struct Case {
        int16_t kind;
        const char *name, *parent, *module;
        std::function<std::shared_ptr<ksVBParse::ksReferencedNode>(ksVBParse::ksModule&)> target;
    } cases[] = {
        {1, "Other", "", "Other", [&](auto&) { return nullptr; }},
        {2, "Value(Get)", "M", "M", [](auto& mm) { return mm.Procedures()->procedure(Variant("Value(Get)")); }},
        {2, "Beep", "M", "M", [](auto& mm) { return mm.DeclaredProcedures()->procedure(Variant("Beep")); }},
        {3, "x", "P", "M",
         [](auto& mm) { return mm.Procedures()->procedure(Variant("P"))->DataElements()->element(Variant("x")); }},
        {3, "g", "(declarations)", "M",
         [](auto& mm) { return mm.declarations()->DataElements()->element(Variant("g")); }},
        {4, "TPoint", "M", "M", [](auto& mm) { return mm.UserDefinedTypes()->type(Variant("TPoint")); }},
        {5, "L1", "", "M",
         [](auto& mm) { return mm.Procedures()->procedure(Variant("P"))->Labels()->label(Variant("L1")); }},
        {9, "X", "TPoint", "M",
         [](auto& mm) { return mm.UserDefinedTypes()->type(Variant("TPoint"))->Members()->element(Variant("X")); }},
        {12, "eColor", "M", "M", [](auto& mm) { return mm.Enumerations()->type(Variant("eColor")); }},
        {13, "Red", "eColor", "M",
         [](auto& mm) { return mm.Enumerations()->type(Variant("eColor"))->Members()->element(Variant("Red")); }},
        {14, "Changed", "M", "M", [](auto& mm) { return mm.UserEvents()->procedure(Variant("Changed")); }},
    };
    for (int i = 0; i < 11; ++i)
        b.crossRef(cases[i].kind, "M", "P", int16_t(i + 1), cases[i].name, cases[i].parent, cases[i].module);
    // Four records that cannot be resolved: an unknown module, an unknown procedure, reference
    // number 99, and a kind with no case here. None may add a target.
    b.crossRef(3, "M", "P", 4, "x", "P", "NoSuchModule");
    b.crossRef(3, "M", "NoSuchProc", 4, "x", "P", "M");
    b.crossRef(3, "M", "P", 99, "x", "P", "M");
    b.crossRef(7, "M", "P", 4, "x", "P", "M");
    TempFolder dir;
    auto parser = newParser();
    parser->setXReference(true);
    parser->LoadProject(dir.write("k.xpd", b.bytes()));
    auto project = parser->Project();
    auto mm = project->Modules()->module(Variant("M"));
    auto refs = mm->Procedures()->procedure(Variant("P"))->References()->itemsAs<ksVBParse::ksReference>();
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(cases[i].kind) + " " + cases[i].name);
        auto target = i == 0 ? project->Modules()->module(Variant("Other")) : cases[i].target(*mm);
        ASSERT_TRUE(target);
        ASSERT_EQ(target->ReferencesTo()->Count(), 1) << "unresolvable records add nothing";
        // Each target must hold the very reference object that the record numbered, not a copy of
        // it.
        EXPECT_EQ(target->ReferencesTo()->Item(Variant(int32_t(1))).toObject(), refs[std::size_t(i)]);
    }
}

TEST(Loader, DamagedFilesRaiseAndKeepThePreviousProject) {
    ParseDataBuilder b = referenceFixture(true);
    b.module("Second");
    const std::string good = b.bytes();
    vbrt::RecordWriter model;
    ksvb5p::WriteProject(b.project(), model);
    const std::size_t modelSize = model.size();

    std::vector<std::pair<std::string, std::string>> damaged;
    // Every prefix shorter than the model is damaged, including the empty file.
    for (std::size_t cut = 0; cut < modelSize; cut += 1)
        damaged.push_back({"cut at " + std::to_string(cut), good.substr(0, cut)});
    // Five bytes past the model cuts inside the cross-reference part.
    damaged.push_back({"crossref cut", good.substr(0, modelSize + 5)});
    {
        // ModulesCount of the project record follows ProjectFile, the array
        // header, the file names and FileCount.
        vbrt::RecordWriter head;
        ksvb5p::WriteProjectRecord(b.project(), head);
        std::string bad = good;
        // The last two bytes of the project record hold ModulesCount, so overwriting them makes it
        // negative and then huge.
        bad[head.size() - 2] = char(0xFF);
        bad[head.size() - 1] = char(0xFF);
        damaged.push_back({"negative module count", bad});
        bad[head.size() - 1] = char(0x7F);
        damaged.push_back({"huge module count", bad});
    }
    {
        // The model keeps one reference per name, so a second "x" is made
        // by renaming another one-letter reference in the written bytes.
        ParseDataBuilder dup = referenceFixture(false);
        dup.use(dup.project().Modules.at(0)->Procedures.at(1), "Q", 5);
        std::string bytes = dup.bytes();
        const std::string named = std::string("\x01\x00", 2) + "Q";
        // Q must occur exactly once, so the replacement changes only the intended reference.
        ASSERT_EQ(bytes.find(named), bytes.rfind(named));
        bytes.replace(bytes.find(named), named.size(), std::string("\x01\x00", 2) + "x");
        damaged.push_back({"same reference twice", bytes});
    }

    TempFolder dir;
    const std::string goodFile = dir.write("good.xpd", good);
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        auto parser = newParser();
        parser->setXReference(true);
        // A good project is loaded first, so the test can show that a failed load leaves it in
        // place.
        parser->LoadProject(goodFile);
        const auto before = parser->Project();
        const std::string file = dir.write("bad.xpd", bytes);
        try {
            parser->LoadProject(file);
            ADD_FAILURE() << "no error";
        } catch (const automation::Error& e) {
            // Every kind of damage raises error 321, with a message naming the file as damaged.
            EXPECT_EQ(e.number(), 321);
            EXPECT_NE(e.description().find("bad.xpd is damaged"), std::string::npos) << e.description();
        }
        EXPECT_EQ(parser->Project(), before);
        EXPECT_FALSE(parser->IsCanceled());
    }
}

TEST(Loader, NamesWithoutAParseDataExtensionAreIgnoredAndMissingFilesRaise) {
    TempFolder dir;
    auto parser = newParser();
    // A name without a parse-data extension loads nothing and sets no error.
    parser->LoadProject(dir.write("project.txt", referenceFixture(false).bytes()));
    EXPECT_EQ(parser->Project(), nullptr);
    EXPECT_FALSE(parser->IsError());
    try {
        parser->LoadProject(dir.path() + "/missing.opd");
        ADD_FAILURE() << "no error";
    } catch (const automation::Error& e) {
        // A missing file with the right extension raises error 53.
        EXPECT_EQ(e.number(), 53);
    }
}

// Clicks the progress window's Cancel button as soon as the load lets
// window messages run.
void clickCancelSoon() {
    // A zero timer fires the next time events run, which happens during the load's first show or
    // setValue.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "FProgress" && w->isVisible())
                QTest::mouseClick(w->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    });
}

TEST(Loader, CancelInTheProgressWindowStopsAfterTheModuleBeingRead) {
    // Yes stops after the module being read: one module, canceled, no cross references. No clears
    // the cancel and loads everything.
    struct Case {
        bool answerYes;
        int32_t modules;
        bool canceled;
        int32_t referencesTo;
    } cases[] = {{true, 1, true, 0}, {false, 3, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answerYes ? "Yes" : "No");
        ParseDataBuilder b = referenceFixture(true);
        b.module("B");
        b.module("C");
        TempFolder dir;
        auto parser = newParser();
        parser->setXReference(true);
        int asked = 0;
        std::string question;
        ksVBParse::LoadUi ui;
        // The real window is used so the click travels through Qt to the canceled flag.
        ui.makeProgress = [] { return std::make_unique<ksVBParse::ProgressWindow>(); };
        ui.askYesNo = [&](const std::string& text, const std::string& title) {
            ++asked;
            question = title + ": " + text;
            return c.answerYes;
        };
        parser->setLoadUi(ui);
        clickCancelSoon();
        parser->LoadProject(dir.write("c.xpd", b.bytes()));
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(question, "Confirm Cancel: Do you want to stop loading the parsed data?");
        EXPECT_EQ(parser->Project()->Modules()->Count(), c.modules);
        // ModulesCount comes from the file, so it stays 3 even when loading stops early.
        EXPECT_EQ(parser->Project()->ModulesCount(), 3);
        EXPECT_EQ(parser->IsCanceled(), c.canceled);
        auto m = parser->Project()->Modules()->module(Variant("M"));
        EXPECT_EQ(
            m->Procedures()->procedure(Variant("P"))->DataElements()->element(Variant("x"))->ReferencesTo()->Count(),
            c.referencesTo);
    }
}

// Cancels once the cross references are being read.
class CancelInPhaseTwo : public ksVBParse::HeadlessProgress {
public:
    void setProcess(const std::string& t) override {
        HeadlessProgress::setProcess(t);
        // Cancels at the moment the cross-reference step is announced, before any record is read.
        if (t == "Loading Cross Reference Data ...") setCanceled(true);
    }
};

// A cancel during the cross-reference step keeps both modules but adds no cross references.
TEST(Loader, CancelWhileReadingCrossReferencesKeepsTheTree) {
    ParseDataBuilder b = referenceFixture(true);
    b.module("B");
    TempFolder dir;
    auto parser = newParser();
    parser->setXReference(true);
    ksVBParse::LoadUi ui;
    ui.makeProgress = [] { return std::make_unique<CancelInPhaseTwo>(); };
    ui.askYesNo = [](const std::string&, const std::string&) { return true; };
    parser->setLoadUi(ui);
    parser->LoadProject(dir.write("c.xpd", b.bytes()));
    EXPECT_TRUE(parser->IsCanceled());
    ASSERT_EQ(parser->Project()->Modules()->Count(), 2);
    auto m = parser->Project()->Modules()->module(Variant("M"));
    EXPECT_EQ(m->Procedures()->procedure(Variant("P"))->DataElements()->element(Variant("x"))->ReferencesTo()->Count(),
              0);
}

// Every step the load shows in its progress window, in order.
class RecordingProgress : public ksVBParse::HeadlessProgress {
public:
    // Writes every call into the caller's log, so the test can compare the exact sequence.
    explicit RecordingProgress(std::vector<std::string>& log) : log_(log) {}
    void setTitle(const std::string& t) override { log_.push_back("Title " + t); }
    void setProcess(const std::string& t) override { log_.push_back("Process " + t); }
    void setProcessObject(const std::string& t) override { log_.push_back("Object " + t); }
    void setCancelButton(bool v) override { log_.push_back(v ? "CancelButton on" : "CancelButton off"); }
    // The maximum is logged at show, and the expected log below checks that it equals the file
    // size.
    void show() override { log_.push_back("show of " + std::to_string(std::lround(maximumValue()))); }
    void unload() override { log_.push_back("unload"); }

protected:
    // setValue calls this hook, so each logged value is a position reached in the file.
    void pumpMessages() override { log_.push_back("Value " + std::to_string(std::lround(value()))); }

private:
    std::vector<std::string>& log_;
};

TEST(Loader, ShowsItsStepsInTheProgressWindow) {
    ParseDataBuilder b = referenceFixture(true);
    b.module("B");
    // A second, identical record from M makes both cross-reference records the same size.
    b.crossRef(3, "M", "P", 1, "x", "P", "M");
    vbrt::RecordWriter model;
    ksvb5p::WriteProjectRecord(b.project(), model);
    const std::size_t afterProject = model.size();
    vbrt::RecordWriter first;
    ksvb5p::WriteModule(*b.project().Modules.at(0), first);
    const std::string bytes = b.bytes();
    vbrt::RecordWriter whole;
    ksvb5p::WriteProject(b.project(), whole);
    const std::size_t modelSize = whole.size();
    // The two records are the same size, so each takes half of the bytes after the model.
    const std::size_t crossRefSize = (bytes.size() - modelSize) / 2;

    std::vector<std::string> log;
    ksVBParse::LoadUi ui;
    ui.makeProgress = [&] { return std::make_unique<RecordingProgress>(log); };
    ui.askYesNo = [](const std::string&, const std::string&) { return true; };
    TempFolder dir;
    auto parser = newParser();
    parser->setXReference(true);
    parser->setLoadUi(ui);
    parser->LoadProject(dir.write("s.xpd", bytes));
    const std::vector<std::string> expected = {
        "Title VB Halvornex Parser",
        "Process Loading Parsed Data ...",
        "CancelButton on",
        "show of " + std::to_string(bytes.size()),
        "Object M",
        "Value " + std::to_string(afterProject + first.size()),
        "Object B",
        "Value " + std::to_string(modelSize),
        "Process Loading Cross Reference Data ...",
        "Object M",
        "Value " + std::to_string(modelSize + crossRefSize),
        "unload",
    };
    // Both records come from M, so the cross-reference step updates once, at the end of M's
    // records.
    EXPECT_EQ(log, expected) << "one progress update per referencing module";
}

TEST(ProgressWindow, ShowsWholePercentagesAndSizesForTheCancelButton) {
    ensureApp();
    ksVBParse::ProgressWindow w;
    w.setTitle("VB Halvornex Parser");
    w.setCancelButton(false);
    const int withoutButton = w.widget()->height();
    w.setCancelButton(true);
    EXPECT_GT(w.widget()->height(), withoutButton);
    w.show();
    auto* bar = w.widget()->findChild<QProgressBar*>();
    w.setMaximumValue(200);
    struct Step {
        double value;
        int percent;
    } steps[] = {{1, 0}, {3, 2}, {5, 2}, {7, 4}, {200, 100}, {400, 100}};
    for (const Step& s : steps) {
        w.setValue(s.value);
        EXPECT_EQ(bar->value(), s.percent) << s.value;
    }
    EXPECT_FALSE(w.canceled());
    // The click sets the flag directly, with no load running.
    QTest::mouseClick(w.widget()->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    EXPECT_TRUE(w.canceled());
    EXPECT_EQ(w.widget()->windowTitle().toStdString(), "VB Halvornex Parser");
    w.unload();
}

}  // namespace
