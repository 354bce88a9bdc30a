/*
 * Drives the Find Macro dialog over fixture tool sets written into private folders, and checks the
 * matching rules of SearchMatches. Each case queues a script on the scripted dialog service and
 * then calls ShowFindMacro. The next modal dialog to open runs the oldest queued script, so
 * scripts for nested dialogs (Filter, Show Columns) are queued just before the click that opens
 * them. Results are checked in the list rows, the status label, the returned FindMacroResult, the
 * files handed to the recording editor and the values left in the settings store.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

#include <fstream>
#include <memory>

#include "addin/host/vbhtoolbox/tool_shelf.h"
#include "addin/host/vbhtoolbox/tests/idle_macro_engine.h"
#include "common/vbhsettings/Settings.h"
#include "vbfs/native_path.h"
#include "addin/host/vbhoptions/tests/fixture_toolsets.h"
#include "addin/host/vbhoptions/frmFilter.h"
#include "addin/host/vbhoptions/frmFindMacro.h"
#include "addin/host/vbhoptions/frmShowColumns.h"
#include "vbprofile/settings_store.h"
#include "addin/host/vbhoptions/tests/scripted_services.h"
#include "addin/host/vbhoptions/tests/test_environment.h"

namespace options::test {
namespace {

// The in-process editor: it keeps the files it was asked to open.
class RecordingEditor : public IdleMacroEngine {
public:
    // Paths in the order Edit received them; a failed edit adds nothing.
    std::vector<std::string> edited;
    void Edit(const std::string& path) override { edited.push_back(path); }
};

using Rows = std::vector<std::vector<std::string>>;

// Reads all four columns of every top-level row, in display order, so comparisons also check
// sorting.
Rows rowsOf(const QTreeWidget& list) {
    Rows rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        std::vector<std::string> row;
        for (int c = 0; c < 4; ++c) row.push_back(list.topLevelItem(i)->text(c).toStdString());
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> descriptions(const QTreeWidget& list) {
    std::vector<std::string> out;
    for (const auto& row : rowsOf(list)) out.push_back(row[0]);
    return out;
}

// Matches on description and tool set file name together, because descriptions repeat: two rows
// read "Zap Blank Lines", from Extra.kst and extra.kst. It clicks the row's centre in the viewport
// as a user would, and records a failure if no row matches.
void selectRow(frmFindMacro& f, const std::string& description, const std::string& fileName) {
    for (int i = 0; i < f.lvwTools()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = f.lvwTools()->topLevelItem(i);
        if (item->text(0).toStdString() == description && item->text(3).toStdString() == fileName) {
            const QRect rect = f.lvwTools()->visualItemRect(item);
            QTest::mouseClick(f.lvwTools()->viewport(), Qt::LeftButton, {}, rect.center());
            return;
        }
    }
    ADD_FAILURE() << "no row " << description << " of " << fileName;
}

void clickHeader(frmFindMacro& f, int column) {
    QHeaderView* header = f.lvwTools()->header();
    // Aims at the middle of the section in viewport coordinates, so the click lands on that
    // column's header even after columns are resized.
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

class FindMacroTest : public PrivateFolders {
protected:
    // The fixture sets are written and the macro folder is created before any dialog runs, because
    // the dialog reads the folders when it opens.
    void SetUp() override {
        PrivateFolders::SetUp();
        folder_ = root_ + "/program/toolsets";
        writeFixtureToolSets(folder_);
        expectEveryDialog(*dialogs_);
        macroFolder_ = root_ + "/program/macros";
        std::filesystem::create_directories(macroFolder_);
        // The tool box's look-up: the macro folder first.
        Settings::MacroPath(macroFolder_);
    }

    // The script must be queued before ShowFindMacro, since the modal loop runs it from inside
    // that call. The result is empty when the dialog closes without Run.
    std::optional<FindMacroResult> findMacro(std::function<void(frmFindMacro&)> script) {
        dialogs_->modalDrivers.push_back([script](QDialog& d) { script(static_cast<frmFindMacro&>(d)); });
        return ShowFindMacro(tools_, editor_);
    }
    // Runs the Filter dialog from Find Macro with the two strings (nullptr:
    // that look-in box unticked).
    void filter(frmFindMacro& f, const char* tool, const char* toolSet, bool ok = true) {
        // Queued now and run when click(f.cmdFilter()) below opens the Filter dialog. A nullptr
        // string leaves its box unticked and its text untouched.
        dialogs_->modalDrivers.push_back([=](QDialog& d) {
            auto& filter = static_cast<frmFilter&>(d);
            // The dialog opens on the active filter: each box is clicked only where it must change.
            if (filter.chkLookInToolDescription()->isChecked() != (tool != nullptr))
                click(filter.chkLookInToolDescription());
            if (tool) filter.cboTool()->setEditText(tool);
            if (filter.chkLookInToolSetDescription()->isChecked() != (toolSet != nullptr))
                click(filter.chkLookInToolSetDescription());
            if (toolSet) filter.cboToolSet()->setEditText(toolSet);
            click(ok ? filter.cmdOK() : filter.cmdCancel());
        });
        click(f.cmdFilter());
    }
    void showColumns(frmFindMacro& f, std::function<void(frmShowColumns&)> script) {
        // Queued so that the Show Columns dialog opened by the Columns button runs the script.
        dialogs_->modalDrivers.push_back([script](QDialog& d) { script(static_cast<frmShowColumns&>(d)); });
        click(f.cmdColumns());
    }

    std::string folder_;
    testsupport::ScopedDialogService dialogs_;
    std::string macroFolder_;
    // One shelf and one editor per case, shared with every Find Macro opened in it.
    ToolShelfPtr tools_ = std::make_shared<ToolShelf>();
    std::shared_ptr<RecordingEditor> editor_ = std::make_shared<RecordingEditor>();
};

// Plain text is found as a case-insensitive substring: "mod" matches "Format Module". Once a
// pattern character appears the whole text must match, so "mac*" matches "Macro Recorder" but not
// "Make Comments", and "format?" fails for want of a further character. "tool [" still matches as
// a substring, while "tool [*" and the reversed range "*[z-a]" match nothing.
TEST(SearchMatches, PatternsAndParts) {
    struct Case {
        const char* text;
        const char* search;
        bool matches;
    };
    const Case cases[] = {
        {"Format Module", "mod", true},
        {"Format Module", "MOD", true},
        {"Format Module", "", true},
        {"Format Module", "mac", false},
        {"Macro Recorder", "mac*", true},
        {"Make Comments", "mac*", false},
        {"Format Module", "*", true},
        {"Format Module", "f?rmat*", true},
        {"Format Module", "format", true},
        {"Format Module", "format?", false},
        {"Tool 7", "tool #", false},
        {"Tool 7", "t*#", true},
        {"Tool [7]", "tool [", true},
        {"Tool [7]", "tool [*", false},
        {"Tool z", "*[z-a]", false},
        {"\xC9"
         "crire",
         "\xE9*", true},
    };
    // The streamed text and search name the case that failed.
    for (const Case& c : cases) EXPECT_EQ(SearchMatches(c.text, c.search), c.matches) << c.text << " / " << c.search;
}

TEST_F(FindMacroTest, ListsEveryToolOfEveryReadableSet) {
    findMacro([&](frmFindMacro& f) {
        EXPECT_EQ(f.windowTitle(), "Find Macro");
        EXPECT_TRUE(f.lvwTools()->isVisible());
        // Rows come sorted on column 1, the tool set description. Extra.kst and extra.kst are two
        // different files whose names differ only in case, and both carry the same description.
        const Rows expected = {
            {"Format Module", "Editing Helpers", "fmtedit.ksm", "edit.kst"},
            {"Macro Recorder", "Editing Helpers", "record.ksm", "edit.kst"},
            {"Zap Blank Lines", "Extras", "zap.ksm", "Extra.kst"},
            {"Zap Blank Lines", "Extras", "zap2.ksm", "extra.kst"},
            {"Format Module", "Macro Tools", "format.ksm", "macros.kst"},
            {"Make Comments", "Macro Tools", "comments.ksm", "macros.kst"},
            {"Notepad", "Macro Tools", "notepad.exe", "macros.kst"},
        };
        EXPECT_EQ(rowsOf(*f.lvwTools()), expected);
        EXPECT_EQ(f.lblStatus()->text(), "7 tools found");
        // Pictures that decode give the rows their icons.
        auto iconColour = [&](int row) {
            return f.lvwTools()->topLevelItem(row)->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8);
        };
        // Row 0's picture decodes to a red square; row 2's icon is transparent at its centre.
        EXPECT_EQ(iconColour(0), QColor(200, 0, 0));
        EXPECT_EQ(iconColour(2).alpha(), 0);
        // Each row keeps its description and the set's file name, joined by "|", as its key.
        EXPECT_EQ(f.lvwTools()->topLevelItem(3)->data(0, Qt::UserRole).toString(), "Zap Blank Lines|extra.kst");
        click(f.cmdCancel());
    });
}

TEST_F(FindMacroTest, AnEmptyFolderListsNothing) {
    // The program folder holds only subfolders, no tool set files, so the list stays empty.
    Settings::ToolsetPath(root_ + "/program");
    findMacro([&](frmFindMacro& f) {
        EXPECT_EQ(f.lvwTools()->topLevelItemCount(), 0);
        EXPECT_EQ(f.lblStatus()->text(), "0 tools found");
        // With no row selected, Run and both menu items leave the dialog open.
        click(f.cmdRun());  // nothing selected: nothing happens
        EXPECT_TRUE(f.isVisible());
        f.mnuRun()->trigger();
        f.mnuEdit()->trigger();
        EXPECT_TRUE(f.isVisible());
        click(f.cmdCancel());
    });
    EXPECT_TRUE(editor_->edited.empty());
}

TEST_F(FindMacroTest, FiltersWithAndWithoutPatternsAndKeepsTheirHistories) {
    findMacro([&](frmFindMacro& f) {
        // Only "Macro Recorder" contains "mac"; "Make Comments" does not.
        filter(f, "mac", nullptr);
        EXPECT_EQ(descriptions(*f.lvwTools()), (std::vector<std::string>{"Macro Recorder"}));
        EXPECT_EQ(f.lblStatus()->text(), "1 tools found");
        filter(f, "m*", nullptr);
        EXPECT_EQ(descriptions(*f.lvwTools()), (std::vector<std::string>{"Macro Recorder", "Make Comments"}));
        filter(f, "format", "macro*");
        EXPECT_EQ(rowsOf(*f.lvwTools()), (Rows{{"Format Module", "Macro Tools", "format.ksm", "macros.kst"}}));
        filter(f, nullptr, "no such set");
        EXPECT_EQ(f.lblStatus()->text(), "0 tools found");
        // A malformed pattern empties the list instead of failing.
        filter(f, "[*", nullptr);  // a malformed pattern
        EXPECT_EQ(f.lblStatus()->text(), "0 tools found");
        // An empty search restores all seven rows.
        filter(f, "", nullptr);  // empty: everything
        EXPECT_EQ(f.lblStatus()->text(), "7 tools found");
        filter(f, "zap", nullptr, false);  // Cancel keeps the list
        EXPECT_EQ(f.lblStatus()->text(), "7 tools found");

        // The next Filter opens with the histories, the newest first, and
        // only the tool search enabled.
        dialogs_->modalDrivers.push_back([](QDialog& d) {
            auto& filter = static_cast<frmFilter&>(d);
            EXPECT_EQ(filter.windowTitle(), "Filter");
            QStringList tools;
            for (int i = 0; i < filter.cboTool()->count(); ++i) tools << filter.cboTool()->itemText(i);
            // The history lists the searches newest first. It leaves out the empty search and
            // "zap", whose Filter was cancelled. The tool set history holds "no such set" and
            // "macro*".
            EXPECT_EQ(tools, (QStringList{"[*", "format", "m*", "mac"}));
            ASSERT_EQ(filter.cboToolSet()->count(), 2);
            EXPECT_EQ(filter.cboToolSet()->itemText(0), "no such set");
            EXPECT_TRUE(filter.cboTool()->isEnabled());
            EXPECT_TRUE(filter.lblFindWhat(0)->isEnabled());
            EXPECT_FALSE(filter.cboToolSet()->isEnabled());
            EXPECT_FALSE(filter.lblFindWhat(1)->isEnabled());
            click(filter.chkLookInToolSetDescription());
            EXPECT_TRUE(filter.cboToolSet()->isEnabled());
            // Closing with the close box leaves OK false and the list unchanged.
            closeBox(filter);
            EXPECT_FALSE(filter.OK);
        });
        click(f.cmdFilter());
        EXPECT_EQ(f.lblStatus()->text(), "7 tools found");
        click(f.cmdCancel());
    });
    // Histories are numbered from 1, newest first, so Tool Search1 is "[*" and Tool Set Search2 is
    // "macro*". The same section also holds the Filter window's position, whose first key is Left.
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Find Filter", "Tool Search1"), "[*");
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Find Filter", "Tool Set Search2"), "macro*");
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Find Filter", "Max Count"), "10");
    EXPECT_EQ(profile::GetAllSettings(Settings::kAppName, "Find Filter").front().first, "Left");
}

// Columns nobody has sized show their headers and texts whole; a tool's
// file is shown as this system writes paths; Filter opens on the filter of
// the list, ready for typing.
TEST_F(FindMacroTest, ColumnsShowTheirTextsWholeAndFilterOpensOnTheActiveFilter) {
    // Long texts and a backslash-separated path show whether the columns widen to their contents
    // and whether paths are converted.
    writeFixtureSet(folder_ + "/long.kst", "A tool set with a rather long description of its own",
                    {{"A tool whose description goes on and on", 2, "macros\\deep\\folder\\of\\the\\tool.ksm"}},
                    redSquare());
    findMacro([&](frmFindMacro& f) {
        QTreeWidget* list = f.lvwTools();
        const QStringList headers = {"Tool description", "Tool set description", "Tool file name",
                                     "Tool set file name"};
        const QFontMetrics metrics(list->font());
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(list->headerItem()->text(c), headers[c]);
            // No column may be narrower than its header's size hint.
            EXPECT_GE(list->header()->sectionSize(c), list->header()->sectionSizeHint(c)) << c;
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                const QTreeWidgetItem* item = list->topLevelItem(row);
                // Column 0 also carries the icon, so its width must exceed the text plus the
                // icon's width.
                const int icon = c == 0 ? list->iconSize().width() : 0;
                EXPECT_GT(list->header()->sectionSize(c), metrics.horizontalAdvance(item->text(c)) + icon)
                    << item->text(c).toStdString();
            }
        }
        const auto found = list->findItems("A tool whose description goes on and on", Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1);
        // The stored backslashes are shown as forward slashes.
        EXPECT_EQ(found[0]->text(2), "macros/deep/folder/of/the/tool.ksm");

        filter(f, "zap", "ext*");
        dialogs_->modalDrivers.push_back([](QDialog& d) {
            auto& filter = static_cast<frmFilter&>(d);
            EXPECT_EQ(filter.cboTool()->currentText(), "zap");
            EXPECT_TRUE(filter.chkLookInToolSetDescription()->isChecked());
            EXPECT_EQ(filter.cboToolSet()->currentText(), "ext*");
            QWidget* focus = filter.focusWidget();
            // Focus may sit on the editable combo box or on its inner line edit.
            EXPECT_TRUE(focus == filter.cboTool() || focus == filter.cboTool()->lineEdit());
            click(filter.cmdCancel());
        });
        click(f.cmdFilter());
        click(f.cmdCancel());
    });
}

TEST_F(FindMacroTest, ColumnChoiceAndWidthsComeBack) {
    findMacro([&](frmFindMacro& f) {
        // Unsized columns start at no less than their defaults: 2160 for the description, 1440 for
        // the file name.
        EXPECT_GE(f.columnWidth(frmFindMacro::ToolDescription), 2160);
        EXPECT_GE(f.columnWidth(frmFindMacro::ToolFileName), 1440);
        const long toolSetFileName = f.columnWidth(frmFindMacro::ToolSetFileName);
        // Sizes are set in pixels. On close they are stored fifteen times larger: 200 px becomes
        // 3000 and 90 px becomes 1350.
        f.lvwTools()->header()->resizeSection(frmFindMacro::ToolDescription, 200);
        f.lvwTools()->header()->resizeSection(frmFindMacro::ToolFileName, 90);
        showColumns(f, [](frmShowColumns& c) {
            EXPECT_EQ(c.windowTitle(), "Show Columns");
            EXPECT_TRUE(c.chkToolFileName()->isChecked());
            EXPECT_TRUE(c.chkToolSetDescription()->isChecked());
            click(c.chkToolFileName());
            click(c.cmdOK());
        });
        // A hidden column reports width 0 but keeps its stored width for when it is shown again.
        EXPECT_EQ(f.columnWidth(frmFindMacro::ToolFileName), 0);
        EXPECT_TRUE(f.lvwTools()->isColumnHidden(frmFindMacro::ToolFileName));
        showColumns(f, [](frmShowColumns& c) {  // Cancel changes nothing
            click(c.chkToolSetFileName());
            click(c.cmdCancel());
        });
        // A cancelled Show Columns leaves the tool set file name column as it was.
        EXPECT_EQ(f.columnWidth(frmFindMacro::ToolSetFileName), toolSetFileName);
        click(f.cmdCancel());
    });
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Find Macro", "Show Tool File Name"), "False");
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Find Macro", "Tool File Name Width"), "1350");
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Find Macro", "Tool Description Width"), "3000");

    findMacro([&](frmFindMacro& f) {
        EXPECT_EQ(f.columnWidth(frmFindMacro::ToolDescription), 3000);
        EXPECT_EQ(f.columnWidth(frmFindMacro::ToolFileName), 0);
        showColumns(f, [](frmShowColumns& c) {
            EXPECT_FALSE(c.chkToolFileName()->isChecked());
            click(c.chkToolFileName());
            click(c.cmdOK());
        });
        // Shown again, the column returns to the 1350 stored for it.
        EXPECT_EQ(f.columnWidth(frmFindMacro::ToolFileName), 1350);
        click(f.cmdCancel());
    });
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Find Macro", "Show Tool File Name"), "True");
}

TEST_F(FindMacroTest, BadStoredWidthsAndFlagsKeepTheirDefaults) {
    // Each bad value is ignored: "wide" is not a number, "-5" is negative, "maybe" is not a flag,
    // and "7" leaves the box unticked. Only the valid 2880 is used.
    const std::pair<const char*, const char*> stored[] = {
        // clang-format off
        {"Tool Description Width", "wide"},
        {"Tool Set Description Width", "-5"},
        {"Show Tool Set File Name", "maybe"},
        {"Load Selected Tool Set", "7"},
        {"Tool File Name Width", "2880"},
        // clang-format on
    };
    for (const auto& [key, value] : stored) profile::SaveSetting(Settings::kAppName, "Find Macro", key, value);
    findMacro([&](frmFindMacro& f) {
        // Not stored: at least the default, and wide enough for the texts.
        EXPECT_GE(f.columnWidth(frmFindMacro::ToolDescription), 2160);
        EXPECT_GE(f.columnWidth(frmFindMacro::ToolSetDescription), 1440);
        EXPECT_EQ(f.columnWidth(frmFindMacro::ToolFileName), 2880);
        EXPECT_GE(f.columnWidth(frmFindMacro::ToolSetFileName), 1440);
        EXPECT_FALSE(f.chkLoadSelectedToolSetOfSele()->isChecked());
        click(f.cmdCancel());
    });
}

TEST_F(FindMacroTest, HeaderClicksSortAndToggle) {
    findMacro([&](frmFindMacro& f) {
        clickHeader(f, 0);  // the remembered key is column 1: descending at once
        EXPECT_EQ(descriptions(*f.lvwTools()),
                  (std::vector<std::string>{"Zap Blank Lines", "Zap Blank Lines", "Notepad", "Make Comments",
                                            "Macro Recorder", "Format Module", "Format Module"}));
        clickHeader(f, 0);
        EXPECT_EQ(descriptions(*f.lvwTools()).front(), "Format Module");
        EXPECT_EQ(descriptions(*f.lvwTools()).back(), "Zap Blank Lines");
        // After the second click column 0 is ascending; column 2 keeps that direction, so
        // "comments.ksm" comes first until a second click puts "zap2.ksm" first.
        clickHeader(f, 2);  // another column keeps the direction
        EXPECT_EQ(rowsOf(*f.lvwTools()).front()[2], "comments.ksm");
        clickHeader(f, 2);
        EXPECT_EQ(rowsOf(*f.lvwTools()).front()[2], "zap2.ksm");
        // Refilling after a filter keeps the descending sort on column 2.
        filter(f, "z*", nullptr);  // a refill stays sorted
        EXPECT_EQ(rowsOf(*f.lvwTools()).front()[2], "zap2.ksm");
        click(f.cmdCancel());
    });
}

TEST_F(FindMacroTest, RunReportsTheToolAndRemembersTheLoadTick) {
    auto result = findMacro([&](frmFindMacro& f) {
        EXPECT_FALSE(f.chkLoadSelectedToolSetOfSele()->isChecked());
        click(f.chkLoadSelectedToolSetOfSele());
        // The lowercase file picks the second "Zap Blank Lines" row, whose tool file is zap2.ksm.
        selectRow(f, "Zap Blank Lines", "extra.kst");
        click(f.cmdRun());
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->SelectedTool, "Zap Blank Lines");
    // The result names the set by its full path inside the tool set folder.
    EXPECT_EQ(result->ToolSetFile, folder_ + "/extra.kst");
    EXPECT_TRUE(result->LoadToolSet);
    // The file it names holds the tool.
    CVBHTools set;
    ASSERT_TRUE(set.Load(result->ToolSetFile));
    // The named file loads, and its "Zap Blank Lines" tool is zap2.ksm, so the result points at
    // the row that was chosen.
    EXPECT_EQ(set.Item(automation::Variant("Zap Blank Lines"))->FileName, "zap2.ksm");

    // A double-click runs too; the tick came back from the settings.
    result = findMacro([&](frmFindMacro& f) {
        EXPECT_TRUE(f.chkLoadSelectedToolSetOfSele()->isChecked());
        click(f.chkLoadSelectedToolSetOfSele());
        // Row 4 is "Format Module" of macros.kst in the default order. The first click selects it
        // and the double-click runs it.
        QTreeWidgetItem* item = f.lvwTools()->topLevelItem(4);
        const QRect rect = f.lvwTools()->visualItemRect(item);
        QTest::mouseClick(f.lvwTools()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(f.lvwTools()->viewport(), Qt::LeftButton, {}, rect.center());
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->SelectedTool, "Format Module");
    EXPECT_EQ(result->ToolSetFile, folder_ + "/macros.kst");
    EXPECT_FALSE(result->LoadToolSet);
    // Unticking before Run stores "0", so the next Find Macro opens unticked.
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Find Macro", "Load Selected Tool Set"), "0");

    // Cancel and the close box report nothing.
    EXPECT_FALSE(findMacro([](frmFindMacro& f) { closeBox(f); }));
}

// Tool sets kept in a folder named in Chinese and their macros in one named
// in Cyrillic: Find Macro lists the sets by the names the system gives
// them, Run names a set that loads, and Edit Macro opens the macro's file.
TEST_F(FindMacroTest, FoldersNamedInAnyScriptListRunAndEdit) {
    // The folder and file names are raw UTF-8 bytes. std::filesystem and ofstream get the native
    // form, and suiteTextFromNative converts it wherever the suite's own calls take a path.
    const std::string sets = root_ + "/program/\xE5\xB7\xA5\xE5\x85\xB7";
    const std::string macros = root_ + "/program/\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x80\xD0\xBE\xD1\x81\xD1\x8B";
    std::filesystem::create_directories(sets);
    std::filesystem::create_directories(macros);
    const std::string setName = "\xD0\x9D\xD0\xB0\xD0\xB1\xD0\xBE\xD1\x80.kst";
    const std::string macroName = "\xD0\xA4\xD0\xBE\xD1\x80\xD0\xBC\xD0\xB0\xD1\x82.ksm";
    writeFixtureSet(vbfs::suiteTextFromNative(sets + "/" + setName), "Scripts",
                    {{"Format Module", CVBHTool::Macro, macroName}}, redSquare());
    std::ofstream(macros + "/" + macroName) << "Sub Main\r\nEnd Sub\r\n";
    Settings::ToolsetPath(vbfs::suiteTextFromNative(sets));
    Settings::MacroPath(vbfs::suiteTextFromNative(macros));
    auto result = findMacro([&](frmFindMacro& f) {
        ASSERT_EQ(rowsOf(*f.lvwTools()), (Rows{{"Format Module", "Scripts", macroName, setName}}));
        selectRow(f, "Format Module", setName);
        click(f.cmdRun());
    });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->ToolSetFile, vbfs::suiteTextFromNative(sets + "/" + setName));
    CVBHTools set;
    EXPECT_TRUE(set.Load(result->ToolSetFile));
    result = findMacro([&](frmFindMacro& f) {
        selectRow(f, "Format Module", setName);
        f.mnuEdit()->trigger();
    });
    // Edit Macro closes the dialog without a result.
    EXPECT_FALSE(result);
    EXPECT_EQ(editor_->edited, std::vector<std::string>{vbfs::suiteTextFromNative(macros + "/" + macroName)});
}

TEST_F(FindMacroTest, EditMacroOpensTheFileAndRunsNothing) {
    // Only format.ksm exists in the macro folder. Editing record.ksm later fails with a message
    // and does not reach the editor.
    std::ofstream(macroFolder_ + "/format.ksm") << "Sub Main\r\nEnd Sub\r\n";
    auto result = findMacro([&](frmFindMacro& f) {
        selectRow(f, "Format Module", "macros.kst");
        // The right button's press, as the window system reports it.
        const QPoint at = f.lvwTools()->visualItemRect(f.lvwTools()->topLevelItem(4)).center();
        // A context-menu event at row 4's centre, with local and global positions, opens the popup
        // just as a right-click does.
        QContextMenuEvent press(QContextMenuEvent::Mouse, at, f.lvwTools()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(f.lvwTools()->viewport(), &press);
        EXPECT_TRUE(f.mnuPopup()->isVisible());
        EXPECT_EQ(f.mnuEdit()->text(), "&Edit Macro...");
        f.mnuEdit()->trigger();
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(editor_->edited, std::vector<std::string>{macroFolder_ + "/format.ksm"});

    result = findMacro([&](frmFindMacro& f) {
        selectRow(f, "Macro Recorder", "edit.kst");
        f.mnuEdit()->trigger();
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(dialogs_->messageTexts(),
              std::vector<std::string>{"Error attempting to edit macro: \r\nrecord.ksm\r\n\r\n"});
    EXPECT_EQ(dialogs_->messages[0].title, "VB Halvornex");
    EXPECT_EQ(dialogs_->messages[0].style, vbrt::msgbox::kExclamation);
    EXPECT_EQ(editor_->edited.size(), 1u);

    // Without the tools and the editor, Edit Macro does nothing.
    dialogs_->modalDrivers.push_back([&](QDialog& d) {
        auto& f = static_cast<frmFindMacro&>(d);
        selectRow(f, "Format Module", "macros.kst");
        f.mnuEdit()->trigger();
        EXPECT_TRUE(f.isVisible());
        f.mnuRun()->trigger();
    });
    // With no shelf and no editor, Edit Macro leaves the dialog open, but Run still returns the
    // selected tool.
    result = ShowFindMacro(nullptr, nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->SelectedTool, "Format Module");
    EXPECT_EQ(editor_->edited.size(), 1u);
}

TEST_F(FindMacroTest, KeepsItsSizeAndLaysOutTheControls) {
    QSize frame;
    findMacro([&](frmFindMacro& f) {
        f.resize(700, 420);
        QApplication::processEvents();
        // Buttons keep an 8-pixel margin from the right and bottom edges. The list keeps 16 pixels
        // between its right edge and the button column.
        EXPECT_EQ(f.cmdRun()->geometry().right() + 1, 700 - 8);
        EXPECT_EQ(f.cmdColumns()->x(), f.cmdRun()->x());
        EXPECT_EQ(f.chkLoadSelectedToolSetOfSele()->geometry().bottom() + 1, 420 - 8);
        EXPECT_EQ(f.lvwTools()->width(), f.cmdRun()->x() - 16);
        EXPECT_LT(f.lvwTools()->geometry().bottom(), f.lblStatus()->y());
        f.resize(100, 100);
        // The dialog cannot shrink below 7290 / 15 = 486 pixels wide.
        EXPECT_GE(f.width(), 7290 / 15);
        f.resize(700, 420);
        frame = f.frameGeometry().size();
        click(f.cmdCancel());
    });
    // The stored Width is the frame's pixel width times fifteen; reopening restores the same frame
    // size.
    EXPECT_EQ(profile::GetSetting(Settings::kAppName, "Find Macro", "Width"), std::to_string(frame.width() * 15));
    findMacro([&](frmFindMacro& f) {
        EXPECT_EQ(f.frameGeometry().size(), frame);
        click(f.cmdCancel());
    });
}

}  // namespace
}  // namespace options::test
