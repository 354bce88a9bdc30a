#include "testsupport/help_places.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "dialogs/help_books.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"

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

namespace {

// The part of the page that belongs to the anchor.
std::string section(const std::string& html, const std::string& anchor) {
    if (anchor.empty()) return html;
    const std::size_t at = html.find("name=\"" + anchor + "\"");
    if (at == std::string::npos) return {};
    // The heading the anchor stands in sets the level whose next heading ends it.
    char level = '6';
    const std::size_t open = html.rfind("<h", at);
    if (open != std::string::npos && open + 2 < html.size() && html[open + 2] >= '1' && html[open + 2] <= '6' &&
        html.find("</h", open) > at)
        level = html[open + 2];
    const std::regex next(std::string("<h[1-") + level + "][ >]", std::regex::icase);
    std::smatch m;
    const std::string rest = html.substr(at);
    if (std::regex_search(rest, m, next)) return rest.substr(0, static_cast<std::size_t>(m.position(0)));
    return rest;
}

std::string readable(std::string html) {
    html = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [entity, text] : entities)
        for (std::size_t at = html.find(entity); at != std::string::npos; at = html.find(entity, at + 1))
            html.replace(at, std::char_traits<char>::length(entity), text);
    html = std::regex_replace(html, std::regex("\\s+"), " ");
    const std::size_t first = html.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return html.substr(first, html.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string helpText(const std::string& helpFile, int context) {
    const std::optional<dialogs::HelpPlace> place = dialogs::helpPlace(helpFile, context);
    if (!place) return {};
    std::ifstream in(vbfs::nativePath(place->page).fsPath(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return readable(section(bytes.str(), place->anchor));
}

}  // namespace testsupport
