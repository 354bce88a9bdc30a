/*
 * Loads every file of one extension in a folder into a keyed collection of templates, and writes
 * them back. The constructor and setPath trigger reload. reload creates one item per file through
 * the FolderKind factory, files it under its description, and records in ownFiles_ the files the
 * collection holds. SaveTemplates checks every template first, writes each readable one to its
 * description plus the extension, and deletes the owned files that no template wrote. After that
 * it raises for the templates that could not be read when loaded. classInfo exposes the collection
 * members and the Extension and Path properties to automation, with one description per class
 * name.
 */
#include "VBStencils/template_folder.h"

#include <algorithm>
#include <filesystem>

#include "automation/error.h"
#include "VBStencils/mTemplates.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "vbrt/textcase.h"

namespace stencils {

using automation::Args;
using automation::Variant;

namespace fs = std::filesystem;

// extension_ must be set before setPath, because setPath reloads and templateFiles filters by the
// extension.
TemplateFolder::TemplateFolder(const FolderKind& kind) : kind_(kind), extension_(kind.defaultExtension) {
    setPath(libraryFolder());
}

void TemplateFolder::setExtension(const std::string& extension) {
    // An empty extension, or one with any non-alphanumeric character such as "c.dt", keeps the old
    // one. Nothing is reloaded, so the held templates stay until the next setPath.
    if (extension.empty()) return;
    for (unsigned char c : extension)
        if (!std::isalnum(c)) return;
    extension_ = extension;
}

void TemplateFolder::setPath(const std::string& path) {
    // path_ keeps the text as given, Windows form included; each use converts it through
    // localPath.
    if (!vbfs::dirExists(localPath(path))) return;
    path_ = path;
    reload();
}

std::vector<std::string> TemplateFolder::templateFiles() const {
    std::vector<std::string> out;
    std::error_code ec;
    // The suffix and each name's tail are both upper-cased, so "HEADER.CDT" and "header.cdt" both
    // match the extension "cdt".
    const std::string suffix = "." + vbrt::UCase(extension_);
    // An error opening or advancing the folder ends the loop with the names gathered so far.
    for (fs::directory_iterator it(vbfs::nativePath(localPath(path_)).fsPath(), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = vbfs::suiteText(it->path().filename());
        std::error_code fileError;
        // The error_code overload skips an entry whose type cannot be read, instead of throwing.
        if (name.empty() || name[0] == '.' || !it->is_regular_file(fileError)) continue;
        // A name must be longer than the suffix, so ".cdt" alone never counts.
        if (name.size() <= suffix.size() || vbrt::UCase(name.substr(name.size() - suffix.size())) != suffix) continue;
        out.push_back(name);
    }
    // The order is byte order, which fixes which of two names differing only in case reload files
    // first: "Header.cdt" comes before "header.cdt".
    std::sort(out.begin(), out.end());
    return out;
}

void TemplateFolder::reload() {
    // Both are cleared so that ownFiles_ names only the files of this load.
    items_.RemoveAllItems();
    ownFiles_.clear();
    const std::string folder = withSeparator(localPath(path_));
    for (const std::string& name : templateFiles()) {
        auto item = kind_.create();
        // The name without "." and the extension. setDescription ignores it if it fails the
        // description test.
        if (kind_.descriptionFromFileName) item->setDescription(name.substr(0, name.size() - extension_.size() - 1));
        // A template that could not be read is kept, marked, so that a save
        // leaves its file alone.
        if (!item->LoadTemplate(folder + name)) item->unreadFile = name;
        // One key without case: Header.cdt beside header.cdt is filed once,
        // and the rest of the folder still loads.
        const std::string key = item->Description();
        // Only a repeated non-empty key is skipped; any number of templates without a description
        // are added.
        if (!key.empty() && items_.containsKey(key)) continue;
        items_.Add(item, Variant(key));
        // A skipped duplicate's file is not owned, so a later save never deletes it.
        ownFiles_.push_back(name);
    }
}

void TemplateFolder::SaveTemplates() {
    const std::string folder = withSeparator(localPath(path_));
    std::vector<std::string> written, unread;
    std::vector<std::shared_ptr<TemplateItem>> toWrite;
    // This first pass checks every template before any file is written, so a bad description
    // raises with no file touched. Indexes start at 1.
    for (int32_t i = 1; i <= items_.Count(); ++i) {
        auto item = std::dynamic_pointer_cast<TemplateItem>(items_.Item(Variant(i)).toObject());
        if (!item)
            automation::raise(kErrTemplateNotSaved, kind_.className,
                              "Item " + std::to_string(i) + " is not a template");
        if (!item->unreadFile.empty()) {
            unread.push_back(item->unreadFile);
            continue;
        }
        // The description becomes the file name, so "" or "a/b" raises here.
        if (!CanCreateTempFile(item->Description()))
            automation::raise(kErrTemplateNotSaved, kind_.className,
                              "Template " + std::to_string(i) + " has no description to name its file by");
        toWrite.push_back(item);
    }
    for (const auto& item : toWrite) {
        const std::string description = item->Description();
        // For example, "Header" with extension "cdt" gives "Header.cdt", in the case the extension
        // is stored in.
        const std::string file = description + "." + extension_;
        // A file that could not be read is never replaced.
        if (std::find(unread.begin(), unread.end(), file) != unread.end())
            automation::raise(kErrTemplateNotSaved, kind_.className,
                              "The template " + description + " was not saved: " + folder + file +
                                  " could not be read and is kept as it is");
        if (!item->SaveTemplate(folder + file))
            automation::raise(kErrTemplateNotSaved, kind_.className,
                              "The template " + description + " could not be saved to " + folder + file);
        written.push_back(file);
        // A newly written file becomes owned, so a later save can delete it once no template
        // writes it.
        if (std::find(ownFiles_.begin(), ownFiles_.end(), file) == ownFiles_.end()) ownFiles_.push_back(file);
    }
    // Only what the collection holds survives under the extension, of the
    // files it loaded or wrote.
    for (const std::string& name : templateFiles()) {
        // Only an owned file that was not written now and is not unread is deleted. For example,
        // after "Old" is renamed "New", Old.cdt is owned and unwritten and is removed. Names are
        // compared exactly, with case.
        const auto own = std::find(ownFiles_.begin(), ownFiles_.end(), name);
        if (own == ownFiles_.end() || std::find(written.begin(), written.end(), name) != written.end() ||
            std::find(unread.begin(), unread.end(), name) != unread.end())
            continue;
        std::error_code ec;
        // A failed remove keeps the name owned, so the next save tries again.
        if (fs::remove(vbfs::nativePath(folder + name).fsPath(), ec)) ownFiles_.erase(own);
    }
    // This is raised last, so the rest of the collection is already saved and pruned.
    if (!unread.empty()) {
        std::string names;
        for (const std::string& name : unread) names += (names.empty() ? "" : ", ") + name;
        automation::raise(kErrTemplateNotSaved, kind_.className,
                          "Not saved, because they could not be read when loaded: " + names + " in " + folder +
                              " (kept as they are)");
    }
}

const automation::ClassInfo& TemplateFolder::classInfo() const {
    // One description per kind, built once.
    static std::map<std::string, automation::ClassInfo> infos;
    auto it = infos.find(kind_.className);
    if (it != infos.end()) return it->second;
    // The unary + turns the captureless lambda into a plain function pointer.
    auto of = +[](TemplateFolder& t) -> KeyedItems& { return t.items(); };
    automation::ClassBuilder<TemplateFolder> b(kind_.className);
    KeyedItems::addMember(b, "Add", of);
    KeyedItems::addMember(b, "Count", of);
    // The setter goes through setExtension, so an invalid extension from a macro is silently
    // ignored.
    b.indexedProperty(
        "Extension", [](TemplateFolder& t, Args& a) { return automation::applyIndex(Variant(t.Extension()), a); },
        [](TemplateFolder& t, Args&, const Variant& v) { t.setExtension(v.toString()); });
    KeyedItems::addMember(b, "IsUniqueKey", of);
    KeyedItems::addMember(b, "Item", of);
    KeyedItems::addMember(b, "NewEnum", of);
    b.indexedProperty(
        "Path", [](TemplateFolder& t, Args& a) { return automation::applyIndex(Variant(t.Path()), a); },
        [](TemplateFolder& t, Args&, const Variant& v) { t.setPath(v.toString()); });
    KeyedItems::addMember(b, "Remove", of);
    KeyedItems::addMember(b, "RemoveAllItems", of);
    b.method("SaveTemplates", &TemplateFolder::SaveTemplates);
    KeyedItems::addMember(b, "UniqueKey", of);
    enumerateKeyed(b, of);
    // emplace returns a reference into the map, which stays valid as other kinds are added.
    return infos.emplace(kind_.className, b.build()).first->second;
}

}  // namespace stencils
