// The browser's module-level state and two small routines: the main
// add-in's macro helper (taken once at connection, called only by member
// name), the parse of the last trace, the add-in list entry and the name
// without its type-declaration character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "automation/object.h"
#include "ide/model.h"

namespace usetrace {

inline constexpr const char* kProgId = "UseTrace.Connect";
inline constexpr const char* kMainAddInProgId = "VBHalvornex5.Connect";
// The library's own title, and the title of the window and its messages.
inline constexpr const char* kLibraryTitle = "UseTrace";
inline constexpr const char* kTitle = "Where Used Browser";

namespace AddInMain {

// The main add-in's ksMacroHelp; null when it could not be reached.
inline automation::ObjectPtr MacroHelp;
// The ksParser returned by the last GetLatestParser.
inline automation::ObjectPtr Parser;

// MacroHelp = the MacroHelp of the main add-in's published object in the
// IDE's add-in list; errors reach the caller.
void ReachMacroHelp(const ide::VBEPtr& vbe);
// Writes "UseTrace.Connect" = value into "vbaddin.ini", section
// "Add-Ins32"; the outcome is not looked at.
void AddToAddinIni(int32_t value);
// The name less one trailing "%", "&", "!", "#", "@" or "$".
std::string StripTypeSuffix(std::string_view name);

}  // namespace AddInMain

// Calls by name on what a Variant holds: 91 for Nothing.
automation::Variant byName(const automation::Variant& target, std::string_view member,
                           std::initializer_list<automation::Variant> args = {});
// The macro helper's ConvertParserLineNumber of a parser object: the code
// window's line of its declaration or use.
int32_t convertParserLineNumber(const automation::ObjectPtr& macroHelp, const automation::Variant& parserObject);
// The enumerator of the collection a Variant holds: 91 for Nothing.
std::unique_ptr<automation::Enumerator> enumerate(const automation::Variant& collection);
// The class name of an object; "" for Nothing.
std::string classOf(const automation::Variant& object);

}  // namespace usetrace
