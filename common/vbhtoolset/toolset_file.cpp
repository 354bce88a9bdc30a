/*
 * Reads and writes the tool-set format field by field. readHeader tells the oldest text form, the
 * binary header and other files apart; writeHeader writes the binary header; readTool and
 * writeTool walk a tool record's fields in one shared order. Every text field is a 16-bit byte
 * count followed by the bytes. writeField refuses text that the count cannot hold, and readText
 * reads the count back as unsigned.
 */
#include "common/vbhtoolset/toolset_file.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace kst {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first, so std::equal never reads past the end of b. Each char goes
    // through unsigned char because tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Text fields carry an unsigned 16-bit byte count: a help text with a
// picture in it easily passes 32767 bytes.
constexpr std::size_t kMaxText = 65535;

std::string readText(vbrt::RecordReader& reader) {
    // The count is stored as a signed 16-bit word, so it is taken back as unsigned: a stored
    // -25536 reads as 40000.
    auto length = static_cast<uint16_t>(reader.readInt16());
    return reader.readBytes(length);
}

void writeField(vbrt::RecordWriter& writer, std::string_view value, const char* field, std::string_view owner) {
    if (value.size() > kMaxText)
        throw FieldTooLong(std::string(field) + " of " + std::string(owner) + " is too long for a tool-set file (" +
                           std::to_string(value.size()) + " bytes, at most " + std::to_string(kMaxText) + ")");
    // A 40000-byte text goes out as the word -25536, which readText turns back into 40000; the
    // kMaxText check above keeps every size within that range.
    writer.writeInt16(static_cast<int16_t>(static_cast<uint16_t>(value.size())));
    writer.writeBytes(value);
}

}  // namespace

HeaderKind readHeader(vbrt::RecordReader& reader, ToolSetHeader& header) {
    if (reader.remaining() >= kOldestHeaderText.size()) {
        // The probe reads ahead and is assigned back to reader only on a match, so a file without
        // the text header is tested again for the binary form from the same place.
        vbrt::RecordReader probe = reader;
        if (equalsIgnoringCase(probe.readBytes(kOldestHeaderText.size()), kOldestHeaderText)) {
            reader = probe;
            return HeaderKind::Oldest;
        }
    }
    // A file too short for the version and the magic number, or one whose
    // words are neither, is some other file: it holds no tools.
    if (reader.remaining() < 4) return HeaderKind::NotToolSet;
    vbrt::RecordReader probe = reader;
    ToolSetHeader read;
    read.fileVersion = probe.readInt16();
    read.magic = probe.readInt16();
    // Either word alone lets the file pass: version 1 with any magic number, or the magic number
    // with any version.
    if (read.fileVersion != kOlderVersion && read.magic != kMagic) return HeaderKind::NotToolSet;
    read.flags = probe.readInt16();
    read.longDescription = readText(probe);
    read.description = readText(probe);
    reader = probe;
    header = std::move(read);
    return HeaderKind::Binary;
}

ToolRecord readTool(vbrt::RecordReader& reader) {
    ToolRecord t;
    t.description = readText(reader);
    t.fileName = readText(reader);
    t.hotkey = readText(reader);
    t.appName16 = readText(reader);
    t.toolType = reader.readInt16();
    t.accessOptions = reader.readInt16();
    t.vbEvents = reader.readInt32();
    t.commandLine = readText(reader);
    t.helpString = readText(reader);
    t.enabled = reader.readBool();
    t.helpId = reader.readInt16();
    reader.readInt16();  // reserved
    t.appName32 = readText(reader);
    readText(reader);  // reserved
    // The picture bytes follow only when the array header reports one dimension; otherwise the
    // record ends here and the picture stays empty.
    vbrt::ArrayHeader picture = reader.readArrayHeader(1);
    if (picture.dimensions == 1) t.picture = reader.readBytes(static_cast<std::size_t>(picture.count));
    return t;
}

void writeHeader(vbrt::RecordWriter& writer, const ToolSetHeader& header) {
    writer.writeInt16(header.fileVersion);
    writer.writeInt16(header.magic);
    writer.writeInt16(header.flags);
    writeField(writer, header.longDescription, "The long description", "the tool set");
    writeField(writer, header.description, "The description", "the tool set");
}

void writeTool(vbrt::RecordWriter& writer, const ToolRecord& t) {
    // Every error message names the tool by its description, as in: The help text of tool "Find"
    // is too long for a tool-set file.
    std::string owner = "tool \"" + t.description + "\"";
    writeField(writer, t.description, "The description", owner);
    writeField(writer, t.fileName, "The file name", owner);
    writeField(writer, t.hotkey, "The hot key", owner);
    writeField(writer, t.appName16, "The 16-bit application name", owner);
    writer.writeInt16(t.toolType);
    writer.writeInt16(t.accessOptions);
    writer.writeInt32(t.vbEvents);
    writeField(writer, t.commandLine, "The command line", owner);
    writeField(writer, t.helpString, "The help text", owner);
    writer.writeBool(t.enabled);
    writer.writeInt16(t.helpId);
    writer.writeInt16(0);
    writeField(writer, t.appName32, "The add-in name", owner);
    // A zero count is an empty text, which readText reads back as the reserved text field.
    writer.writeInt16(0);  // reserved: an empty text
    if (t.picture.size() > static_cast<std::size_t>(INT32_MAX))
        throw FieldTooLong("The button picture of " + owner + " is too large for a tool-set file");
    writer.writeArrayHeader(static_cast<int32_t>(t.picture.size()), 0);
    writer.writeBytes(t.picture);
}

}  // namespace kst
