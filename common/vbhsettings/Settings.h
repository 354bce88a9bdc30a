// Settings: the add-in's settings in the per-user settings store,
// application "VB Halvornex For VB5", section "Settings". LoadSettings fills
// them once (defaults first, then what is stored); each getter answers from
// memory; each setter changes memory and writes its one key. The tool set
// manager reads the same section with the same defaults.
//
// Defaults are formed from the program folder (App::Path()): "toolsets",
// "macros" and "toolsets\default.kst" below it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Settings {

inline constexpr const char* kAppName = "VB Halvornex For VB5";
inline constexpr const char* kSection = "Settings";

// Sets the defaults, then takes every stored key that matches a setting's key
// exactly (letter case counts) and whose text converts to the setting's type.
// "Permanent Tool Set" and "Don't Load On Start Up" have no default of their
// own here: they keep what they held ("" and False at first).
void LoadSettings();

std::string ToolsetPath();
void ToolsetPath(std::string_view value);
std::string MacroPath();
void MacroPath(std::string_view value);
std::string DefaultToolset();
void DefaultToolset(std::string_view value);
std::string PermanentToolSet();
void PermanentToolSet(std::string_view value);
bool VBEventsEnabled();
void VBEventsEnabled(bool value);
// 0 "Standard", 1 "Debug".
int16_t MacroMode();
void MacroMode(int16_t value);
// Also writes the add-in's line in the IDE's add-in list: 0 when True, 1 when
// False.
bool DontLoadOnStartUp();
void DontLoadOnStartUp(bool value);
bool RunOutOfProcess();
void RunOutOfProcess(bool value);
// 0 ask each time, 1 in-process, 2 out-of-process.
int16_t MacroEditorChoice();
void MacroEditorChoice(int16_t value);

}  // namespace Settings
