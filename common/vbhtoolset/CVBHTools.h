// CVBHTools: a tool set. Header fields (version, flags, descriptions) and a
// keyed collection of CVBHTool, keyed by each tool's Description without
// regard to case; Load appends the tools of a ".kst" file, Save writes the
// header and the named tools in the order given. An automation object with
// its members in interface order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/vbhtoolset/CVBHTool.h"
#include "automation/collection.h"
#include "common/vbhtoolset/toolset_file.h"

class CVBHTools : public automation::Object {
public:
    static std::shared_ptr<CVBHTools> create() { return std::make_shared<CVBHTools>(); }
    ~CVBHTools() override;
    const automation::ClassInfo& classInfo() const override;

    std::string FileName;          // the last file loaded or saved
    std::string ErrorDescription;  // why the last Load or Save failed

    // Adds the tool under its description; with AllowDupes, or for an empty
    // description, the description is first changed to a free name. False
    // when the key is taken.
    bool Add(const CVBHToolPtr& tool);
    bool AllowDupes() const { return allowDupes_; }
    void setAllowDupes(bool on) { allowDupes_ = on; }
    int32_t Count() const { return tools_ ? tools_->Count() : 0; }
    const std::string& Description() const { return header_.description; }
    void setDescription(std::string text) { header_.description = std::move(text); }
    int16_t FileVersion() const { return header_.fileVersion; }
    // Bit value 1: the set is listed in the tool box's tool-set menu.
    int16_t FLAGS() const { return header_.flags; }
    void setFLAGS(int32_t flags);  // raises 6 (overflow) outside the 16-bit range
    // By key or 1-based position; raises the collection's error when absent.
    CVBHToolPtr Item(const automation::Variant& key);
    automation::CollectionPtr Items();
    // Appends the tools of a file. A missing or damaged file, or one that is
    // not a tool set (kst::kNotToolSetText), fails with ErrorDescription
    // set, keeping the tools read before the damage.
    bool Load(const std::string& fileName);
    // Load over a file's bytes already read; FileName is left alone.
    bool LoadBytes(std::string_view bytes);
    // The short description of a file, or "" when it is not a tool set or
    // cannot be read (quietly: folder scans pass such files over). A file of the oldest form has none: the set's own is
    // returned.
    std::string LoadDescription(const std::string& fileName);
    const std::string& LongDescription() const { return header_.longDescription; }
    void setLongDescription(std::string text) { header_.longDescription = std::move(text); }
    std::unique_ptr<automation::Enumerator> NewEnum();
    void Remove(const std::string& key);  // an absent key is ignored
    void RemoveAllItems();
    // Re-keys the tool. Without AllowDupes a name another tool holds drops
    // the tool from the set; callers check first.
    void Rename(const CVBHToolPtr& tool, const std::string& newName);
    // Writes the header and the tools named, in that order, replacing the
    // file in one step. On failure the old file stays, ErrorDescription says
    // why and the result is False.
    bool Save(const std::string& fileName, const std::vector<std::string>& toolNames);

private:
    std::string freeName(const std::string& description);
    bool headerCheck(vbrt::RecordReader& reader);
    void addFromRecord(kst::ToolRecord record);
    automation::Collection& tools();

    kst::ToolSetHeader header_;
    bool allowDupes_ = false;
    automation::CollectionPtr tools_;
};

using CVBHToolsPtr = std::shared_ptr<CVBHTools>;
