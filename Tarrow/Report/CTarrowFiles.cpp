/*
 * Reads and writes the ".tqx" list file and holds its entries in a capped list keyed by name
 * without regard to case. readTqx parses the header, then reads records until the bytes run out,
 * skipping each record's six spare variant slots; writeTqx emits the same layout with empty slots.
 * Load trims the names and passes each record through Add, which enforces the cap and unique
 * names, then reports any damage. Save rebuilds the header from this program's constants and
 * writes atomically. Item, Remove and Rename all match names with equalsNoCase.
 */
#include "Tarrow/Report/CTarrowFiles.h"

#include <algorithm>

#include "Tarrow/Report/app_info.h"
#include "vbfs/atomic_file.h"
#include "vbfs/winpath.h"
#include "vbrt/records.h"
#include "vbrt/text.h"
#include "vbrt/textcase.h"

namespace {

constexpr int kSpareSlots = 6;

// A spare slot: a variant type code and the value in that type's encoding.
// The writer leaves them empty; other types are read past as far as list
// files could hold them.
void skipVariant(vbrt::RecordReader& r) {
    // The type code's position is kept only for the error message.
    std::size_t at = r.position();
    int16_t type = r.readInt16();
    switch (type) {
    case 0:  // Empty
    case 1:  // Null
        return;
    case 2:   // Integer
    case 11:  // Boolean
        r.skip(2);
        return;
    case 3:  // Long
    case 4:  // Single
        r.skip(4);
        return;
    case 5:  // Double
    case 6:  // Currency
    case 7:  // Date
        r.skip(8);
        return;
    case 8:  // String
        (void)r.readString();
        return;
    case 17:  // Byte
        r.skip(1);
        return;
    default:
        // This throws invalid_argument, not RecordError, so readTqx reports it as damage even
        // after complete records.
        throw std::invalid_argument("a spare field holds a value of type " + std::to_string(type) +
                                    ", which list files do not store (at byte " + std::to_string(at) + ")");
    }
}

CTarrowFile readRecord(vbrt::RecordReader& r) {
    CTarrowFile f;
    f.FileName = r.readString();
    f.ObjectId = r.readString();
    f.FLAGS = r.readInt32();
    f.Reserved = r.readInt16();
    f.MajorVersion = r.readInt32();
    f.MinorVersion = r.readInt32();
    f.FileSize = r.readInt32();
    f.Year = r.readInt16();
    f.Month = r.readInt16();
    f.Day = r.readInt16();
    f.Hour = r.readInt16();
    f.Minute = r.readInt16();
    f.Second = r.readInt16();
    f.OlderVersion = r.readBool();
    f.NewerVersion = r.readBool();
    f.SpecialVersion = r.readBool();
    f.AlwaysCheck = r.readBool();
    f.CompareVersion = r.readBool();
    f.CompareDate = r.readBool();
    f.LargerSize = r.readBool();
    f.SmallerSize = r.readBool();
    f.Registered = r.readBool();
    // The slots follow the nine options. A slot type outside the stored set throws from
    // skipVariant.
    for (int i = 0; i < kSpareSlots; ++i) skipVariant(r);
    return f;
}

void writeRecord(vbrt::RecordWriter& w, const CTarrowFile& f) {
    w.writeString(f.FileName);
    w.writeString(f.ObjectId);
    w.writeInt32(f.FLAGS);
    w.writeInt16(f.Reserved);
    w.writeInt32(f.MajorVersion);
    w.writeInt32(f.MinorVersion);
    w.writeInt32(f.FileSize);
    for (int16_t v : {f.Year, f.Month, f.Day, f.Hour, f.Minute, f.Second}) w.writeInt16(v);
    for (bool b : {f.OlderVersion, f.NewerVersion, f.SpecialVersion, f.AlwaysCheck, f.CompareVersion, f.CompareDate,
                   f.LargerSize, f.SmallerSize, f.Registered})
        w.writeBool(b);
    // Each slot is written as type code 0 (Empty), which skipVariant reads back with no payload.
    for (int i = 0; i < kSpareSlots; ++i) w.writeInt16(0);
}

}  // namespace

TqxContents readTqx(std::string_view bytes) {
    TqxContents c;
    vbrt::RecordReader r(bytes);
    try {
        c.appMajor = r.readInt16();
        c.appMinor = r.readInt16();
        c.appRevision = r.readInt16();
        c.productName = r.readString();
        c.listName = r.readString();
        // Once set, Load may take the description even if the records fail later.
        c.headerComplete = true;
    } catch (const vbrt::RecordError& e) {
        c.error = std::string("Not a Tarrow file: its header is damaged (") + e.what() + ")";
        return c;
    }
    // The file holds no count, so records are read until the reader reaches the end of the bytes.
    while (!r.atEnd()) {
        try {
            c.records.push_back(readRecord(r));
        } catch (const vbrt::RecordError& e) {
            // The last record was cut short by the end of the file. When it
            // is the first, nothing after the header reads as a record: some
            // other kind of file (a program, a tool set) whose first bytes
            // happened to pass for a header.
            if (c.records.empty())
                c.error = std::string("Not a Tarrow file: no complete entry follows its header (") + e.what() + ")";
            // A cut-short record after at least one complete one leaves error unset, so Load still
            // succeeds.
            break;
        } catch (const std::invalid_argument& e) {
            c.error = e.what();
            break;
        }
    }
    return c;
}

std::string writeTqx(const TqxContents& contents) {
    vbrt::RecordWriter w;
    w.writeInt16(contents.appMajor);
    w.writeInt16(contents.appMinor);
    w.writeInt16(contents.appRevision);
    w.writeString(contents.productName);
    w.writeString(contents.listName);
    for (const CTarrowFile& f : contents.records) writeRecord(w, f);
    return w.take();
}

bool CTarrowFiles::Load(const std::string& sourceFile) {
    error_.clear();
    if (!vbfs::fileExists(sourceFile)) {
        error_ = "The file " + sourceFile + " was not found.";
        return false;
    }
    std::optional<std::string> bytes = vbfs::readFile(sourceFile);
    if (!bytes) {
        error_ = "The file " + sourceFile + " cannot be read.";
        return false;
    }
    TqxContents c = readTqx(*bytes);
    // The description is replaced only when the header read. Entries are appended after those
    // already held.
    if (c.headerComplete) Description = c.listName;
    for (CTarrowFile& f : c.records) {
        f.FileName = std::string(vbrt::trimSpaces(f.FileName));
        f.ObjectId = std::string(vbrt::trimSpaces(f.ObjectId));
        Add(std::make_shared<CTarrowFile>(std::move(f)));  // a 51st entry or a repeated name is dropped
    }
    // Records added before the damage stay. FileName changes only when the load succeeds.
    if (c.error) {
        error_ = *c.error;
        return false;
    }
    FileName = sourceFile;
    return true;
}

bool CTarrowFiles::Save(std::optional<std::string> destFile) {
    error_.clear();
    // Saving to another path leaves FileName unchanged.
    std::string target = destFile ? *destFile : FileName;
    TqxContents c;
    c.appMajor = tarrow::kAppMajor;
    c.appMinor = tarrow::kAppMinor;
    c.appRevision = tarrow::kAppRevision;
    c.productName = tarrow::kProductName;
    c.listName = Description;
    // Entries are copied into the contents, so building the bytes cannot change the held items.
    for (const CTarrowFilePtr& f : items_) c.records.push_back(*f);
    return vbfs::writeFileAtomically(target, writeTqx(c), &error_);
}

CTarrowFilePtr CTarrowFiles::Item(std::string_view key) const {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const CTarrowFilePtr& f) { return vbrt::equalsNoCase(f->FileName, key); });
    return it == items_.end() ? nullptr : *it;
}

bool CTarrowFiles::Add(const CTarrowFilePtr& file) {
    // Refuses a null entry, a full list of 50, or a name already held in any letter case.
    if (!file || items_.size() >= kMaxEntries || Item(file->FileName)) return false;
    items_.push_back(file);
    return true;
}

void CTarrowFiles::Remove(std::string_view key) {
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const CTarrowFilePtr& f) { return vbrt::equalsNoCase(f->FileName, key); });
    // Only items_ is checked, and it grows only through Add, so at most one entry can match.
    if (it != items_.end()) items_.erase(it);
}

void CTarrowFiles::Rename(const CTarrowFilePtr& file, std::string_view key) {
    // When key is already held by another entry, Add returns false. This entry is then left
    // renamed but no longer in the list.
    Remove(file->FileName);
    file->FileName = std::string(key);
    Add(file);
}

void CTarrowFiles::RemoveAllItems() { items_.clear(); }
