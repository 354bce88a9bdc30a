// Reads a parse-data file (".xpd"/".opd") into a ksProject tree: phase 1
// builds the tree from the model records, phase 2 applies the
// cross-reference records to the targets' ReferencesTo collections.
#pragma once

#include <memory>
#include <string_view>

#include "Parser/Browser/progress.h"

namespace ksVBParse {

class ksProject;

struct LoadResult {
    // Null only when nothing was read; with `canceled` it may hold the
    // modules read before the user stopped the load.
    std::shared_ptr<ksProject> project;
    bool canceled = false;
};

// `bytes` is the whole file. Raises vbrt::RecordError when a length, count
// or record does not fit the bytes or the format; nothing of a damaged file
// is returned. `loadReferences` keeps the Keywords, References and Strings
// lists (and so the cross references); without it their records are read
// and dropped.
LoadResult loadParseData(std::string_view bytes, bool loadReferences, FProgress& progress, const LoadUi& ui);

}  // namespace ksVBParse
