// Where the help requests a test recorded would open.
#pragma once

#include <string>
#include <vector>

#include "testsupport/recording_dialog_service.h"

namespace testsupport {

// Each help request as "book/page#anchor" ("book/page" at the top of a
// page; the file's name for a page that is no book's; "(nothing)" where
// nothing can be shown).
std::vector<std::string> helpPlaces(const RecordingDialogService& service);

}  // namespace testsupport
