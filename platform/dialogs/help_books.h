// The suite's help books: HTML pages beside the programs (the folder "help"),
// which take the place of the Windows help files that windows, stored tool
// sets and settings name. "help/books.txt" lists each old help file with the
// book that replaces it and the book's table from context numbers to pages
// and anchors.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace dialogs {

struct HelpPlace {
    std::string page;      // the page's path (suite text, as every path of the suite)
    std::string anchor;    // empty: the top of the page
    std::string book;      // the book's folder name; empty for a page that is no book's
    std::string contents;  // the book's contents page; empty for a page that is no book's
};

// Where help for `helpFile` at `context` opens: an old help file that a book
// replaces opens the book at the page and anchor its table gives the context
// (the book's contents for a context the table lacks); an existing HTML or
// text file opens itself at its top. nullopt where there is nothing this
// system can show.
std::optional<HelpPlace> helpPlace(const std::string& helpFile, int context);

// The folder of the books: "help" beside the help file named, else beside
// the programs (where this library is).
std::string helpFolderFor(const std::string& helpFile);

// The folders of the books that the folder of books `folder` lists.
std::vector<std::string> helpBookFolders(const std::string& folder);

// The most bytes a help page, an image of one or a table is read with.
constexpr std::size_t kMostHelpFileBytes = 16 << 20;

// Whether a book takes the place of the help file of this name.
bool hasHelpBook(const std::string& helpFile);

}  // namespace dialogs
