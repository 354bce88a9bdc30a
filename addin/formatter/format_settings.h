// The formatter's settings record and its ".ksf" file. A new record holds
// the built-in defaults; the file is a binary record file written and read
// field by field in record order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ksformatter {

struct FormatSettings {
    std::string FileName;
    bool FormatEnable = true;
    int16_t StartColumn = 0;
    int16_t MaximumLineWidth = 80;
    bool ContinueEnable = false;
    bool ContinuedLinesCombine = true;
    bool ContinueLongLines = true;
    int16_t ContinueIndentAmount = 4;
    bool IndentEnable = true;
    int16_t IndentAmount = 4;
    bool IndentBaseLine = true;
    bool IndentDeclarations = true;
    int16_t IndentCase = 4;
    int16_t IndentElse = 0;
    bool BlankEnable = false;
    bool BlankLinesRemove = true;
    bool BlankBeforeStructureStart = true;
    bool BlankBeforeStructureEnd = false;
    bool BlankAfterStructureStart = false;
    bool BlankAfterStructureEnd = true;
    bool BlankBeforeCase = true;
    bool BlankAfterCase = false;
    bool BlankBeforeProcedureStart = true;
    bool BlankAfterProcedureStart = true;
    bool BlankBeforeProcedureEnd = true;
    bool BlankAfterProcedureEnd = true;
    bool BlankBeforeType = false;
    bool BlankAfterType = false;
    bool SACEnable = false;
    int16_t SACOffset = -2;
    bool SACAlignWithNext = true;
    bool SACAlignWithPrior = false;
    bool SACRemove = false;
    std::string SACWrapStartIndicator;
    std::string SACWrapEndIndicator;
    bool SACWrapEnable = false;
    bool SACWrapToStartLineWidth = false;
    bool RSCEnable = false;
    int16_t RSCStartColumn = 51;
    bool RSCNextColumn = true;
    bool RSCRemove = false;
    bool AlignAsEnable = false;
    int16_t AlignAsInColumn = 33;
    bool AlignAsNextColumn = true;
    bool SplitMultiEnable = false;
    bool SplitMultiDim = true;
    bool SplitMultiStatement = true;
    bool ReplaceTypeChars = false;
    int16_t Reserved = 0;

    bool operator==(const FormatSettings&) const = default;
};

// The ranges the settings dialog holds its number boxes to, in the order of
// its boxes. Values read from a settings file are held to them as well.
struct SettingRange {
    const char* property;
    int16_t FormatSettings::*member;
    int16_t minimum;
    int16_t maximum;
};
inline constexpr SettingRange kSettingRanges[] = {
    {"IndentAmount", &FormatSettings::IndentAmount, 0, 10},
    {"IndentElse", &FormatSettings::IndentElse, -4, 4},
    {"IndentCase", &FormatSettings::IndentCase, -4, 4},
    {"MaximumLineWidth", &FormatSettings::MaximumLineWidth, 40, 255},
    {"ContinueIndentAmount", &FormatSettings::ContinueIndentAmount, 0, 10},
    {"SACOffset", &FormatSettings::SACOffset, -10, 10},
    {"RSCStartColumn", &FormatSettings::RSCStartColumn, 30, 225},
    {"AlignAsInColumn", &FormatSettings::AlignAsInColumn, 0, 80},
};

// `value` held to the range of the setting `member` in kSettingRanges; a
// setting without a range there takes it as it is.
int16_t heldToRange(int16_t FormatSettings::*member, int16_t value);

// StartColumn is held to 0 and to its place below MaximumLineWidth: a value
// above the width is replaced by the width less 5.
int16_t heldStartColumn(int16_t value, int16_t maximumLineWidth);

inline constexpr std::string_view kSettingsFileHeader = "VB Halvornex Code Formatter 1.0";

// The bytes of a settings file. Throws std::length_error when a text field
// is too long for the file's 16-bit lengths.
std::string settingsToFileBytes(const FormatSettings& settings);

enum class SettingsReadResult { Ok, WrongHeader, Damaged };

// Reads a settings file's bytes into `settings`. Anything but Ok leaves
// `settings` exactly as it was: a file cut short or with a length running
// past its end is refused as a whole. A number outside its range in
// kSettingRanges is held to the nearest end of it, and StartColumn as its
// property holds it (heldStartColumn): a file written by any hand never
// makes the formatter write more than the dialog's settings could.
SettingsReadResult settingsFromFileBytes(std::string_view bytes, FormatSettings& settings);

}  // namespace ksformatter
