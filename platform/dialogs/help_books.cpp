#include "dialogs/help_books.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

#include "vbfs/native_path.h"
#include "vbfs/program_folder.h"
#include "vbfs/winpath.h"
#include "vbrt/text.h"

namespace dialogs {
namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

std::string extensionOf(const std::string& path) {
    const std::string name = vbfs::fileNameOf(path);
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : upper(name.substr(dot + 1));
}

// The words of each line of a table file, without comments and blank lines.
std::vector<std::vector<std::string>> tableLines(const std::string& path) {
    std::vector<std::vector<std::string>> out;
    const std::optional<std::string> text = vbfs::readFile(path, kMostHelpFileBytes);
    if (!text) return out;
    for (std::string_view line : vbrt::splitLines(*text)) {
        std::istringstream words{std::string(line)};
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        if (!row.empty() && row.front()[0] != '#') out.push_back(std::move(row));
    }
    return out;
}

struct Book {
    std::string folder;    // the book's folder
    std::string name;      // its folder name
    std::string contexts;  // its context table's path
};

// A name of one entry of a folder: no separator, not "." or "..".
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// The rows of a folder of books that name a book: a folder of its own and
// its table inside it.
std::vector<std::vector<std::string>> bookRows(const std::string& folder) {
    std::vector<std::vector<std::string>> rows = tableLines(folder + "/books.txt");
    std::erase_if(rows, [](const auto& row) { return row.size() < 3 || !isPlainName(row[1]) || !isPlainName(row[2]); });
    return rows;
}

std::optional<Book> bookFor(const std::string& helpFile) {
    const std::string folder = helpFolderFor(helpFile);
    if (folder.empty()) return std::nullopt;
    const std::string name = upper(vbfs::fileNameOf(helpFile));
    for (const auto& row : bookRows(folder))
        if (upper(row[0]) == name) return Book{folder + "/" + row[1], row[1], folder + "/" + row[1] + "/" + row[2]};
    return std::nullopt;
}

}  // namespace

std::string helpFolderFor(const std::string& helpFile) {
    const std::string beside = vbfs::directoryOf(helpFile);
    if (!beside.empty() && vbfs::fileExists(beside + "/help/books.txt")) return beside + "/help";
    const std::optional<vbfs::NativePath> folder = vbfs::programFolder();
    return folder ? vbfs::suiteText(*folder / "help") : std::string();
}

std::vector<std::string> helpBookFolders(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& row : bookRows(folder)) {
        const std::string book = folder + "/" + row[1];
        if (std::find(out.begin(), out.end(), book) == out.end()) out.push_back(book);
    }
    return out;
}

bool hasHelpBook(const std::string& helpFile) { return !helpFile.empty() && bookFor(helpFile).has_value(); }

std::optional<HelpPlace> helpPlace(const std::string& helpFile, int context) {
    if (helpFile.empty()) return std::nullopt;
    if (std::optional<Book> book = bookFor(helpFile)) {
        HelpPlace place{book->folder + "/index.html", "", book->name, book->folder + "/index.html"};
        const std::string number = std::to_string(context);
        for (const auto& row : tableLines(book->contexts)) {
            if (row.size() < 2 || row[0] != number) continue;
            const auto hash = row[1].find('#');
            place.page = book->folder + "/" + row[1].substr(0, hash);
            if (hash != std::string::npos) place.anchor = row[1].substr(hash + 1);
            break;
        }
        return place;
    }
    const std::string ext = extensionOf(helpFile);
    if ((ext == "HTML" || ext == "HTM" || ext == "TXT") && vbfs::fileExists(helpFile))
        return HelpPlace{helpFile, "", "", ""};
    return std::nullopt;
}

}  // namespace dialogs
