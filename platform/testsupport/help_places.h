// Where the help requests a test recorded would open, and what a reader
// finds there.
#pragma once

#include <string>
#include <vector>

#include "testsupport/recording_dialog_service.h"

namespace testsupport {

// Each help request as "book/page#anchor" ("book/page" at the top of a
// page; the file's name for a page that is no book's; "(nothing)" where
// nothing can be shown).
std::vector<std::string> helpPlaces(const RecordingDialogService& service);

// The text a reader finds where help for `helpFile` at `context` opens: from
// its anchor to the next heading of the anchor's level or above (the whole
// page at its top), without the markup, entities read, every run of blanks
// and line ends one blank. "" when nothing can be shown there.
std::string helpText(const std::string& helpFile, int context);

}  // namespace testsupport
