/*
 * Builds two sample tool sets in memory and saves each as a ".kst" file. Each ToolSpec row becomes
 * a CVBHTool through makeTool, which draws a 16 x 16 button face when the row asks for one.
 * saveSet puts the tools into a fresh CVBHTools with FLAGS 1 and saves them in row order, handing
 * the set's ErrorDescription back on failure. writeSampleToolSets writes "default.kst" first and
 * "events.kst" second. Help texts are put together from the shared rich-text head by rtf() and
 * bullet(), so every sample carries the same font and colour tables.
 */
#include "common/vbhtoolset/samples/sample_toolsets.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <vector>

#include "common/vbhtoolset/CVBHTools.h"

namespace {

// Rich text as the rich-text box writes it: font and colour tables, then
// paragraphs with CR LF after each \par.
const char* const kRtfHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fmodern\\fcharset0 Courier New;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue255;\\red128\\green0\\blue0;}\r\n"
    "\\viewkind4\\uc1";

// The body must not close the outer group itself, because this adds the closing brace. Example:
// rtf("x\\par") gives the head, "x\\par", CR LF, "}" and a final CR LF.
std::string rtf(const std::string& body) { return kRtfHead + body + "\r\n}\r\n"; }

// One bulleted paragraph: the pntext group shows the bullet in font f1, which the font table makes
// Symbol, followed by a tab. The text follows and ends with \par and CR LF.
std::string bullet(const std::string& text) { return "{\\pntext\\f1\\'B7\\tab}" + text + "\\par\r\n"; }

// Turns on bulleted paragraphs using font f1, with a hanging indent of 720 twips (first line -720,
// left 720) so that wrapped lines start under the text and not under the bullet. The trailing
// space ends the last control word before the text begins. Bullets stay on until the next \pard.
const char* const kBulletDefinition = "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 ";

// A 16 x 16 button face: a filled square with a frame and a mark.
QImage buttonFace(QColor fill, QColor mark, int shape) {
    // The background is the same grey that kst_bytes.h uses for a blank button face, so a drawn
    // face differs from a blank one only inside the frame.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    p.setPen(Qt::black);
    p.setBrush(fill);
    // With a one-pixel pen, Qt draws the outline one pixel wider than the width given, so the
    // frame covers pixels 1 to 14 and leaves a grey border one pixel wide.
    p.drawRect(1, 1, 13, 13);
    p.setPen(mark);
    // Shape 0 is three lines of text, 1 is a cross and any other value is a circle; makeTool never
    // calls this with -1.
    if (shape == 0) {
        p.drawLine(4, 5, 11, 5);
        p.drawLine(4, 8, 11, 8);
        p.drawLine(4, 11, 9, 11);
    } else if (shape == 1) {
        p.drawLine(4, 4, 11, 11);
        p.drawLine(11, 4, 4, 11);
    } else {
        p.drawEllipse(4, 4, 7, 7);
    }
    return image;
}

// One row of the sample tables; fill is read only when pictureShape is 0 or more.
struct ToolSpec {
    const char* description;
    int16_t type;
    const char* fileName;
    const char* appName32;
    const char* commandLine;
    int16_t access;
    int32_t events;
    std::string help;
    int pictureShape;  // -1: no picture
    QColor fill;
};

// Every sample tool is enabled and its mark is drawn in white. Hotkey, AppName16 and HelpId keep
// whatever CVBHTool::create gives them.
CVBHToolPtr makeTool(const ToolSpec& s) {
    auto t = CVBHTool::create();
    t->Description = s.description;
    t->ToolType = s.type;
    t->FileName = s.fileName;
    t->AppName32 = s.appName32;
    t->CommandLine = s.commandLine;
    t->AccessOptions = s.access;
    t->VBEvents = s.events;
    t->HelpString = s.help;
    t->Enabled = true;
    if (s.pictureShape >= 0) t->Picture = ToolPicture::fromImage(buttonFace(s.fill, Qt::white, s.pictureShape));
    return t;
}

// FLAGS 1 lists the set in the tool box's tool-set menu. The result of Add is ignored, and names
// holds the row descriptions as written. This only works while each description in a table is
// non-empty and differs from the others without regard to case: AllowDupes stays off, so Add would
// refuse a second "Build" or rename an empty name, and Save would then be given a name the set
// does not hold.
bool saveSet(const std::string& path, const char* description, const std::string& longDescription,
             const std::vector<ToolSpec>& specs, std::string* error) {
    CVBHTools set;
    set.setFLAGS(1);
    set.setDescription(description);
    set.setLongDescription(longDescription);
    std::vector<std::string> names;
    for (const ToolSpec& s : specs) {
        set.Add(makeTool(s));
        names.push_back(s.description);
    }
    if (set.Save(path, names)) return true;
    // error may be null, in which case the reason is dropped.
    if (error) *error = set.ErrorDescription;
    return false;
}

// Short names for the AccessOptions bits the rows use; rows combine them with |.
constexpr int16_t kInToolBar = CVBHTool::InToolBarBit;
constexpr int16_t kOutOfProcess = CVBHTool::RunOutOfProcessBit;
// Builds a VBEvents mask from bit numbers. Example: bit(8) | bit(4) is 256 + 16 = 272, which the
// event table test resolves to File_AfterWriteFile and File_RequestWriteFile.
constexpr int32_t bit(int n) { return int32_t(1) << n; }

}  // namespace

bool writeSampleToolSets(const std::string& folder, std::string* error) {
    // File names are looked for in the macro folder; the program sits in the
    // folder above it, where the build puts every program of the suite.
    std::vector<ToolSpec> everyKind = {
        {"Tool Set Manager", CVBHTool::Program, "..\\VBHLVTSM", "", "", kInToolBar, 0,
         rtf("\\pard\\b\\f0\\fs20 Tool Set Manager\\b0  opens the \\cf1 tool sets\\cf0  for editing.\\par\r\n\\pard" +
             std::string(kBulletDefinition) + bullet("Add, change and arrange the tools of a set") +
             bullet("Write each tool's help and pick its button image") + bullet("Print a report of a set") +
             "\\pard The tool box goes on at once; reload the set from its menu after saving.\\par"),
         0, QColor(0, 0, 160)},
        {"Where Used", CVBHTool::AddIn, "", "UseTrace.Connect", "", kInToolBar, 0,
         rtf("\\pard\\qc\\b\\f0\\fs24 Where Used\\b0\\fs20\\par\r\n\\pard\\li360\\ri360 Lists every use of the "
             "identifier under the cursor; double-click a row to go there. Needs the add-in "
             "\\i UseTrace.Connect\\i0 : the Add-In Manager says whether it is installed.\\par"),
         2, QColor(0, 128, 0)},
        {"Format Procedure", CVBHTool::Macro, "FormatProc.ksm", "", "Indent:=4,Comments", kInToolBar, 0,
         rtf("\\pard\\f0\\fs20 Formats the procedure at the cursor with the macro \\f2 FormatProc.ksm\\f0 :\\par\r\n"
             "\\pard\\tx1440 Indent\\tab 4 spaces a level\\par\r\n\\pard\\tx1440 Comments\\tab kept where they "
             "are\\par\r\n"
             "\\pard\\i Put the cursor inside a procedure of a code window first.\\i0\\par"),
         1, QColor(128, 0, 0)},
        {"Separator 1", CVBHTool::Separator, "", "", "", kInToolBar, 0, "", -1, QColor()},
        {"Sample Help", CVBHTool::HelpFile, "Samples.html", "", "", kInToolBar, 0,
         rtf("\\pard\\f0\\fs20 Opens the \\ul help page\\ulnone  of the sample tools and macros in a help "
             "window.\\par"),
         2, QColor(160, 160, 0)},
        {"Read Me", CVBHTool::TextFile, "ReadMe.txt", "", "", kInToolBar, 0,
         "Opens ReadMe.txt, which tells how to set off each sample tool and macro.", 0, QColor(0, 128, 128)},
        {"Separator 2", CVBHTool::Separator, "", "", "", kInToolBar, 0, "", -1, QColor()},
        {"Format Settings...", CVBHTool::Macro, "FormatSettings.ksm", "", "", kInToolBar, 0,
         rtf("\\pard\\f0\\fs20 Opens \\b Code Formatting Properties\\b0 , the settings of the formatter that "
             "\\i Format Procedure\\i0  uses, and keeps them in \\f2 Format.ksf\\f0  in the macro folder.\\par"),
         0, QColor(128, 0, 0)},
        {"Spell Check", CVBHTool::Macro, "SpellCheck.ksm", "", "", kInToolBar, 0,
         rtf("\\pard\\f0\\fs20 Checks the spelling of the comments of the procedure at the cursor with "
             "\\f2 SpellCheck.ksm\\f0  and puts your corrections back.\\par"),
         2, QColor(0, 96, 160)},
        {"Insert Code Template", CVBHTool::Macro, "InsertCodeTemplate.ksm", "", "", kInToolBar, 0,
         rtf("\\pard\\f0\\fs20 Inserts a \\b code template\\b0  (a \\f2 .cdt\\f0  file of the folder "
             "\\f2 templates\\f0  in the macro folder) above the cursor's line; it asks which.\\par"),
         0, QColor(96, 96, 0)},
        {"Record Control Template", CVBHTool::Macro, "RecordControlTemplate.ksm", "", "", kInToolBar, 0,
         rtf("\\pard\\f0\\fs20 Records the controls selected in the form designer, with their event "
             "procedures, as a \\b control template\\b0  in the folder \\f2 templates\\f0  of the macro folder; it "
             "asks for a name.\\par"),
         1, QColor(0, 96, 96)},
        {"Apply Control Template", CVBHTool::Macro, "ApplyControlTemplate.ksm", "", "", kInToolBar, 0,
         rtf("\\pard\\f0\\fs20 Puts the controls of a \\b control template\\b0  on the form in front; it "
             "asks which.\\par"),
         2, QColor(0, 96, 96)},
        {"Property Templates...", CVBHTool::Macro, "PropertyTemplates.ksm", "", "", kInToolBar, 0,
         rtf("\\pard\\f0\\fs20 Gives the selected controls the values of a \\b property template\\b0 ; "
             "a new name records the first selected control's size, font and colours.\\par"),
         1, QColor(96, 0, 96)},
    };
    // Log Renames has AccessOptions 0 and no picture, so it stays off the tool bar. Its bits 15,
    // 20 and 25 are Controls_ItemRenamed, Components_ItemRenamed and Projects_ItemRenamed in the
    // event table.
    std::vector<ToolSpec> eventTools = {
        {"Stamp New Files", CVBHTool::Macro, "Stamp.ksm", "", "Author:=Sample", kInToolBar, bit(0) | bit(17),
         rtf("\\pard\\f0\\fs20 Runs when a file or a component is added (\\i File_AfterAddFile\\i0 , "
             "\\i Components_ItemAdded\\i0 ) and writes a header comment.\\par"),
         0, QColor(96, 0, 128)},
        {"Check Before Save", CVBHTool::Macro, "CheckSave.ksm", "", "", kInToolBar | kOutOfProcess, bit(8) | bit(4),
         rtf("\\pard\\f0\\fs20 Runs before and after a file is written. While a module holds the line "
             "\\f2 ' DO NOT SAVE\\f0 , it sets \\b Cancel\\b0  and nothing is written.\\par\r\n\\pard\\cf2 Remove the "
             "line and save again.\\cf0\\par"),
         1, QColor(192, 0, 0)},
        {"Log Renames", CVBHTool::Macro, "LogRenames.ksm", "", "", 0, bit(1) | bit(15) | bit(20) | bit(25),
         "Appends every renamed file, control, component and project to renames.log in the macro folder.", -1,
         QColor()},
    };
    // An empty folder writes "default.kst" relative to the working directory. A folder that
    // already ends in '/' gets no second slash.
    std::string sep = folder.empty() || folder.back() == '/' ? "" : "/";
    // Because of &&, "events.kst" is not tried when "default.kst" fails, so *error names the first
    // failure. A "default.kst" that was already written stays when "events.kst" fails.
    return saveSet(folder + sep + "default.kst", "Sample Tools",
                   rtf("\\pard\\f0\\fs20 One tool of \\b every kind\\b0 : a program, an add-in, a macro, a help "
                       "file and a text file, with a separator; then the formatter's settings, the spell checker "
                       "and the templates, each a macro you can read and change.\\par"),
                   everyKind, error) &&
           saveSet(folder + sep + "events.kst", "Event Macros",
                   rtf("\\pard\\f0\\fs20 Macros that run on \\cf1 IDE events\\cf0 : adding, saving and renaming "
                       "files and components.\\par"),
                   eventTools, error);
}
