/*
 * Holds the 26 events as one constexpr table in bit order and the six groups as bit ranges over
 * it. It answers lookups by bit, by name and by single-bit mask, and gives each source's handler
 * name. A static_assert checks at compile time that the groups run from bit 0 to the last event
 * without gaps and that each event sits in its own source's group. Adding or moving an event
 * therefore means changing the table, the group bounds and kEventCount together.
 */
#include "common/vbhtoolset/vb_event_table.h"

#include <array>

#include "vbrt/textcase.h"

namespace VBEventBit {

namespace {

using K = std::string_view;

// Events with the same arguments share one key list: kAddFile serves both AfterAddFile and
// AfterRemoveFile, and kControl serves the four selected-control and control add and remove
// events.
constexpr K kAddFile[] = {"VBProject", "FileType", "FileName"};
constexpr K kChangeName[] = {"VBProject", "FileType", "NewName", "OldName"};
constexpr K kCloseFile[] = {"VBProject", "FileType", "FileName", "WasDirty"};
constexpr K kWriteFile[] = {"VBProject", "FileType", "FileName", "Result"};
constexpr K kLoadFile[] = {"VBProject", "FileNames"};
constexpr K kNewFileName[] = {"VBProject", "FileType", "NewName", "OldName", "CancelDefault"};
constexpr K kRequestChange[] = {"VBProject", "FileType", "NewName", "OldName", "Cancel"};
constexpr K kRequestWrite[] = {"VBProject", "FileName", "Cancel"};
constexpr K kReference[] = {"Reference"};
constexpr K kControl[] = {"VBControl"};
constexpr K kControlRenamed[] = {"VBControl", "OldName", "OldIndex"};
constexpr K kComponent[] = {"VBComponent"};
constexpr K kComponentRenamed[] = {"VBComponent", "OldName"};
constexpr K kProject[] = {"VBProject"};
constexpr K kProjectRenamed[] = {"VBProject", "OldName"};

using S = Source;

// Each entry's position must equal its bit field, because byBit indexes the array by bit while
// mask() shifts by the field. Only the three request events carry a non-empty answer key.
constexpr std::array<Event, kEventCount> kEvents = {{
    {0, S::Files, "AfterAddFile", "AfterAddFile", "File_AfterAddFile", kAddFile, ""},
    {1, S::Files, "AfterChangeFileName", "AfterChangeFileName", "File_AfterChangeFileName", kChangeName, ""},
    {2, S::Files, "AfterCloseFile", "AfterCloseFile", "File_AfterCloseFile", kCloseFile, ""},
    {3, S::Files, "AfterRemoveFile", "AfterRemoveFile", "File_AfterRemoveFile", kAddFile, ""},
    {4, S::Files, "AfterWriteFile", "AfterWriteFile", "File_AfterWriteFile", kWriteFile, ""},
    {5, S::Files, "BeforeLoadFile", "BeforeLoadFile", "File_BeforeLoadFile", kLoadFile, ""},
    {6, S::Files, "DoGetNewFileName", "DoGetNewFileName", "File_DoGetNewFileName", kNewFileName, "CancelDefault"},
    {7, S::Files, "RequestChangeFileName", "RequestChangeFileName", "File_RequestChangeFileName", kRequestChange,
     "Cancel"},
    {8, S::Files, "RequestWriteFile", "RequestWriteFile", "File_RequestWriteFile", kRequestWrite, "Cancel"},
    {9, S::References, "ItemAdded", "ReferenceItemAdded", "References_ItemAdded", kReference, ""},
    {10, S::References, "ItemRemoved", "ReferenceItemRemoved", "References_ItemRemoved", kReference, ""},
    {11, S::SelectedControls, "ItemAdded", "SelControlItemAdded", "SelControls_ItemAdded", kControl, ""},
    {12, S::SelectedControls, "ItemRemoved", "SelControlItemRemoved", "SelControls_ItemRemoved", kControl, ""},
    {13, S::Controls, "ItemAdded", "ControlItemAdded", "Controls_ItemAdded", kControl, ""},
    {14, S::Controls, "ItemRemoved", "ControlItemRemoved", "Controls_ItemRemoved", kControl, ""},
    {15, S::Controls, "ItemRenamed", "ControlItemRenamed", "Controls_ItemRenamed", kControlRenamed, ""},
    {16, S::Components, "ItemActivated", "CompItemActivated", "Components_ItemActivated", kComponent, ""},
    {17, S::Components, "ItemAdded", "CompItemAdded", "Components_ItemAdded", kComponent, ""},
    {18, S::Components, "ItemReloaded", "CompItemReloaded", "Components_ItemReloaded", kComponent, ""},
    {19, S::Components, "ItemRemoved", "CompItemRemoved", "Components_ItemRemoved", kComponent, ""},
    {20, S::Components, "ItemRenamed", "CompItemRenamed", "Components_ItemRenamed", kComponentRenamed, ""},
    {21, S::Components, "ItemSelected", "CompItemSelected", "Components_ItemSelected", kComponent, ""},
    {22, S::Projects, "ItemActivated", "ProjItemActivated", "Projects_ItemActivated", kProject, ""},
    {23, S::Projects, "ItemAdded", "ProjItemAdded", "Projects_ItemAdded", kProject, ""},
    {24, S::Projects, "ItemRemoved", "ProjItemRemoved", "Projects_ItemRemoved", kProject, ""},
    {25, S::Projects, "ItemRenamed", "ProjItemRenamed", "Projects_ItemRenamed", kProjectRenamed, ""},
}};

constexpr Group kGroups[] = {
    {S::Files, "File Events", "File control events handled:", 0, 8},
    {S::References, "Reference Events", "Reference events handled:", 9, 10},
    {S::SelectedControls, "Selected Control Events", "Selected control events handled:", 11, 12},
    {S::Controls, "Control Events", "Control events handled:", 13, 15},
    {S::Components, "Component Events", "Component events handled:", 16, 21},
    {S::Projects, "Project Events", "Project events handled:", 22, 25},
};

// Each group holds exactly the events of its source.
constexpr bool groupsFollowSources() {
    int next = 0;
    for (const Group& g : kGroups) {
        // next is the bit the current group must start at: 0 for the first group, and one past the
        // previous group's last bit for each later one.
        if (g.first != next) return false;
        for (int bit = g.first; bit <= g.last; ++bit)
            if (kEvents[static_cast<std::size_t>(bit)].source != g.source) return false;
        next = g.last + 1;
    }
    // After the loop, next is one past the last grouped bit, so this also fails when the groups
    // stop short of bit 25.
    return next == kEventCount;
}
static_assert(groupsFollowSources());

}  // namespace

std::string Event::caption() const {
    std::string words;
    for (char c : ideEvent) {
        // A space goes before each capital except the first character: "AfterAddFile" gives "After
        // Add File", and "ItemRenamed" gives "Item Renamed".
        if (c >= 'A' && c <= 'Z' && !words.empty()) words += ' ';
        words += c;
    }
    return words;
}

// The spans view the namespace-scope constexpr arrays, so they stay valid for the whole run.
std::span<const Event> events() { return kEvents; }
std::span<const Group> groups() { return kGroups; }

const Event* byBit(int bit) {
    return bit >= 0 && bit < kEventCount ? &kEvents[static_cast<std::size_t>(bit)] : nullptr;
}

const Event* byName(std::string_view name) {
    // The first event in bit order wins. The IDE event name is not searched, so "ItemAdded" finds
    // nothing, while "ReferenceItemAdded" and "References_ItemAdded" both find bit 9.
    for (const Event& e : kEvents)
        if (vbrt::equalsNoCase(e.macroName, name) || vbrt::equalsNoCase(e.bitName, name)) return &e;
    return nullptr;
}

const Event* byMask(int32_t mask) {
    // mask & (mask - 1) clears the lowest set bit, so it is zero only for a single bit: 0x24 gives
    // 0x20 and is refused, while 0x20 gives 0 and is looked up as bit 5. mask <= 0 refuses 0 and
    // bit 31, which is negative. Bits 26 to 30 pass this test but match no event and reach the
    // final nullptr.
    if (mask <= 0 || (mask & (mask - 1)) != 0) return nullptr;
    for (const Event& e : kEvents)
        if (e.mask() == mask) return &e;
    return nullptr;
}

std::string_view handlerName(Source source) {
    switch (source) {
    case Source::Files: return "FileHandler";
    case Source::References: return "ReferencesHandler";
    case Source::SelectedControls: return "SelectedControlsHandler";
    case Source::Controls: return "ControlHandler";
    case Source::Components: return "ComponentsHandler";
    case Source::Projects: return "ProjectsHandler";
    }
    // This is reached only for a value outside the enumerators, which yields an empty name.
    return {};
}

}  // namespace VBEventBit
