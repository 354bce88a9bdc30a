/*
 * Keeps every setting in one process-wide Values record, reached only through values(), and copies
 * each change into the settings store. LoadSettings resets most fields to defaults built from the
 * program folder, then walks the section's stored keys and passes matching text through converters
 * that leave a field alone when its text does not convert. Each setter changes memory first and
 * then writes its one key; DontLoadOnStartUp also rewrites the add-in list. Getters never load, so
 * before the first LoadSettings they give the member initializers of Values.
 */
#include "common/vbhsettings/Settings.h"

#include "common/vbhsettings/App.h"
#include "common/vbhsettings/Utility.h"
#include "common/vbhsettings/mAddIn.h"
#include "vbprofile/settings_store.h"
#include "vbrt/convert.h"

namespace Settings {
namespace {

// LoadSettings compares stored keys with these texts using ==, so changing one leaves the value
// already stored under the old text unread.
const char* const kToolsetPath = "Toolset Path";
const char* const kMacroPath = "Macro Path";
const char* const kDefaultToolset = "Default Toolset";
const char* const kPermanentToolSet = "Permanent Tool Set";
const char* const kVBEvents = "VB Events";
const char* const kMacroMode = "Macro Mode";
const char* const kDontLoadOnStartUp = "Don't Load On Start Up";
const char* const kRunOutOfProcess = "Run out of process";
const char* const kMacroEditorChoice = "Macro Editor Choice";

// These initializers are what the getters give before any LoadSettings: empty paths, events on,
// mode 1, editor choice 1.
struct Values {
    std::string toolsetPath;
    std::string macroPath;
    std::string defaultToolset;
    std::string permanentToolSet;
    bool vbEvents = true;
    int16_t macroMode = 1;
    bool dontLoadOnStartUp = false;
    bool runOutOfProcess = false;
    int16_t macroEditorChoice = 1;
};

// A function-local static, created on first use and shared by every getter, setter and
// LoadSettings.
Values& values() {
    static Values v;
    return v;
}

// Write errors are not reported: the value in memory stays changed.
void store(const char* key, std::string_view text) { profile::SaveSetting(kAppName, kSection, key, text); }

// Any text is taken, an empty one included, so a stored empty path replaces the default built from
// the folder.
void takeText(std::string& target, const std::string& text) { target = text; }

// When textToBoolean gives no value the target keeps the default LoadSettings set just before; a
// stored "maybe" leaves vbEvents true.
void takeBool(bool& target, const std::string& text) {
    if (auto v = vbrt::textToBoolean(text)) target = *v;
}

// Text that textToInteger rejects, such as "40000", which the tests expect to be refused, keeps
// the default of 1.
void takeInteger(int16_t& target, const std::string& text) {
    if (auto v = vbrt::textToInteger(text)) target = *v;
}

}  // namespace

void LoadSettings() {
    Values& v = values();
    // AddTrailingBackslash always ends the text with a separator, even for a blank path, so
    // folder.back() below always has a character to read.
    std::string folder = Utility::AddTrailingBackslash(App::Path());
    // Defaults below the folder use the folder's own separator.
    std::string separator(1, folder.back());
    v.defaultToolset = folder + "toolsets" + separator + "default.kst";
    // The two folder defaults carry no trailing separator: "C:\Tools" gives "C:\Tools\toolsets".
    v.toolsetPath = folder + "toolsets";
    v.macroPath = folder + "macros";
    v.vbEvents = true;
    v.macroMode = 1;
    v.runOutOfProcess = false;
    v.macroEditorChoice = 1;

    // Keys that match none of the branches, and keys that differ only in letter case, fall through
    // every test and are ignored.
    for (const auto& [key, text] : profile::GetAllSettings(kAppName, kSection)) {
        if (key == kToolsetPath)
            takeText(v.toolsetPath, text);
        else if (key == kMacroPath)
            takeText(v.macroPath, text);
        else if (key == kDefaultToolset)
            takeText(v.defaultToolset, text);
        else if (key == kPermanentToolSet)
            takeText(v.permanentToolSet, text);
        else if (key == kVBEvents)
            takeBool(v.vbEvents, text);
        else if (key == kMacroMode)
            takeInteger(v.macroMode, text);
        else if (key == kDontLoadOnStartUp)
            takeBool(v.dontLoadOnStartUp, text);
        else if (key == kRunOutOfProcess)
            takeBool(v.runOutOfProcess, text);
        else if (key == kMacroEditorChoice)
            takeInteger(v.macroEditorChoice, text);
    }
}

// Getters return copies, so callers cannot change the record behind the setters.
std::string ToolsetPath() { return values().toolsetPath; }
void ToolsetPath(std::string_view value) {
    values().toolsetPath = value;
    // Memory is set before the write, so the new value is kept even when the store cannot be
    // written.
    store(kToolsetPath, value);
}

std::string MacroPath() { return values().macroPath; }
void MacroPath(std::string_view value) {
    values().macroPath = value;
    store(kMacroPath, value);
}

std::string DefaultToolset() { return values().defaultToolset; }
void DefaultToolset(std::string_view value) {
    values().defaultToolset = value;
    store(kDefaultToolset, value);
}

std::string PermanentToolSet() { return values().permanentToolSet; }
void PermanentToolSet(std::string_view value) {
    values().permanentToolSet = value;
    store(kPermanentToolSet, value);
}

bool VBEventsEnabled() { return values().vbEvents; }
void VBEventsEnabled(bool value) {
    values().vbEvents = value;
    // booleanText gives the "True" or "False" that takeBool reads back on the next load.
    store(kVBEvents, vbrt::booleanText(value));
}

int16_t MacroMode() { return values().macroMode; }
void MacroMode(int16_t value) {
    values().macroMode = value;
    // The decimal text from to_string is what takeInteger reads back.
    store(kMacroMode, std::to_string(value));
}

bool DontLoadOnStartUp() { return values().dontLoadOnStartUp; }
void DontLoadOnStartUp(bool value) {
    values().dontLoadOnStartUp = value;
    store(kDontLoadOnStartUp, vbrt::booleanText(value));
    // True passes 0, so the IDE lists the add-in without loading it; the result of the write is
    // ignored.
    mAddIn::AddToAddinIni(mAddIn::kOwnProgID, value ? 0 : 1);
}

bool RunOutOfProcess() { return values().runOutOfProcess; }
void RunOutOfProcess(bool value) {
    values().runOutOfProcess = value;
    store(kRunOutOfProcess, vbrt::booleanText(value));
}

int16_t MacroEditorChoice() { return values().macroEditorChoice; }
void MacroEditorChoice(int16_t value) {
    values().macroEditorChoice = value;
    store(kMacroEditorChoice, std::to_string(value));
}

}  // namespace Settings
