#include "UseTrace/tests/usetrace_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "common/vbhsettings/App.h"
#include "UseTrace/AddInMain.h"
#include "common/vbhsettings/Settings.h"
#include "vbprofile/private_profile.h"
#include "vbprofile/settings_store.h"
#include "common/vbhtoolset/samples/sample_toolsets.h"
#include "addin/host/vbhtoolbox/tests/quiet_toolbox_services.h"
#include "vbrt/cp1252.h"
#include "vbfs/native_path.h"

namespace usetrace_test {

namespace {

std::string crlf(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out += std::string(l) + "\r\n";
    return out;
}

// Code-window lines are numbered in the comments.
const std::string kModule = crlf({
    "Attribute VB_Name = \"mMain\"",
    "Option Explicit",                            // 1
    "Public Type tPoint",                         // 2
    "    X As Long",                              // 3
    "    Y As Long",                              // 4
    "End Type",                                   // 5
    "Public Enum eColour",                        // 6
    "    Red = 1",                                // 7
    "    Green = 2",                              // 8
    "End Enum",                                   // 9
    "Public Enum eLight",                         // 10
    "    Red = 3",                                // 11
    "End Enum",                                   // 12
    "' X marks the spot",                         // 13
    "Public gCount As Long",                      // 14
    "Public arr(10, 10) As Long",                 // 15
    "",                                           // 16
    "Public Function Total#(ByVal a As Double)",  // 17
    "    Total# = a * 2",                         // 18
    "End Function",                               // 19
    "",                                           // 20
    "Public Sub Fill()",                          // 21
    "    Dim i As Long, j As Long",               // 22
    "    Dim rs As Object",                       // 23
    "    Dim p As tPoint",                        // 24
    "    For i = 0 To 10",                        // 25
    "        For j = 0 To 10",                    // 26
    "            arr(i, j) = i + j",              // 27
    "        Next j",                             // 28
    "    Next i",                                 // 29
    "    gCount = gCount + 1",                    // 30
    "    Debug.Print rs!Name, gCount",            // 31
    "    p.X = arr(1, 2) + 1",                    // 32
    "    Debug.Print Total#(1) + (gCount)",       // 33
    "    Erase arr",                              // 34
    "End Sub",                                    // 35
});

const std::string kConstants = crlf({
    "Attribute VB_Name = \"mLimits\"",
    "Option Explicit",                           // 1
    "Public Const MAXV As Long = 10",            // 2
    "Public Const TOPV As Long = MAXV * 2 + _",  // 3
    "    MAXV + gcount",                         // 4
    "Public Const LOWV As Long = maxv",          // 5
});

const std::string kClass = crlf({
    "VERSION 1.0 CLASS",
    "BEGIN",
    "  MultiUse = -1  'True",
    "END",
    "Attribute VB_Name = \"CValue\"",
    "Attribute VB_GlobalNameSpace = False",
    "Attribute VB_Creatable = True",
    "Attribute VB_PredeclaredId = False",
    "Attribute VB_Exposed = False",
    "Option Explicit",                             // 1
    "Private mValue As Long",                      // 2
    "",                                            // 3
    "Public Property Get Value() As Long",         // 4
    "    Value = mValue",                          // 5
    "End Property",                                // 6
    "",                                            // 7
    "Public Property Let Value(ByVal v As Long)",  // 8
    "    mValue = v",                              // 9
    "End Property",                                // 10
});

// A class whose property is read and written through Me.
const std::string kNameClass = crlf({
    "VERSION 1.0 CLASS",
    "BEGIN",
    "  MultiUse = -1  'True",
    "END",
    "Attribute VB_Name = \"CName\"",
    "Attribute VB_GlobalNameSpace = False",
    "Attribute VB_Creatable = True",
    "Attribute VB_PredeclaredId = False",
    "Attribute VB_Exposed = False",
    "Option Explicit",                              // 1
    "Private mName As String",                      // 2
    "Public Property Get Name() As String",         // 3
    "    Name = mName",                             // 4
    "End Property",                                 // 5
    "Public Property Let Name(ByVal v As String)",  // 6
    "    mName = v",                                // 7
    "End Property",                                 // 8
    "Public Sub Twice()",                           // 9
    "    Me.Name = Me.Name",                        // 10
    "End Sub",                                      // 11
});

// A module and a procedure named with accented letters (Windows-1252).
const std::string kAccented = crlf({
    "Attribute VB_Name = \"mA\xF1o\"",
    "Option Explicit",          // 1
    "Public Sub C\xE1lculo()",  // 2
    "    Debug.Print 1",        // 3
    "End Sub",                  // 4
    "Public Sub Llamar()",      // 5
    "    C\xE1lculo",           // 6
    "End Sub",                  // 7
});

const std::string kForm = crlf({
    "VERSION 5.00",
    "Begin VB.Form frmMain ",
    "   Caption         =   \"Main\"",
    "   ClientHeight    =   3195",
    "   ClientWidth     =   4680",
    "   Begin VB.TextBox txtName ",
    "      Height          =   285",
    "      Left            =   120",
    "      TabIndex        =   0",
    "      Top             =   120",
    "      Width           =   2000",
    "   End",
    "   Begin VB.CommandButton cmdGo ",
    "      Caption         =   \"Go\"",
    "      Height          =   375",
    "      Index           =   0",
    "      Left            =   120",
    "      TabIndex        =   1",
    "      Top             =   600",
    "      Width           =   1000",
    "   End",
    "   Begin VB.CommandButton cmdGo ",
    "      Caption         =   \"Stop\"",
    "      Height          =   375",
    "      Index           =   1",
    "      Left            =   1200",
    "      TabIndex        =   2",
    "      Top             =   600",
    "      Width           =   1000",
    "   End",
    "   Begin VB.Timer tmrPoll ",
    "      Interval        =   100",
    "      Left            =   3000",
    "      Top             =   120",
    "   End",
    "End",
    "Attribute VB_Name = \"frmMain\"",
    "Attribute VB_GlobalNameSpace = False",
    "Attribute VB_Creatable = False",
    "Attribute VB_PredeclaredId = True",
    "Attribute VB_Exposed = False",
    "Option Explicit",                            // 1
    "",                                           // 2
    "Private Sub cmdGo_Click(Index As Integer)",  // 3
    "    txtName.Text = cmdGo(Index).Caption",    // 4
    "    tmrPoll.Enabled = True",                 // 5
    "    gCount = gCount + Len(txtName.Text)",    // 6
    "End Sub",                                    // 7
});

// A module named in the upper half of the code page, its file named in
// UTF-8 on disk.
const std::string kAccentedModule = crlf({
    "Attribute VB_Name = \"mCaf\xE9\"",
    "Option Explicit",        // 1
    "Public gMark As Long",   // 2
    "Sub Touch()",            // 3
    "    gMark = gMark + 1",  // 4
    "End Sub",                // 5
});

}  // namespace

void writeFile(const std::string& path, const std::string& bytes) {
    QFile f(vbfs::qtName(path));
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write " + path);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string writeProject(const std::string& folder, bool withAccentedModule) {
    QDir().mkpath(vbfs::qtName(folder));
    writeFile(folder + "/mMain.bas", kModule);
    writeFile(folder + "/mLimits.bas", kConstants);
    writeFile(folder + "/CValue.cls", kClass);
    writeFile(folder + "/frmMain.frm", kForm);
    writeFile(folder + "/CName.cls", kNameClass);
    writeFile(folder + "/mAccent.bas", kAccented);
    const std::string project = folder + "/Browse.vbp";
    std::string lines = crlf({"Type=Exe", "Form=frmMain.frm", "Module=mMain; mMain.bas", "Module=mLimits; mLimits.bas",
                              "Class=CValue; CValue.cls", "Class=CName; CName.cls", "Module=mA\xF1o; mAccent.bas",
                              "Startup=\"frmMain\"", "Name=\"Browse\""});
    if (withAccentedModule) {
        writeFile(folder + "/mCaf\xE9.bas", kAccentedModule);
        lines += "Module=mCaf\xE9; mCaf\xE9.bas\r\n";
    }
    writeFile(project, lines);
    return project;
}

ShellSandbox::ShellSandbox(bool listMain, bool withAccentedModule, bool browserAtStartup,
                           const std::string& projectFolder) {
    root = dir_.path();
    for (const std::string sub : {"windows", "macros", "toolsets", "config", projectFolder.c_str()})
        QDir().mkpath(QString::fromStdString(root + "/" + sub));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root + "/config"));
    qputenv("HALVORNEX_WINDOWS_DIR", QByteArray::fromStdString(root + "/windows"));
    App::setPath(root);
    writeSampleToolSets(root + "/toolsets", nullptr);
    // The main add-in's splash stands no time at all.
    profile::SaveSetting("Halvornex IDE", "Add-Ins", "Splash Milliseconds", "0");
    if (listMain) profile::WritePrivateProfileString("Add-Ins32", usetrace::kMainAddInProgId, "1", "vbaddin.ini");
    profile::WritePrivateProfileString("Add-Ins32", usetrace::kProgId, browserAtStartup ? "1" : "0", "vbaddin.ini");
    Settings::LoadSettings();
    Settings::MacroPath(root + "/macros");
    setToolBoxServices(std::make_shared<QuietToolBoxServices>());

    projectFile = writeProject(root + "/" + projectFolder, withAccentedModule);

    vbe = ide::VBE::create();
    vbe->setPrompter(prompter);
    vbe->setClipboard(std::make_shared<ide::MemoryClipboard>());
    window = std::make_unique<ideshell::MainWindow>(vbe);
    window->show();
    (void)QTest::qWaitForWindowExposed(window.get());
    window->openProject(QString::fromStdString(projectFile));
    vbe->Addins()->startup();
    QApplication::processEvents();
}

ShellSandbox::~ShellSandbox() {
    vbe->Addins()->shutdown();
    window.reset();
    setToolBoxServices(nullptr);
    App::setPath(std::nullopt);
    usetrace::AddInMain::MacroHelp.reset();
    usetrace::AddInMain::Parser.reset();
}

std::shared_ptr<ide::VBComponent> ShellSandbox::component(const std::string& name) const {
    return vbe->ActiveVBProject()->VBComponents()->Item(automation::Variant(name));
}

ide::CodePanePtr ShellSandbox::select(const std::string& componentName, int line, int startColumn, int endColumn) {
    auto pane = component(componentName)->CodeModule()->CodePane();
    pane->Show();
    pane->SetSelection(line, startColumn, line, endColumn);
    QApplication::processEvents();
    return pane;
}

ide::CodePanePtr ShellSandbox::selectText(const std::string& componentName, int line, const std::string& text) {
    const std::string code = component(componentName)->CodeModule()->Lines(line, 1);
    const auto at = code.find(text);
    if (at == std::string::npos) throw std::runtime_error("\"" + text + "\" is not on line " + std::to_string(line));
    return select(componentName, line, static_cast<int>(at) + 1, static_cast<int>(at + text.size()) + 1);
}

void ShellSandbox::selectControls(const std::string& formName,
                                  const std::vector<std::pair<std::string, int>>& controls) {
    auto c = component(formName);
    c->Activate();
    auto designer = c->Designer();
    designer->selectOnly(nullptr);
    for (const auto& [name, index] : controls)
        for (const auto& control : designer->controls())
            if (control->name() == name &&
                control->Properties()->Item(automation::Variant("Index"))->Value().toLong() == index)
                designer->select(control, true);
    QApplication::processEvents();
}

std::shared_ptr<usetrace::Connect> ShellSandbox::connectBrowser() {
    vbe->Addins()->Item(automation::Variant(usetrace::kProgId))->setConnect(true);
    QApplication::processEvents();
    return browser();
}

std::shared_ptr<usetrace::Connect> ShellSandbox::browser() const {
    return std::dynamic_pointer_cast<usetrace::Connect>(
        vbe->Addins()->Item(automation::Variant(usetrace::kProgId))->Object());
}

usetrace::frmAddIn* ShellSandbox::form() const {
    auto b = browser();
    return b ? b->window() : nullptr;
}

std::vector<std::vector<std::string>> ShellSandbox::rows() const {
    std::vector<std::vector<std::string>> out;
    QTreeWidget* list = form()->findChild<QTreeWidget*>("lvwReferences");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        std::vector<std::string> row;
        for (int c = 0; c < 6; ++c) row.push_back(list->topLevelItem(i)->text(c).toStdString());
        out.push_back(row);
    }
    return out;
}

std::string ShellSandbox::label() const { return form()->findChild<QLabel*>("lblDataElement")->text().toStdString(); }

std::string ShellSandbox::description() const {
    return form()->findChild<QPlainTextEdit*>("txtDataElementInfo")->toPlainText().toStdString();
}

void ShellSandbox::click(const char* buttonName) {
    QTest::mouseClick(form()->findChild<QPushButton*>(buttonName), Qt::LeftButton);
    QApplication::processEvents();
}

std::vector<std::string> ShellSandbox::takeMessages() {
    std::vector<std::string> out;
    for (const auto& m : prompter->shown) out.push_back(m.title + "|" + m.text);
    prompter->shown.clear();
    return out;
}

}  // namespace usetrace_test
