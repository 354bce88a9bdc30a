// The three template collections: every template file of a folder loaded
// into a keyed collection, and written back by SaveTemplates. One class
// serves the three; the item class, the default extension and whether a
// code template takes its description from the file name first are its
// parameters.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/error.h"
#include "VBStencils/keyed_items.h"

namespace stencils {

// What a collection asks of its templates.
class TemplateItem : public automation::Object, public KeyedItem {
public:
    virtual std::string Description() const = 0;
    // Ignored unless the description passes the test (CanCreateTempFile).
    virtual void setDescription(const std::string& description) = 0;
    virtual bool LoadTemplate(const std::string& fileName) = 0;
    virtual bool SaveTemplate(const std::string& fileName) = 0;
    // The file a collection could not load this template from: such a
    // template is never written back over it. Empty when it loaded.
    std::string unreadFile;
};

// Raised by SaveTemplates for a template that could not be saved.
inline constexpr int32_t kErrTemplateNotSaved = automation::kObjectErrorBase + 1001;

struct FolderKind {
    const char* className;  // "CCodeTemplates"
    const char* itemClass;  // "CCodeTemplate", for the help texts
    const char* defaultExtension;
    bool descriptionFromFileName;  // set before LoadTemplate
    std::function<std::shared_ptr<TemplateItem>()> create;
};

class TemplateFolder : public automation::Object {
public:
    // Loads the library folder at once.
    explicit TemplateFolder(const FolderKind& kind);
    const automation::ClassInfo& classInfo() const override;

    KeyedItems& items() { return items_; }
    const std::string& Extension() const { return extension_; }
    // Only a non-empty run of letters and digits is taken.
    void setExtension(const std::string& extension);
    const std::string& Path() const { return path_; }
    // A folder that is not there changes nothing; anything else is kept as
    // given and the folder is loaded again.
    void setPath(const std::string& path);
    // Writes every template, then removes the files of the extension that
    // the collection loaded and no template wrote; raises
    // kErrTemplateNotSaved, deleting nothing, for a template that could not
    // be written. A template whose file could not be read is not written:
    // its file stays as it is, and after the rest is saved the error names
    // it. A file the collection did not load is never deleted.
    void SaveTemplates();

    // The template files of the folder: regular files, not dot files,
    // ending in exactly "." and the extension (without case), by name.
    std::vector<std::string> templateFiles() const;

private:
    void reload();
    const FolderKind& kind_;
    KeyedItems items_{KeyRules{}};
    std::string path_;
    std::string extension_;
    // The files of the folder that the collection holds a template of, by
    // name: loaded by the last reload or written by a save.
    std::vector<std::string> ownFiles_;
};

}  // namespace stencils
