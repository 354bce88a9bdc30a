/*
 * Holds a tool set: a collection of CVBHTool objects keyed by Description, and the header of the
 * tool-set file. Load and LoadBytes check the header, then turn each record into a tool through
 * Add, so loading follows the same naming rules as adding by hand. Save writes a copy of the
 * header at the current version, followed by the named tools in the order given. Load, LoadBytes
 * and Save return false on failure and leave the reason in ErrorDescription. The collection is
 * created on first use by tools().
 */
#include "common/vbhtoolset/CVBHTools.h"

#include "automation/error.h"
#include "vbfs/atomic_file.h"
#include "vbfs/winpath.h"
#include "vbrt/text.h"

namespace {

using automation::Variant;

// Automation error numbers: setFLAGS raises kOverflow, toolFrom raises kTypeMismatch, and Load
// takes the standard description of kFileNotFound.
constexpr int32_t kOverflow = 6;
constexpr int32_t kTypeMismatch = 13;
constexpr int32_t kFileNotFound = 53;

// Earlier saves of this model stored a tool without a picture as the
// trailing zero byte alone; such a field still reads as no picture.
bool isEmptyPicture(const std::string& field) { return field.empty() || field == std::string(1, '\0'); }

// Unlike a picture, an empty object is refused: dynamic_pointer_cast of an empty pointer is empty,
// so it raises too.
CVBHToolPtr toolFrom(const Variant& v) {
    auto tool = std::dynamic_pointer_cast<CVBHTool>(v.toObject());
    if (!tool) automation::raise(kTypeMismatch, "CVBHTools");
    return tool;
}

// A tool without a picture still writes the blank picture bytes, so every record carries a picture
// field.
kst::ToolRecord recordOf(const CVBHTool& t) {
    kst::ToolRecord r;
    r.description = t.Description;
    r.fileName = t.FileName;
    r.hotkey = t.Hotkey;
    r.appName16 = t.AppName16;
    r.toolType = t.ToolType;
    r.accessOptions = t.AccessOptions;
    r.vbEvents = t.VBEvents;
    r.commandLine = t.CommandLine;
    r.helpString = t.HelpString;
    r.enabled = t.Enabled;
    r.helpId = t.HelpId;
    r.appName32 = t.AppName32;
    r.picture = t.Picture ? t.Picture->storedBytes() : ToolPicture::blankStoredBytes();
    return r;
}

}  // namespace

CVBHTools::~CVBHTools() { RemoveAllItems(); }

// Creates the collection the first time it is needed. Items calls it only for that effect, while
// Remove and RemoveAllItems leave a missing collection alone.
automation::Collection& CVBHTools::tools() {
    if (!tools_) tools_ = automation::Collection::create();
    return *tools_;
}

// An empty Description, or any Description while duplicates are allowed, is replaced by a free
// name before the key check, so in those cases the check never fails. Otherwise a Description
// already present rejects the tool with false and leaves it out. The tool's Description is changed
// in place.
bool CVBHTools::Add(const CVBHToolPtr& tool) {
    if (!tool) return false;
    if (tool->Description.empty() || allowDupes_) tool->Description = freeName(tool->Description);
    if (tools().containsKey(tool->Description)) return false;
    tools().Add(Variant(automation::ObjectPtr(tool)), Variant(tool->Description));
    return true;
}

// Empty or numeric descriptions are numbered under "Tool" from 1: "" or "42" gives "Tool(1)", or
// "Tool(2)" when that is taken. Other names are tried bare first: "Grep", then "Grep(1)",
// "Grep(2)" and so on.
std::string CVBHTools::freeName(const std::string& description) {
    bool numbered = description.empty() || Variant(description).isNumeric();
    std::string base = numbered ? "Tool" : description;
    int n = numbered ? 1 : 0;
    std::string candidate = numbered ? base + "(1)" : base;
    while (tools().containsKey(candidate)) candidate = base + "(" + std::to_string(++n) + ")";
    return candidate;
}

void CVBHTools::setFLAGS(int32_t flags) {
    // Only values that fit an int16_t are kept: 40000 raises kOverflow and leaves the header
    // unchanged.
    if (flags < INT16_MIN || flags > INT16_MAX) automation::raise(kOverflow, "CVBHTools");
    header_.flags = static_cast<int16_t>(flags);
}

CVBHToolPtr CVBHTools::Item(const Variant& key) { return toolFrom(tools().Item(key)); }

automation::CollectionPtr CVBHTools::Items() {
    tools();
    return tools_;
}

std::unique_ptr<automation::Enumerator> CVBHTools::NewEnum() { return tools().enumerate(); }

// A key not in the collection is passed over without an error.
void CVBHTools::Remove(const std::string& key) {
    if (tools_ && tools_->containsKey(key)) tools_->Remove(Variant(key));
}

void CVBHTools::RemoveAllItems() {
    if (tools_) tools_->clear();
}

void CVBHTools::Rename(const CVBHToolPtr& tool, const std::string& newName) {
    // Removed under its old key, then added again through Add, so an empty new name gets a free
    // name and the duplicate rule applies.
    Remove(tool->Description);
    tool->Description = newName;
    Add(tool);
}

// Returns true for the oldest kind or any binary header, and false for every other kind.
// readHeader may throw RecordError, which the callers catch; header_ is overwritten either way.
bool CVBHTools::headerCheck(vbrt::RecordReader& reader) {
    kst::HeaderKind kind = kst::readHeader(reader, header_);
    if (kind != kst::HeaderKind::Binary) return kind == kst::HeaderKind::Oldest;
    if (header_.fileVersion == kst::kOlderVersion) {
        // The older binary header had no long description and every set was
        // listed.
        header_.longDescription.clear();
        header_.flags = 1;
    }
    return true;
}

// String fields except HelpString are trimmed of spaces; HelpString is moved in as it is. Going
// through Add means a description already present is dropped unless duplicates are allowed, and an
// empty one is given a free name.
void CVBHTools::addFromRecord(kst::ToolRecord r) {
    auto tool = CVBHTool::create();
    tool->Description = std::string(vbrt::trimSpaces(r.description));
    tool->FileName = std::string(vbrt::trimSpaces(r.fileName));
    tool->Hotkey = std::string(vbrt::trimSpaces(r.hotkey));
    tool->AppName16 = std::string(vbrt::trimSpaces(r.appName16));
    tool->AppName32 = std::string(vbrt::trimSpaces(r.appName32));
    tool->CommandLine = std::string(vbrt::trimSpaces(r.commandLine));
    tool->ToolType = r.toolType;
    tool->AccessOptions = r.accessOptions;
    tool->Enabled = r.enabled;
    tool->HelpId = r.helpId;
    tool->HelpString = std::move(r.helpString);
    // The older binary form used this long for something else.
    if (header_.fileVersion != kst::kOlderVersion) tool->VBEvents = r.vbEvents;
    // Empty, or a lone zero byte, means no picture, so Picture stays null.
    if (!isEmptyPicture(r.picture)) tool->Picture = ToolPicture::fromStoredBytes(std::move(r.picture));
    Add(tool);
}

bool CVBHTools::Load(const std::string& fileName) {
    std::optional<std::string> bytes = vbfs::readFile(vbfs::resolveOrJoin(fileName, "."));
    if (!bytes) {
        ErrorDescription = automation::standardDescription(kFileNotFound);
        return false;
    }
    if (!LoadBytes(*bytes)) return false;
    // FileName changes only once the whole file has loaded.
    FileName = fileName;
    return true;
}

// Records are added to whatever tools are already held, and a failure part-way leaves the tools
// read before it in place.
bool CVBHTools::LoadBytes(std::string_view bytes) {
    vbrt::RecordReader reader(bytes);
    try {
        if (!headerCheck(reader)) {
            ErrorDescription = std::string(kst::kNotToolSetText);
            return false;
        }
        while (!reader.atEnd()) addFromRecord(kst::readTool(reader));
    } catch (const vbrt::RecordError& e) {
        ErrorDescription = std::string("Damaged tool-set file: ") + e.what();
        return false;
    }
    return true;
}

std::string CVBHTools::LoadDescription(const std::string& fileName) {
    std::optional<std::string> bytes = vbfs::readFile(vbfs::resolveOrJoin(fileName, "."));
    if (!bytes) return {};
    vbrt::RecordReader reader(*bytes);
    try {
        // headerCheck writes header_, so reading another file's description replaces this set's
        // header too.
        return headerCheck(reader) ? header_.description : std::string();
    } catch (const vbrt::RecordError&) {
        return {};
    }
}

// The header written is a copy carrying the current version and magic. header_ takes them, and
// FileName the new name, only after the atomic write succeeds, so a failed save leaves both as
// they were.
bool CVBHTools::Save(const std::string& fileName, const std::vector<std::string>& toolNames) {
    kst::ToolSetHeader header = header_;
    header.fileVersion = kst::kCurrentVersion;
    header.magic = kst::kMagic;
    vbrt::RecordWriter writer;
    try {
        kst::writeHeader(writer, header);
        // Each name is looked up through Item, so an automation error raised there ends the save
        // before anything is written.
        for (const std::string& name : toolNames) kst::writeTool(writer, recordOf(*Item(Variant(name))));
    } catch (const automation::Error& e) {
        ErrorDescription = e.description();
        return false;
    } catch (const kst::FieldTooLong& e) {
        ErrorDescription = e.what();
        return false;
    }
    std::string error;
    if (!vbfs::writeFileAtomically(vbfs::resolveOrJoin(fileName, "."), writer.data(), &error)) {
        ErrorDescription = error;
        return false;
    }
    header_.fileVersion = header.fileVersion;
    header_.magic = header.magic;
    FileName = fileName;
    return true;
}

const automation::ClassInfo& CVBHTools::classInfo() const {
    using T = CVBHTools;
    // Built once and shared. The NewEnum method hands back the Items collection, while enumerable
    // uses NewEnum's enumerator; Item is the default member.
    static const automation::ClassInfo info =
        automation::ClassBuilder<T>("CVBHTools")
            .property(
                "FileName", [](T& t) { return Variant(t.FileName); },
                [](T& t, const Variant& v) { t.FileName = v.toString(); })
            .property(
                "ErrorDescription", [](T& t) { return Variant(t.ErrorDescription); },
                [](T& t, const Variant& v) { t.ErrorDescription = v.toString(); })
            .method("Add", [](T& t, automation::Args& a) { return Variant(t.Add(toolFrom(a.get(0)))); })
            .property(
                "AllowDupes", [](T& t) { return Variant(t.AllowDupes()); },
                [](T& t, const Variant& v) { t.setAllowDupes(v.toBool()); })
            .property("Count", [](T& t) { return Variant(t.Count()); })
            .property(
                "Description", [](T& t) { return Variant(t.Description()); },
                [](T& t, const Variant& v) { t.setDescription(v.toString()); })
            .property("FileVersion", [](T& t) { return Variant(t.FileVersion()); })
            .property(
                "FLAGS", [](T& t) { return Variant(t.FLAGS()); },
                [](T& t, const Variant& v) { t.setFLAGS(v.toLong()); })
            .method("Item", [](T& t, automation::Args& a) { return Variant(automation::ObjectPtr(t.Item(a.get(0)))); })
            .property("Items", [](T& t) { return Variant(automation::ObjectPtr(t.Items())); })
            .method("Load", [](T& t, automation::Args& a) { return Variant(t.Load(a.get(0).toString())); })
            .method("LoadDescription",
                    [](T& t, automation::Args& a) { return Variant(t.LoadDescription(a.get(0).toString())); })
            .property(
                "LongDescription", [](T& t) { return Variant(t.LongDescription()); },
                [](T& t, const Variant& v) { t.setLongDescription(v.toString()); })
            .method("NewEnum", [](T& t, automation::Args&) { return Variant(automation::ObjectPtr(t.Items())); })
            .method("Remove",
                    [](T& t, automation::Args& a) {
                        t.Remove(a.get(0).toString());
                        return Variant();
                    })
            .method("RemoveAllItems",
                    [](T& t, automation::Args&) {
                        t.RemoveAllItems();
                        return Variant();
                    })
            .method("Rename",
                    [](T& t, automation::Args& a) {
                        t.Rename(toolFrom(a.get(0)), a.get(1).toString());
                        return Variant();
                    })
            .method("Save",
                    [](T& t, automation::Args& a) {
                        // The third argument, the caller's picture surface, is not
                        // needed: pictures are encoded in memory.
                        const Variant& names = a.get(1);
                        std::vector<std::string> toolNames;
                        // Reads every element from lbound to ubound inclusive; an array whose
                        // ubound is below its lbound gives no names, and the header is saved
                        // alone.
                        for (int32_t i = names.lbound(); i <= names.ubound(); ++i)
                            toolNames.push_back(names.at(i).toString());
                        return Variant(t.Save(a.get(0).toString(), toolNames));
                    })
            .defaultMember("Item")
            .enumerable([](T& t) { return t.NewEnum(); })
            .build();
    return info;
}
