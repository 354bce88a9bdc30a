/*
 * Lists the tool-set files in a folder. Each regular file whose name ends in .kst, in any letter
 * case, is read with LoadDescription into a fresh CVBHTools. Its path, name, description and the
 * set's FLAGS afterwards are recorded. The list is sorted by file name, and a folder that cannot
 * be resolved or opened gives an empty list.
 */
#include "common/vbhtoolset/tool_set_listing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/vbhtoolset/CVBHTools.h"
#include "vbfs/winpath.h"
#include "vbfs/native_path.h"

namespace {

bool hasToolSetExtension(const std::string& name) {
    // A name shorter than four characters cannot end in ".kst".
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".kst";
}

}  // namespace

std::vector<ToolSetListing> listToolSets(const std::string& folder) {
    std::vector<ToolSetListing> out;
    std::optional<std::string> dir = vbfs::resolveCaseInsensitive(folder, ".");
    if (!dir) return out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(vbfs::nativePath(*dir).fsPath(), ec)) {
        std::string name = vbfs::suiteText(entry.path().filename());
        // With an error code, is_regular_file returns false when it fails, so an entry that cannot
        // be checked is skipped.
        if (!hasToolSetExtension(name) || !entry.is_regular_file(ec)) continue;
        // A fresh set for each file keeps one file's header fields from carrying over to the next.
        // A file that is not a tool set is still listed, with an empty description.
        CVBHTools set;
        ToolSetListing listing;
        listing.path = vbfs::suiteText(entry.path());
        listing.fileName = name;
        listing.description = set.LoadDescription(listing.path);
        listing.flags = set.FLAGS();
        out.push_back(std::move(listing));
    }
    // Compares names byte by byte, so upper-case names sort before lower-case ones.
    std::sort(out.begin(), out.end(),
              [](const ToolSetListing& a, const ToolSetListing& b) { return a.fileName < b.fileName; });
    return out;
}
