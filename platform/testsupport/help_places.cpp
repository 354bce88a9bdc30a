#include "testsupport/help_places.h"

#include "dialogs/help_books.h"
#include "fs/winpath.h"

namespace testsupport {

std::vector<std::string> helpPlaces(const RecordingDialogService& service) {
    std::vector<std::string> out;
    for (const RecordingDialogService::Help& h : service.helpShown) {
        const std::optional<dialogs::HelpPlace> place = dialogs::helpPlace(h.file, h.context);
        if (!place) {
            out.push_back("(nothing)");
            continue;
        }
        std::string text = place->book.empty() ? std::string() : place->book + "/";
        text += vbfs::fileNameOf(place->page);
        if (!place->anchor.empty()) text += "#" + place->anchor;
        out.push_back(text);
    }
    return out;
}

}  // namespace testsupport
