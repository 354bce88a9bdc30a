// A component list: the entries of a ".tqx" file with its description, at
// most 50, keyed by file name without regard to letter case, in the order
// added (file order on load).
//
// The ".tqx" file: a header (three 16-bit writer version numbers, the
// writer's product name, the description) and then one record per entry up
// to the end of the file: the 22 fields of CTarrowFile and six variant
// slots, written empty. No count, no magic number.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tarrow/Report/CTarrowFile.h"

using CTarrowFilePtr = std::shared_ptr<CTarrowFile>;

// What a ".tqx" file holds.
struct TqxContents {
    int16_t appMajor = 0, appMinor = 0, appRevision = 0;
    std::string productName;
    std::string listName;
    bool headerComplete = false;
    std::vector<CTarrowFile> records;  // as read, before trimming and the list's rules
    // Set when the file is damaged beyond a cut-short last record; records
    // holds what came before the damage.
    std::optional<std::string> error;
};

// Reads the bytes of a ".tqx" file. A last record cut short by the end of
// the file is left out without an error unless it is the first; a header
// cut short, or a spare slot of a variant type that is not stored in list
// files, sets `error`.
TqxContents readTqx(std::string_view bytes);
// The bytes of a ".tqx" file.
std::string writeTqx(const TqxContents& contents);

class CTarrowFiles {
public:
    static constexpr std::size_t kMaxEntries = 50;

    ~CTarrowFiles() { RemoveAllItems(); }

    std::string Description;
    std::string FileName;

    const std::vector<CTarrowFilePtr>& Items() const { return items_; }

    // Adds the file's entries (after those already held) and takes its
    // description. False when the file is missing, cannot be read, is
    // damaged or is no list (see LoadError); entries read before the damage
    // stay.
    bool Load(const std::string& sourceFile);
    // Writes the list atomically to destFile, or to FileName when omitted;
    // the header carries this program's version and product name.
    bool Save(std::optional<std::string> destFile = std::nullopt);
    // False when the list is full or holds the name already (without case).
    bool Add(const CTarrowFilePtr& file);
    void Remove(std::string_view key);
    void Rename(const CTarrowFilePtr& file, std::string_view key);
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    void RemoveAllItems();
    // The entry filed under key (without case), or null.
    CTarrowFilePtr Item(std::string_view key) const;

    // Why the last Load or Save failed.
    const std::string& LoadError() const { return error_; }

private:
    std::vector<CTarrowFilePtr> items_;
    std::string error_;
};
