// The tool-set file (".kst"): a binary header, then one tool record after
// another to the end of the file. Oldest files start with a fixed text
// instead of the binary header. This is the one reader and writer of the
// format; CVBHTools and the tool set manager both go through it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vbrt/records.h"

namespace kst {

inline constexpr int16_t kCurrentVersion = 2;
inline constexpr int16_t kOlderVersion = 1;
inline constexpr int16_t kMagic = 140;
inline constexpr std::string_view kOldestHeaderText = "VB Halvornex ToolSet v1.01";
// Why a file that is neither form of tool set does not load.
inline constexpr std::string_view kNotToolSetText = "Not a VB Halvornex Tool Set";

struct ToolSetHeader {
    int16_t fileVersion = 0;
    int16_t magic = 0;
    int16_t flags = 0;
    std::string longDescription;
    std::string description;
};

// One tool as stored; the picture is the whole picture field's content (a
// bitmap file image followed by one zero byte), kept as bytes.
struct ToolRecord {
    std::string description;
    std::string fileName;
    std::string hotkey;
    std::string appName16;
    int16_t toolType = 0;
    int16_t accessOptions = 0;
    int32_t vbEvents = 0;
    std::string commandLine;
    std::string helpString;
    bool enabled = false;
    int16_t helpId = 0;
    std::string appName32;
    std::string picture;
};

enum class HeaderKind {
    Oldest,      // the text header; the reader stands after it
    Binary,      // a binary header of version 1 or with the magic number
    NotToolSet,  // anything else; the reader is left where it was
};

// Raised by the writer when a field cannot be stored in the format.
class FieldTooLong : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Tells the kind of file and, for a binary header, reads it into `header`
// (which is otherwise left alone). A binary header cut short raises
// vbrt::RecordError.
HeaderKind readHeader(vbrt::RecordReader& reader, ToolSetHeader& header);
// Reads one tool record; a record cut short raises vbrt::RecordError.
ToolRecord readTool(vbrt::RecordReader& reader);

void writeHeader(vbrt::RecordWriter& writer, const ToolSetHeader& header);
void writeTool(vbrt::RecordWriter& writer, const ToolRecord& tool);

}  // namespace kst
