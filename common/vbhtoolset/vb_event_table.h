// VBEventBit, the IDE-event table: the 26 IDE events a tool can subscribe to
// through its event mask (CVBHTool::VBEvents, bit n = event n). For each, the
// IDE source and event it comes from, the name macros read as
// ksMacroHelp.CurrentEvent, the keys of ksMacroHelp.EventArgs in the order the
// add-in fills them, and for the three request events the key whose value
// goes back to the IDE; the events fall into six groups by source, each with
// its caption in the tool dialog and its label in the tool-set report. The
// add-in's event sinks, the tool set manager's event editor and its report
// all read it. Bits 26 to 31 stand for no event.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace VBEventBit {

enum class Source { Files, References, SelectedControls, Controls, Components, Projects };

struct Event {
    int bit;  // 0..25
    Source source;
    std::string_view ideEvent;   // the source's own event name, "AfterAddFile"
    std::string_view bitName;    // the name of the bit in VBEventBit, "AfterAddFile", "ReferenceItemAdded"
    std::string_view macroName;  // "File_AfterAddFile"
    std::span<const std::string_view> argumentKeys;
    std::string_view answerKey;  // "Cancel" or "CancelDefault" for request events, else ""

    int32_t mask() const { return int32_t(1) << bit; }
    bool isRequest() const { return !answerKey.empty(); }
    // The event's check box caption: the IDE event's name in words,
    // "After Add File", "Item Added".
    std::string caption() const;
};

// The events of one source, bits first..last.
struct Group {
    Source source;
    std::string_view caption;      // the tool dialog's tab, "File Events"
    std::string_view reportLabel;  // the tool-set report's, "File control events handled:"
    int first, last;
};

inline constexpr int kEventCount = 26;
// Every bit that stands for an event.
inline constexpr int32_t kAllEventsMask = (int32_t(1) << kEventCount) - 1;

// All events in bit order.
std::span<const Event> events();
// The six groups in bit order.
std::span<const Group> groups();
// nullptr for a bit outside 0..25.
const Event* byBit(int bit);
// By macro name ("File_AfterAddFile") or bit name ("AfterAddFile"), without
// regard to letter case; nullptr when neither.
const Event* byName(std::string_view name);
// The event of a mask with exactly one event bit; nullptr otherwise.
const Event* byMask(int32_t mask);
// The name of a source as the add-in's sink procedures start with it
// ("FileHandler", "ReferencesHandler", ...).
std::string_view handlerName(Source source);

}  // namespace VBEventBit
