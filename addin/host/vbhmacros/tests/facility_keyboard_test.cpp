// The facility from the keyboard alone: the tool box reached from the
// Add-Ins menu, its tools run with Tab and Space or Enter, and macros typed,
// run and stopped in the editor.
#include "addin/host/vbhmacros/tests/facility_fixture.h"

namespace {

using namespace facilitytest;

// One run with the keyboard alone, as a user without a mouse makes it: the
// IDE on the sample project, a procedure's code reached from the project
// tree, the tool box reached from the Add-Ins menu, "Format Procedure" run
// on the procedure, Options opened and closed, the macro editor opened, and
// a macro that loops typed, run and stopped.
TEST_F(Facility, OneRunWithTheKeyboardAloneReachesTheToolBoxAndItsTools) {
    auto connect = startOnTheSampleProject();
    ASSERT_TRUE(connect);
    window->resize(1200, 900);
    window->show();
    QApplication::setActiveWindow(window.get());
    waitFor(50);

    // The module's code from the project tree: Ctrl+R, its name, F7.
    openFromTheTree("mMain", Qt::Key_F7);
    auto module = vbe->VBProjects()->Item(Variant(1))->VBComponents()->Item(Variant("mMain"))->CodeModule();
    ASSERT_EQ(vbe->ActiveCodePane(), module->CodePane());
    ASSERT_TRUE(qobject_cast<QPlainTextEdit*>(focus()));
    // Down the lines into Sub Main, and the indent of its first line taken
    // away.
    int main = 1;
    while (main < module->CountOfLines() && module->Lines(main, 1) != "Sub Main()") ++main;
    ASSERT_LT(main, module->CountOfLines());
    const std::string indented = module->Lines(main + 1, 1);
    ASSERT_EQ(indented.rfind("    ", 0), 0u) << indented;
    for (int line = 1; line <= main; ++line) key(Qt::Key_Down);
    key(Qt::Key_Home);
    for (int i = 0; i < 4; ++i) key(Qt::Key_Delete);
    ASSERT_EQ(module->Lines(main + 1, 1), indented.substr(4));

    auto toToolBox = [&] { toolBoxFromTheKeyboard(*connect); };
    auto tabTo = [&](const char* tip) { tabToTool(*connect, tip); };

    // Format Procedure, with Tab and Space, on the procedure at the caret.
    toToolBox();
    tabTo("Format Procedure");
    key(Qt::Key_Space);
    waitFor(50);
    EXPECT_EQ(module->Lines(main + 1, 1), indented);
    EXPECT_EQ(vbe->ActiveCodePane(), module->CodePane());
    // The macro went back to the code pane, and the keyboard with it.
    EXPECT_EQ(focus(), static_cast<QWidget*>(window->codeWindowOf(module->CodePane())));

    // A second code window in front, the class's: its Property Let Name
    // loses an indent, and Format Procedure, with Tab and Enter, formats it
    // there; the first window is neither brought back nor touched.
    openFromTheTree("CCustomer", Qt::Key_F7);
    auto customer = vbe->VBProjects()->Item(Variant(1))->VBComponents()->Item(Variant("CCustomer"))->CodeModule();
    ASSERT_EQ(vbe->ActiveCodePane(), customer->CodePane());
    int letName = 1;
    while (letName < customer->CountOfLines() &&
           customer->Lines(letName, 1) != "Public Property Let Name(ByVal NewName As String)")
        ++letName;
    ASSERT_LT(letName, customer->CountOfLines());
    const std::string letIndented = customer->Lines(letName + 1, 1);
    key(Qt::Key_Home, Qt::ControlModifier);
    for (int line = 1; line <= letName; ++line) key(Qt::Key_Down);
    key(Qt::Key_Home);
    for (int i = 0; i < 4; ++i) key(Qt::Key_Delete);
    ASSERT_EQ(customer->Lines(letName + 1, 1), letIndented.substr(4));
    const std::string mainText = module->Lines(1, module->CountOfLines());
    toToolBox();
    tabTo("Format Procedure");
    key(Qt::Key_Return);
    waitFor(50);
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
    EXPECT_EQ(customer->Lines(letName + 1, 1), letIndented);
    EXPECT_EQ(module->Lines(1, module->CountOfLines()), mainText);
    EXPECT_EQ(vbe->ActiveCodePane(), customer->CodePane());
    EXPECT_EQ(focus(), static_cast<QWidget*>(window->codeWindowOf(customer->CodePane())));

    // Options, opened with Space and closed with Escape.
    dialogService->modalDrivers.push_back(
        [](QDialog& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape); });
    toToolBox();
    tabTo("Options");
    key(Qt::Key_Space);
    ASSERT_EQ(dialogService->modalShown, std::vector<std::string>{"frmOption"});
    EXPECT_TRUE(dialogService->modalDrivers.empty());
    QApplication::setActiveWindow(window.get());  // as the window system does when a dialog closes
    waitFor(20);

    // The macro editor: a new macro typed, run with F5, stopped with Shift+F5.
    toToolBox();
    tabTo("Show Macro Editor");
    key(Qt::Key_Space);
    frmMacroEditor& editor = *facilityOf(*connect).MacroEditorForm();
    ASSERT_TRUE(editor.form()->isVisible());
    QApplication::setActiveWindow(editor.form());  // as the window system activates a window shown
    waitFor(20);
    ASSERT_TRUE(editor.form()->isAncestorOf(focus()));
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(qobject_cast<basic::MacroDocument*>(focus()));
    for (const char* line : {"Sub Main()", "Do", "DoEvents", "Loop", "End Sub"}) {
        QTest::keyClicks(focus(), line);
        key(Qt::Key_Return);
    }
    bool stoppedWhileRunning = false;
    QTimer::singleShot(300, [&] {
        stoppedWhileRunning = editor.SBP()->running();
        QTest::keyClick(focus(), Qt::Key_F5, Qt::ShiftModifier);
    });
    dialogService->answers.push_back(vbrt::msgbox::kNo);
    QTest::keyClick(focus(), Qt::Key_F5);  // returns when the run has ended
    EXPECT_TRUE(stoppedWhileRunning);
    EXPECT_FALSE(editor.SBP()->running());
    // The one question on the way, over the editor and naming the macro,
    // answered No: the new macro is not saved first.
    ASSERT_EQ(dialogService->messages.size(), 1u);
    EXPECT_EQ(dialogService->messages[0].text, "Macro1 has unsaved changes.  Would you like to save now?");
    EXPECT_EQ(dialogService->messages[0].parent, editor.form());
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
}

// Types a new macro into the in-process editor, in front, from the keyboard:
// Ctrl+N, then each line and Enter.
void typeNewMacro(const std::vector<QString>& lines) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    for (const QString& line : lines) {
        // Each character as a key press with its text: QTest names only ASCII keys.
        for (const QChar c : line) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
}

// Macros typed into the in-process editor and never saved are not lost
// when the IDE closes: File > Exit, from the keyboard, asks about each over
// the editor, brought back to the front with the macro in front; Cancel
// keeps the IDE open with the add-in, No leaves a macro, Yes saves it.
TEST_F(Facility, ExitAsksAboutEachUnsavedMacroOfTheEditorAndCancelKeepsTheIde) {
    auto connect = start();
    ASSERT_TRUE(connect);
    window->show();
    frmMacroEditor& editor = *facilityOf(*connect).MacroEditorForm();
    inProcess(*connect).Show();
    QApplication::setActiveWindow(editor.form());
    waitFor(20);
    typeNewMacro({"Sub Main()", QString::fromUtf8("Debug.Print \"caf\u00e9\""), "End Sub"});
    typeNewMacro({"Sub Main()", "End Sub"});
    ASSERT_EQ(editor.SBP()->documentCount(), 2);
    editor.form()->close();  // the close box only hides the editor: the macros stay
    ASSERT_FALSE(editor.form()->isVisible());
    auto exitFromTheKeyboard = [&] {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        QTest::keyClick(menu, Qt::Key_X);
        waitFor(20);
    };
    const std::string question = " has unsaved changes.  Would you like to save now?";

    dialogService->answers = {vbrt::msgbox::kCancel};
    exitFromTheKeyboard();
    ASSERT_EQ(dialogService->messageTexts(), std::vector<std::string>{"Macro1" + question});
    EXPECT_EQ(dialogService->messages[0].title, "VB Halvornex");
    EXPECT_EQ(dialogService->messages[0].style, vbrt::msgbox::kYesNoCancel | vbrt::msgbox::kQuestion);
    EXPECT_EQ(dialogService->messages[0].parent, editor.form());
    EXPECT_TRUE(editor.form()->isVisible());
    EXPECT_EQ(editor.SBP()->currentIndex(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(connect->MacroHelp());

    // No for the first, Yes for the second, saved in a folder named in Cyrillic.
    const QString folder =
        QString::fromStdString(root) + QString::fromUtf8("/\u041c\u0430\u043a\u0440\u043e\u0441\u044b");
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogService->answers = {vbrt::msgbox::kNo, vbrt::msgbox::kYes};
    dialogService->saveAnswers = {(folder + "/second.ksm").toStdString()};
    exitFromTheKeyboard();
    EXPECT_EQ(dialogService->messageTexts(),
              (std::vector<std::string>{"Macro1" + question, "Macro1" + question, "Macro2" + question}));
    QFile saved(folder + "/second.ksm");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), "Sub Main()\r\nEnd Sub\r\n");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(connect->MacroHelp());
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
}

// F5 on a macro never saved: the question names it and stands over the
// editor, a tool window of the IDE's main window that stays in front;
// answered No, the macro runs, the tool box shows the run as it shows a
// tool's, and its Stop Macro, pressed from the keyboard, stops it.
TEST_F(Facility, F5OnAnUnsavedMacroNamesItAndTheToolBoxsStopEndsTheRun) {
    auto connect = start();
    ASSERT_TRUE(connect);
    window->show();
    QApplication::setActiveWindow(window.get());
    frmMacroEditor& editor = *facilityOf(*connect).MacroEditorForm();
    inProcess(*connect).Show();
    EXPECT_EQ(editor.form()->windowType(), Qt::Tool);
    ASSERT_TRUE(editor.form()->windowHandle());
    EXPECT_EQ(editor.form()->windowHandle()->transientParent(), window->windowHandle());
    QApplication::setActiveWindow(editor.form());
    waitFor(20);
    typeNewMacro({"Sub Main()", "Do", "DoEvents", "Loop", "End Sub"});
    QWidget* macro = QApplication::focusWidget();
    dobMainForm* box = connect->ToolBoxDocument()->form();
    ksToolButton* stop = box->imgTool(ToolBox::kStopButton);
    ASSERT_FALSE(stop->isEnabled());
    bool stopOffered = false, toolsHeld = false;
    QTimer::singleShot(300, [&] {
        stopOffered = stop->isEnabled();
        toolsHeld = !box->imgTool(0)->isEnabled();
        stop->setFocus();
        QTest::keyClick(stop, Qt::Key_Space);
    });
    dialogService->answers = {vbrt::msgbox::kNo};
    QTest::keyClick(macro, Qt::Key_F5);  // returns when the run has ended
    EXPECT_TRUE(stopOffered);
    EXPECT_TRUE(toolsHeld);
    EXPECT_FALSE(editor.SBP()->running());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(box->imgTool(0)->isEnabled());
    ASSERT_EQ(dialogService->messageTexts(),
              std::vector<std::string>{"Macro1 has unsaved changes.  Would you like to save now?"});
    EXPECT_EQ(dialogService->messages[0].parent, editor.form());
    EXPECT_TRUE(editor.form()->isVisible());
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
}

// With a form designer in front, the template tools started from the
// keyboard (Add-Ins > VB Halvornex, Tab, Enter) act on that form: Record
// Control Template keeps its selected button, Apply Control Template puts
// it on another form brought to the front from the project tree.
TEST_F(Facility, TheTemplateToolsStartedFromTheKeyboardActOnTheDesignerInFront) {
    auto connect = startShownWithTheBuiltMacros();
    ASSERT_TRUE(connect);
    auto project = vbe->VBProjects()->Item(Variant(1));
    auto second = project->VBComponents()->Add(ide::vbext_ct_VBForm);
    // A code window was the last one worked in before the designer.
    openFromTheTree("mMain", Qt::Key_F7);

    openFromTheTree("frmMain", Qt::Key_F7, Qt::ShiftModifier);
    auto designer = project->VBComponents()->Item(Variant("frmMain"))->Designer();
    std::shared_ptr<ide::VBControl> ok;
    for (const auto& c : designer->controls())
        if (c->name() == "cmdOK") ok = c;
    ASSERT_TRUE(ok);
    designer->selectOnly(ok);
    dialogService->inputAnswers = {std::string("Caf\xe9 Button")};
    toolBoxFromTheKeyboard(*connect);
    tabToTool(*connect, "Record Control Template");
    key(Qt::Key_Return);
    waitFor(50);
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
    EXPECT_TRUE(dialogService->messages.empty()) << dialogService->messages[0].text;
    EXPECT_TRUE(
        QFile::exists(QString::fromStdString(root) + QString::fromUtf8("/macros/templates/Caf\u00e9 Button.ctt")));

    openFromTheTree(second->Name().c_str(), Qt::Key_F7, Qt::ShiftModifier);
    dialogService->inputAnswers = {std::string("caf\xe9 button")};
    toolBoxFromTheKeyboard(*connect);
    tabToTool(*connect, "Apply Control Template");
    key(Qt::Key_Return);
    waitFor(50);
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
    EXPECT_TRUE(dialogService->messages.empty()) << dialogService->messages[0].text;
    std::vector<std::string> names;
    for (const auto& c : second->Designer()->controls()) names.push_back(c->name());
    EXPECT_EQ(names, std::vector<std::string>{"cmdOK"});
}

// A procedure far down a long module, reached with the keys (the editor
// scrolls itself there), and Format Procedure, Spell Check cancelled at
// once and after a replacement, and Insert Code Template, each run from the
// tool box by the keys: the code window shows the lines it showed, the
// caret stays at the edit, and the keys come back to the code window.
TEST_F(Facility, TheToolsRunByTheKeysKeepTheViewOfALongModuleAndGiveTheKeysBack) {
    auto connect = startShownWithTheBuiltMacros();
    ASSERT_TRUE(connect);
    auto code = vbe->VBProjects()->Item(Variant(1))->VBComponents()->Item(Variant("mMain"))->CodeModule();
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += "\r\nSub P" + std::to_string(i) +
                "()\r\n' Pay the caf\xe9 bill and recieve the change\r\nDim total As Long\r\nIf total = " +
                std::to_string(i) + " Then\r\ntotal = 0\r\nEnd If\r\nEnd Sub";
    code->InsertLines(code->CountOfLines() + 1, text);
    openFromTheTree("mMain", Qt::Key_F7);
    auto pane = code->CodePane();
    ideshell::CodeWindow* editor = window->codeWindowOf(pane);
    ASSERT_TRUE(editor);
    ASSERT_EQ(focus(), static_cast<QWidget*>(editor));
    // What the window shows: the line at its top, the line of its caret.
    auto shownTop = [&] { return editor->cursorForPosition(QPoint(0, 0)).blockNumber() + 1; };
    auto caretLine = [&] { return editor->textCursor().blockNumber() + 1; };
    // Ctrl+End, two pages up, then up to the nearest "total = 0".
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_PageUp);
    key(Qt::Key_PageUp);
    for (int i = 0; i < 8 && code->Lines(caretLine(), 1) != "total = 0"; ++i) key(Qt::Key_Up);
    const int line = caretLine();
    ASSERT_EQ(code->Lines(line, 1), "total = 0");
    ide::ProcKind kind;
    const std::string procedure = code->ProcOfLine(line, kind);
    const int top = shownTop();
    ASSERT_GT(top, 2000);
    ASSERT_LE(top, line);
    EXPECT_EQ(pane->TopLine(), top);

    // Each tool, with what it left on the procedure's comment, three lines
    // up, and on the caret's line (none: a template went in above it).
    auto spellDialog = [&](const char* button, const char* replacement) {
        dialogService->modalDrivers.push_back([=](QDialog& d) {
            if (replacement) d.findChild<QLineEdit*>("ReplaceWith")->setText(replacement);
            QTest::mouseClick(d.findChild<QPushButton*>(button), Qt::LeftButton);
        });
    };
    const struct {
        const char* tool;
        std::function<void()> answers;
        std::string comment, atCaret;
    } runs[] = {
        {"Format Procedure", [] {}, "    ' Pay the caf\xe9 bill and recieve the change", "        total = 0"},
        {"Spell Check", [&] { spellDialog("Cancel", nullptr); }, "    ' Pay the caf\xe9 bill and recieve the change",
         "        total = 0"},
        {"Spell Check",
         [&] {
             spellDialog("Replace", "cafe");
             spellDialog("Cancel", nullptr);
         },
         "    ' Pay the cafe bill and recieve the change", "        total = 0"},
        {"Insert Code Template", [&] { dialogService->inputAnswers.push_back("errorhandler"); },
         "    ' Pay the cafe bill and recieve the change", ""},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.tool);
        run.answers();
        const int lines = code->CountOfLines();
        toolBoxFromTheKeyboard(*connect);
        tabToTool(*connect, run.tool);
        key(Qt::Key_Return);
        // As the window system does when a dialog the tool showed has closed.
        QApplication::setActiveWindow(window.get());
        waitFor(50);
        EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
        EXPECT_TRUE(dialogService->messages.empty()) << dialogService->messages[0].text;
        EXPECT_TRUE(dialogService->modalDrivers.empty());
        EXPECT_EQ(code->ProcOfLine(line, kind), procedure);
        EXPECT_EQ(code->Lines(line - 3, 1), run.comment);
        if (!run.atCaret.empty()) {
            EXPECT_EQ(code->CountOfLines(), lines);
            EXPECT_EQ(code->Lines(line, 1), run.atCaret);
        } else {
            // The template's first line is the caret's.
            EXPECT_GT(code->CountOfLines(), lines);
            EXPECT_EQ(code->Lines(line + code->CountOfLines() - lines, 1), "        total = 0");
        }
        EXPECT_EQ(shownTop(), top);
        EXPECT_EQ(pane->TopLine(), top);
        EXPECT_EQ(caretLine(), line);
        int sl, sc, el, ec;
        pane->GetSelection(sl, sc, el, ec);
        EXPECT_EQ(sl, line);
        EXPECT_EQ(focus(), static_cast<QWidget*>(editor)) << (focus() ? focus()->metaObject()->className() : "none");
        EXPECT_EQ(vbe->ActiveCodePane(), pane);
    }
}

}  // namespace
