/*
 * Checks the VBEventBit table: exactly 26 events, one per bit from 0 to 25, each found by its bit,
 * its one-bit mask, its macro name and its bit name. Further tests cover name lookup without
 * regard to case, masks and bits that match no single event, and the three request events with
 * their answer keys. Sample rows check argument keys and handler names against the add-in's
 * layout, and the last test checks the check-box captions. Masks with several bits are resolved by
 * filtering events(), as a tool's VBEvents mask is.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/vbhtoolset/vb_event_table.h"

namespace {

// Copies the keys into strings so EXPECT_EQ can compare them with a row's vector and print both
// sides when they differ.
std::vector<std::string> keysOf(const VBEventBit::Event& e) {
    return std::vector<std::string>(e.argumentKeys.begin(), e.argumentKeys.end());
}

TEST(VBEventTable, EveryBitHasOneEventFoundByBitMaskAndBothNames) {
    ASSERT_EQ(VBEventBit::events().size(), 26u);
    std::set<std::string> macroNames;
    for (int bit = 0; bit < 26; ++bit) {
        const VBEventBit::Event* e = VBEventBit::byBit(bit);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->bit, bit);
        // Example: bit 8 has mask 256.
        EXPECT_EQ(e->mask(), 1 << bit);
        EXPECT_EQ(VBEventBit::byMask(e->mask()), e);
        EXPECT_EQ(VBEventBit::byName(e->macroName), e);
        EXPECT_EQ(VBEventBit::byName(e->bitName), e);
        EXPECT_FALSE(e->argumentKeys.empty());
        macroNames.insert(std::string(e->macroName));
        // A macro name is the handler's source, an underscore and the IDE event.
        EXPECT_EQ(e->macroName.substr(e->macroName.find('_') + 1), e->ideEvent);
    }
    // Twenty-six distinct entries prove that no two bits share a macro name.
    EXPECT_EQ(macroNames.size(), 26u);
    // 67108863 is 2^26 - 1, which is bits 0 to 25 all set.
    EXPECT_EQ(VBEventBit::kAllEventsMask, 67108863);
}

TEST(VBEventTable, NamesAreFoundWithoutCaseAndUnknownOnesAreNot) {
    // Lowercase macro name, upper-case bit name and mixed-case bit name each find the same row.
    EXPECT_EQ(VBEventBit::byName("file_requestwritefile")->bit, 8);
    EXPECT_EQ(VBEventBit::byName("COMPITEMRENAMED")->bit, 20);
    EXPECT_EQ(VBEventBit::byName("ProjItemRenamed")->macroName, "Projects_ItemRenamed");
    EXPECT_EQ(VBEventBit::byName("ItemAdded"), nullptr);  // ambiguous IDE name, not a table name
    EXPECT_EQ(VBEventBit::byName(""), nullptr);
}

TEST(VBEventTable, MasksOfNoneOrSeveralEventsFindNothing) {
    // 0 holds no event, 3 holds bits 0 and 1, and 272 holds bits 4 and 8. 1 << 26 and 1 << 30 lie
    // past the last bit, 0x80000000 is the sign bit and -1 sets every bit. byMask answers only a
    // mask of exactly one table bit.
    for (int32_t mask : {0, 3, 272, 1 << 26, 1 << 30, static_cast<int32_t>(0x80000000), -1})
        EXPECT_EQ(VBEventBit::byMask(mask), nullptr) << mask;
    EXPECT_EQ(VBEventBit::byBit(26), nullptr);
    EXPECT_EQ(VBEventBit::byBit(-1), nullptr);
}

// Only bits 6, 7 and 8 are request events, and each one's answer key is its last argument.
// Example: bit 6 ends with "CancelDefault".
TEST(VBEventTable, RequestEventsAnswerWithTheirLastKey) {
    std::vector<int> requests;
    for (const auto& e : VBEventBit::events()) {
        if (!e.isRequest()) continue;
        requests.push_back(e.bit);
        EXPECT_EQ(e.argumentKeys.back(), e.answerKey);
    }
    EXPECT_EQ(requests, (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(VBEventBit::byBit(6)->answerKey, "CancelDefault");
    EXPECT_EQ(VBEventBit::byBit(8)->answerKey, "Cancel");
}

TEST(VBEventTable, RowsAsTheAddInFillsThem) {
    struct Row {
        int bit;
        const char* macroName;
        std::vector<std::string> keys;
        const char* handler;
    };
    // A spread of sources is covered: File, References, SelControls, Controls, Components and
    // Projects, each with its expected handler name.
    const Row rows[] = {
        {0, "File_AfterAddFile", {"VBProject", "FileType", "FileName"}, "FileHandler"},
        {2, "File_AfterCloseFile", {"VBProject", "FileType", "FileName", "WasDirty"}, "FileHandler"},
        {5, "File_BeforeLoadFile", {"VBProject", "FileNames"}, "FileHandler"},
        {6, "File_DoGetNewFileName", {"VBProject", "FileType", "NewName", "OldName", "CancelDefault"}, "FileHandler"},
        {8, "File_RequestWriteFile", {"VBProject", "FileName", "Cancel"}, "FileHandler"},
        {10, "References_ItemRemoved", {"Reference"}, "ReferencesHandler"},
        {11, "SelControls_ItemAdded", {"VBControl"}, "SelectedControlsHandler"},
        {15, "Controls_ItemRenamed", {"VBControl", "OldName", "OldIndex"}, "ControlHandler"},
        {20, "Components_ItemRenamed", {"VBComponent", "OldName"}, "ComponentsHandler"},
        {25, "Projects_ItemRenamed", {"VBProject", "OldName"}, "ProjectsHandler"},
    };
    for (const Row& r : rows) {
        const VBEventBit::Event* e = VBEventBit::byBit(r.bit);
        EXPECT_EQ(e->macroName, r.macroName);
        EXPECT_EQ(keysOf(*e), r.keys) << r.macroName;
        EXPECT_EQ(VBEventBit::handlerName(e->source), r.handler) << r.macroName;
    }
}

TEST(VBEventTable, ToolMaskSelectsItsEvents) {
    // A tool with mask 272 runs on bits 4 and 8 only.
    std::vector<std::string> names;
    // events() is walked in bit order, so the names come out as bit 4, then bit 8.
    for (const auto& e : VBEventBit::events())
        if ((272 & e.mask()) != 0) names.emplace_back(e.macroName);
    EXPECT_EQ(names, (std::vector<std::string>{"File_AfterWriteFile", "File_RequestWriteFile"}));
}

}  // namespace

namespace {

// What the tool dialog's check boxes say, bit by bit.
TEST(VBEventTable, CaptionsAreTheIdeEventsInWords) {
    // A caption is the IDE event split into words, so events of different sources share captions
    // such as "Item Added". Example: bit 6, DoGetNewFileName, reads "Do Get New File Name".
    const char* const captions[VBEventBit::kEventCount] = {"After Add File",       "After Change File Name",
                                                           "After Close File",     "After Remove File",
                                                           "After Write File",     "Before Load File",
                                                           "Do Get New File Name", "Request Change File Name",
                                                           "Request Write File",   "Item Added",
                                                           "Item Removed",         "Item Added",
                                                           "Item Removed",         "Item Added",
                                                           "Item Removed",         "Item Renamed",
                                                           "Item Activated",       "Item Added",
                                                           "Item Reloaded",        "Item Removed",
                                                           "Item Renamed",         "Item Selected",
                                                           "Item Activated",       "Item Added",
                                                           "Item Removed",         "Item Renamed"};
    for (int bit = 0; bit < VBEventBit::kEventCount; ++bit)
        EXPECT_EQ(VBEventBit::byBit(bit)->caption(), captions[bit]) << bit;
}

}  // namespace
