// ksCodeLines: the code formatter object. It holds one Basic source text as
// a collection of ksCodeLine objects, carries one settings record and
// reformats the text lazily: changes mark the text pending and Format (or
// reading Text) runs the engine only then. Creatable as
// "VBHalvornex5.ksCodeLines" (and "VBHalvornex5.ksCodeLine") once
// registerFormatterClasses() has run; raises ProgressUpdate(Phase, Value)
// while it splits, joins, saves and formats when ShowProgress is on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "automation/collection.h"
#include "automation/error.h"
#include "automation/object.h"
#include "addin/formatter/format_settings.h"
#include "addin/formatter/ks_code_line.h"
#include "vbrt/source_lines.h"

namespace ksformatter {

class ksCodeLines : public automation::Object {
public:
    ksCodeLines();
    const automation::ClassInfo& classInfo() const override;

    // Text in and out.
    std::string Text();
    void setText(const std::string& text);
    void AppendText(const std::string& text);
    void InsertText(const std::string& text, int16_t atLine);
    ksCodeLinePtr Item(int16_t index);  // nullptr out of range
    automation::CollectionPtr Items();
    void DeleteSelected();
    void LoadFromFile(const std::string& fileName);
    // `fromCollection` is Missing or a collection of ksCodeLine.
    void SaveToFile(const std::string& fileName,
                    const automation::Variant& fromCollection = automation::Variant::missing());
    void Format();
    void NumberLines(int32_t startNumber, int32_t increment);
    void RemoveLineNumbers(bool trimLine = true);

    bool ShowProgress() const { return showProgress_; }
    void setShowProgress(bool on) { showProgress_ = on; }

    // Settings. Values go in through the named properties (let by name), so
    // every caller meets the same adjustments: each number is held to the
    // settings dialog's range (kSettingRanges), StartColumn to 0 and below
    // MaximumLineWidth.
    const FormatSettings& settings() const { return settings_; }
    void setMaximumLineWidth(int16_t value);
    void setStartColumn(int16_t value);
    // Raise automation::Error: vbObjectError + 101 "Could not load code
    // format settings" for a missing, foreign or damaged file (no setting
    // changes), vbObjectError + 102 "Could not save code format settings"
    // (with the save's error and the system's reason after ": ").
    // Numbers loaded from a file are held to the settings dialog's ranges.
    void LoadSettings(const std::string& fileName);
    void SaveSettings(const std::string& fileName);

    // Opens the settings dialog through the launcher the dialog library
    // installs; without one raises error 438.
    void ShowFormatDialog();
    using DialogLauncher = std::function<void(ksCodeLines&)>;
    static void setDialogLauncher(DialogLauncher launcher);

    int numberColumnWidth() const { return numberColumnWidth_; }

private:
    automation::CollectionPtr textToLines(const std::string& text);
    std::string linesToText(automation::Collection& lines);
    void raiseProgress(const automation::Variant& value);
    // Takes the line numbers off the statements' first lines; with
    // `keepColumns` they give way to blanks, else the code moves left and
    // its continuation lines with it.
    void removeLineNumbers(bool trimLine, bool keepColumns);
    void widenNumberColumn(vbrt::LineNumberReader& reader, const std::string& lineText);

    automation::CollectionPtr lines_;
    bool formatPending_ = false;
    bool showProgress_ = false;
    std::string phaseText_;
    FormatSettings settings_;
    int numberColumnWidth_ = 0;
};

using ksCodeLinesPtr = std::shared_ptr<ksCodeLines>;

inline constexpr int32_t kLoadSettingsError = automation::kObjectErrorBase + 101;
inline constexpr int32_t kSaveSettingsError = automation::kObjectErrorBase + 102;

void registerFormatterClasses();

}  // namespace ksformatter
