/*
 * Writes one key of the add-in list through the private-profile writer and passes its success
 * back.
 */
#include "common/vbhsettings/mAddIn.h"

#include <string>

#include "vbprofile/private_profile.h"

namespace mAddIn {

bool AddToAddinIni(std::string_view progID, int32_t value) {
    return profile::WritePrivateProfileString(kAddinListSection, progID, std::to_string(value), kAddinListFile);
}

}  // namespace mAddIn
