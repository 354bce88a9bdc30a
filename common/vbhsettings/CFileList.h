// CFileList: a most-recently-used list of texts kept in the settings store,
// such as the recent searches of the macro finder or the tool set manager's
// recent tool-set files. The newest entry comes first; entries that differ
// only in letter case count as one.
//
// Stored under (application, section, key prefix): "Max Count" = Max, then
// prefix & 1, prefix & 2, ... = the entries in order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CFileList {
public:
    using Entries = std::vector<std::string>;

    // The most entries kept (4 to start with). Setting it does not trim the
    // list; the next Add does.
    int16_t Max() const { return max_; }
    void Max(int16_t value) { max_ = value; }

    // Replaces the list by the stored one: reads "Max Count" (the current Max
    // when missing or not a number; Max itself does not change) and that many
    // numbered keys, stopping at the first empty or missing one and skipping
    // repeats. Never fails.
    void Load(std::string_view appName, std::string_view section, std::string_view keyPrefix);
    // Puts item first (moving an entry equal to it without case, and taking
    // item's spelling, unless it is the only entry), drops entries beyond
    // Max, then calls FileAdded.
    void Add(std::string_view item);
    // Writes "Max Count" and the first Max entries; higher numbered keys in
    // the store stay as they are. False at the first write that fails.
    bool Save(std::string_view appName, std::string_view section, std::string_view keyPrefix) const;

    int16_t Count() const { return static_cast<int16_t>(entries_.size()); }
    const Entries& Items() const { return entries_; }
    Entries::const_iterator begin() const { return entries_.begin(); }
    Entries::const_iterator end() const { return entries_.end(); }

    // Called at the end of every Add.
    std::function<void()> FileAdded;

private:
    int16_t max_ = 4;
    Entries entries_;
};
