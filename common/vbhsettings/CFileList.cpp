#include "common/vbhsettings/CFileList.h"

#include <algorithm>

#include "vbprofile/settings_store.h"
#include "vbrt/convert.h"
#include "vbrt/textcase.h"

namespace {

const char* const kMaxCountKey = "Max Count";

bool containsNoCase(const CFileList::Entries& entries, std::string_view item) {
    return std::any_of(entries.begin(), entries.end(),
                       [&](const std::string& e) { return vbrt::equalsNoCase(e, item); });
}

}  // namespace

void CFileList::Load(std::string_view appName, std::string_view section, std::string_view keyPrefix) {
    entries_.clear();
    // One read of the section serves every key.
    profile::SettingPairs stored = profile::GetAllSettings(appName, section);
    auto lookup = [&](std::string_view key) -> std::string {
        for (const auto& [k, v] : stored)
            if (vbrt::equalsNoCase(k, key)) return v;
        return "";
    };
    std::string maxText = lookup(kMaxCountKey);
    int32_t count = max_;
    if (auto n = vbrt::textToInteger(maxText)) count = *n;
    for (int32_t n = 1; n <= count; ++n) {
        std::string value = lookup(std::string(keyPrefix) + std::to_string(n));
        if (value.empty()) break;
        if (!containsNoCase(entries_, value)) entries_.push_back(std::move(value));
    }
}

void CFileList::Add(std::string_view item) {
    auto existing = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const std::string& e) { return vbrt::equalsNoCase(e, item); });
    if (existing == entries_.end()) {
        entries_.insert(entries_.begin(), std::string(item));
    } else if (entries_.size() > 1) {
        entries_.erase(existing);
        entries_.insert(entries_.begin(), std::string(item));
    }
    while (!entries_.empty() && static_cast<int32_t>(entries_.size()) > max_) entries_.pop_back();
    if (FileAdded) FileAdded();
}

bool CFileList::Save(std::string_view appName, std::string_view section, std::string_view keyPrefix) const {
    if (!profile::SaveSetting(appName, section, kMaxCountKey, std::to_string(max_))) return false;
    int32_t n = std::min<int32_t>(Count(), max_);
    for (int32_t i = 1; i <= n; ++i)
        if (!profile::SaveSetting(appName, section, std::string(keyPrefix) + std::to_string(i), entries_[i - 1]))
            return false;
    return true;
}
