// The settings record and its ".ksf" file: the defaults byte for byte,
// round trips, refused files that leave every setting alone, and the
// adjustments some setters make.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "addin/formatter/tests/golden_support.h"
#include "addin/formatter/ks_code_lines.h"
#include "testsupport/temp_dir.h"

namespace ksformatter::testing {
namespace {

namespace fs = std::filesystem;
using automation::Variant;

using testsupport::TempDir;

void writeBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(SettingsFile, DefaultsAreWrittenByteForByte) {
    TempDir dir;
    ksCodeLines lines;
    lines.SaveSettings(dir.file("defaults.ksf"));
    const std::string written = readFixture(dir.file("defaults.ksf"));
    EXPECT_EQ(written.size(), 129u);
    EXPECT_EQ(written, readFixture(std::string(KS_TESTDATA_DIR) + "/defaults.ksf"));
}

TEST(SettingsFile, RoundTripRestoresEverySettingAndFileName) {
    TempDir dir;
    ksCodeLines changed;
    applySettingsList(changed,
                      "IndentAmount = 2\nIndentCase = -3\nSACWrapStartIndicator = \"{{\"\n"
                      "SACWrapEndIndicator = \"}}\"\nRSCStartColumn = 120\nReplaceTypeChars = True\n"
                      "FormatEnable = False\nAlignAsNextColumn = 0\nBlankAfterType = True\n");
    changed.SaveSettings(dir.file("changed.ksf"));
    ksCodeLines loaded;
    loaded.LoadSettings(dir.file("changed.ksf"));
    EXPECT_EQ(loaded.settings(), changed.settings());
    EXPECT_EQ(loaded.get("RSCStartColumn").toInteger(), 120);
}

TEST(SettingsFile, RefusedFilesRaiseTheLoadErrorAndChangeNothing) {
    TempDir dir;
    const std::string good = readFixture(std::string(KS_TESTDATA_DIR) + "/defaults.ksf");
    std::string longName = good;
    longName[31] = '\x7f';  // FileName claims 127 bytes the file does not have
    std::string headerCase = good;
    headerCase[0] = 'v';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", good.substr(0, 31)},
        {"header in other case", headerCase},
        {"record cut short", good.substr(0, 100)},
        {"length past the end", longName},
        {"last field cut", good.substr(0, good.size() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir.file("bad.ksf"), c.bytes);
        ksCodeLines lines;
        applySettingsList(lines, "IndentAmount = 7\nSACWrapStartIndicator = \"keep\"\n");
        const FormatSettings before = lines.settings();
        try {
            lines.LoadSettings(dir.file("bad.ksf"));
            ADD_FAILURE() << "no error";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.number(), -2147221403);
            EXPECT_EQ(e.source(), "ksCodeLines");
            EXPECT_EQ(e.description(), "Could not load code format settings");
        }
        EXPECT_EQ(lines.settings(), before);
    }
}

TEST(SettingsFile, ValuesOutsideTheDialogsRangesAreHeldToThem) {
    TempDir dir;
    const struct {
        int16_t FormatSettings::*member;
        int16_t stored, loaded;
    } cases[] = {
        {&FormatSettings::IndentAmount, 32767, 10},
        {&FormatSettings::IndentAmount, -3, 0},
        {&FormatSettings::IndentElse, 9, 4},
        {&FormatSettings::IndentElse, -9, -4},
        {&FormatSettings::IndentCase, -32768, -4},
        {&FormatSettings::IndentCase, 3, 3},
        {&FormatSettings::MaximumLineWidth, 30000, 255},
        {&FormatSettings::MaximumLineWidth, 1, 40},
        {&FormatSettings::ContinueIndentAmount, 11, 10},
        {&FormatSettings::ContinueIndentAmount, -1, 0},
        {&FormatSettings::SACOffset, 100, 10},
        {&FormatSettings::SACOffset, -11, -10},
        {&FormatSettings::RSCStartColumn, 0, 30},
        {&FormatSettings::RSCStartColumn, 999, 225},
        {&FormatSettings::AlignAsInColumn, 81, 80},
        {&FormatSettings::AlignAsInColumn, -1, 0},
        {&FormatSettings::AlignAsInColumn, 40, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        FormatSettings stored;
        stored.*c.member = c.stored;
        writeBytes(dir.file("wide.ksf"), settingsToFileBytes(stored));
        ksCodeLines lines;
        lines.LoadSettings(dir.file("wide.ksf"));
        FormatSettings expected = stored;
        expected.*c.member = c.loaded;
        EXPECT_EQ(lines.settings(), expected);
    }
}

TEST(SettingsFile, AStartColumnBeyondTheWidthIsAdjustedAsItsSetterWould) {
    TempDir dir;
    FormatSettings stored;
    stored.MaximumLineWidth = 300;
    stored.StartColumn = 32000;
    writeBytes(dir.file("start.ksf"), settingsToFileBytes(stored));
    ksCodeLines lines;
    lines.LoadSettings(dir.file("start.ksf"));
    EXPECT_EQ(lines.settings().MaximumLineWidth, 255);
    EXPECT_EQ(lines.settings().StartColumn, 250);
}

TEST(SettingsFile, AHugeIndentFromAFileCannotBlowUpTheOutput) {
    TempDir dir;
    FormatSettings stored;
    stored.IndentAmount = 32767;
    writeBytes(dir.file("huge.ksf"), settingsToFileBytes(stored));
    ksCodeLines lines;
    lines.LoadSettings(dir.file("huge.ksf"));
    std::string text = "Sub A()\r\n";
    for (int i = 0; i < 100; ++i) text += "If a Then\r\n";
    for (int i = 0; i < 100; ++i) text += "End If\r\n";
    lines.setText(text + "End Sub");
    EXPECT_LT(lines.Text().size(), 200000u);
}

TEST(SettingsFile, MissingFileRaisesTheLoadError) {
    ksCodeLines lines;
    EXPECT_THROW(lines.LoadSettings("/nonexistent/folder/x.ksf"), automation::Error);
}

TEST(SettingsFile, FailedSaveIsReportedAndLeavesTheOldFile) {
    TempDir dir;
    ksCodeLines lines;
    try {
        lines.SaveSettings(dir.file("no-such-folder/x.ksf"));
        ADD_FAILURE() << "no error";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), kSaveSettingsError);
        EXPECT_EQ(e.description(), "Could not save code format settings: cannot create a file in " +
                                       dir.file("no-such-folder") + ": No such file or directory");
    }
}

TEST(SettingsProperties, SettersAdjustAsDocumented) {
    const struct {
        const char* settings;
        const char* property;
        int16_t expected;
    } cases[] = {
        {"StartColumn = 60\nMaximumLineWidth = 50\n", "MaximumLineWidth", 65},
        {"MaximumLineWidth = 80\nStartColumn = 90\n", "StartColumn", 75},
        {"AlignAsNextColumn = 5\n", "AlignAsNextColumn", -1},
        {"AlignAsNextColumn = 0\n", "AlignAsNextColumn", 0},
        {"MaximumLineWidth = 255\nStartColumn = 253\nMaximumLineWidth = 50\n", "MaximumLineWidth", 255},
        {"StartColumn = 30\n", "StartColumn", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        ksCodeLines lines;
        applySettingsList(lines, c.settings);
        EXPECT_EQ(lines.get(c.property).toInteger(), c.expected);
    }
}

// A macro sets the numbers by name: each is held to the settings dialog's
// range as a settings file's numbers are, StartColumn to 0 and below the
// width.
TEST(SettingsProperties, NumbersSetByNameAreHeldToTheirRanges) {
    const struct {
        const char* property;
        int16_t value, expected;
    } cases[] = {
        {"IndentAmount", 32767, 10},
        {"IndentAmount", -1, 0},
        {"IndentAmount", 7, 7},
        {"IndentElse", 5, 4},
        {"IndentElse", -32768, -4},
        {"IndentElse", -3, -3},
        {"IndentCase", 300, 4},
        {"IndentCase", -5, -4},
        {"IndentCase", 0, 0},
        {"ContinueIndentAmount", 32767, 10},
        {"ContinueIndentAmount", -8, 0},
        {"ContinueIndentAmount", 10, 10},
        {"SACOffset", 32767, 10},
        {"SACOffset", -11, -10},
        {"SACOffset", -10, -10},
        {"RSCStartColumn", 32767, 225},
        {"RSCStartColumn", 0, 30},
        {"RSCStartColumn", 51, 51},
        {"AlignAsInColumn", 32767, 80},
        {"AlignAsInColumn", -1, 0},
        {"AlignAsInColumn", 80, 80},
        {"MaximumLineWidth", 32767, 255},
        {"MaximumLineWidth", 30, 40},
        {"MaximumLineWidth", -2, 40},
        {"MaximumLineWidth", 40, 40},
        {"StartColumn", -7, 0},
        {"StartColumn", 32767, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " = " + std::to_string(c.value));
        ksCodeLines lines;
        lines.let(c.property, automation::Variant(c.value));
        EXPECT_EQ(lines.get(c.property).toInteger(), c.expected);
        FormatSettings expected;
        for (const SettingRange& r : kSettingRanges)
            if (c.property == std::string_view(r.property)) expected.*r.member = c.expected;
        if (c.property == std::string_view("StartColumn")) expected.StartColumn = c.expected;
        EXPECT_EQ(lines.settings(), expected);
    }
}

// Deep code with the indent amount set far beyond its range by a macro
// formats as it does with the largest amount the range allows.
TEST(SettingsProperties, AHugeIndentSetByNameCannotBlowUpTheOutput) {
    std::string text = "Sub A()\r\n";
    for (int level = 0; level < 4; ++level) text += "If a" + std::to_string(level) + " Then\r\n";
    text += "x = 1\r\n";
    for (int level = 0; level < 4; ++level) text += "End If\r\n";
    text += "End Sub\r\n";
    for (const char* property :
         {"IndentAmount", "ContinueIndentAmount", "IndentCase", "SACOffset", "RSCStartColumn", "AlignAsInColumn"}) {
        SCOPED_TRACE(property);
        const std::string others = "ContinueEnable = True\nSACEnable = True\nRSCEnable = True\nAlignAsEnable = True\n";
        const std::string huge = formatWith(others + property + " = 32767\n", text);
        const std::string largest = formatWith(others + property + " = 225\n", text);
        EXPECT_EQ(huge, largest);
        EXPECT_LT(huge.size(), 4000u);
    }
}

TEST(SettingsProperties, OutOfRangeSettingsNeverAskForNegativeBlanks) {
    ksCodeLines lines;
    applySettingsList(lines,
                      "RSCEnable = True\nRSCStartColumn = 0\nRSCNextColumn = False\nAlignAsEnable = True\n"
                      "AlignAsInColumn = 0\nAlignAsNextColumn = 0\nContinueEnable = True\n"
                      "ContinueIndentAmount = -8\nMaximumLineWidth = 10\nSACEnable = True\nSACOffset = -10\n"
                      "IndentAmount = -4\n");
    lines.setText(
        "Sub A()\r\n' note\r\nDim LongVariableName As Long ' remark here\r\nIf x Then\r\ny = 1 + 2 + 3\r\n"
        "End If\r\nEnd Sub\r\n");
    const std::string once = lines.Text();
    lines.setText(once);
    EXPECT_EQ(lines.Text(), once);
}

}  // namespace
}  // namespace ksformatter::testing
