// The parse-data file (".opd", ".xpd") as plain records: what the engine
// wrote, field by field, in file order. This is the one reader of the
// format: ReadParseData reads a whole file, and a reader that builds
// something of its own module by module (the parser library) reads the
// PROJECT record, then each module, then the CROSSREF records with the
// functions below. Every count and length is checked against the bytes left;
// a damaged or truncated file raises vbrt::RecordError. The CROSSREF record
// is written here too, so the engine and every reader share one layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vbrt/records.h"

namespace parsedata {

struct InstanceRecord {
    int32_t LineNumber = 0;
    int16_t LineReferenceCount = 0;
    bool Modified = false;
};

struct ReferenceRecord {
    std::string Name;
    int16_t InstanceCount = 0;
    int32_t InstancesLowerBound = 1;
    std::vector<InstanceRecord> Instances;
};

struct DataElementRecord {
    std::string ArgOption, ConstantValue, Reserved, DataClass, DataType, Dimension;
    bool IsStatic = false, IsArray = false, IsConstant = false, IsOptional = false, IsParamArray = false,
         IsPreserved = false, IsUserType = false, IsDefaultedDataType = false, IsWithEvents = false;
    int32_t LineNumber = 0;
    std::string Name;
    int16_t ReDimCount = 0;
    std::string Scope, TypeName, TypeChar;
    int16_t ReservedNumber = 0;
};

struct LabelRecord {
    std::string Name;
    int32_t LineNumber = 0;
};

// A procedure, type or module record is its plain fields, which a reader
// may keep whole (the parser library holds them as they are), and the
// records under it.
struct ProcedureFields {
    std::string Alias;
    int32_t HelpId = 0;
    bool IsStatic = false, IsDefaultedDataType = false;
    std::string Library;
    int32_t LineCount = 0, LineNumber = 0;
    std::string Name, ProcedureType, PropertyType, Scope, ReturnType, TypeChar, VBDescription;
    int16_t ReservedCount = 0;
};

struct ProcedureRecord : ProcedureFields {
    std::vector<DataElementRecord> DataElements;
    std::vector<ReferenceRecord> Keywords;
    std::vector<LabelRecord> Labels;
    std::vector<ReferenceRecord> References;
    std::vector<ReferenceRecord> Strings;
};

struct TypeFields {
    std::string Scope, Name;
    int32_t LineNumber = 0;
};

struct TypeRecord : TypeFields {
    std::vector<DataElementRecord> Members;
};

struct ModuleFields {
    std::array<int16_t, 26> DefType{};
    std::string FileName;
    int32_t HelpId = 0;
    bool IsCreatable = false;
    int16_t IsMultiUse = 0;  // as stored: -1 for True
    bool IsPublic = false;
    int32_t LineCount = 0;
    std::string ModuleType, Name;
    bool OptionExplicit = false;
    std::string OptionCompare;
    int16_t OptionBase = 0;
    std::string VBDescription;
};

struct ModuleRecord : ModuleFields {
    std::vector<ProcedureRecord> DeclaredProcedures;
    std::vector<ProcedureRecord> UserEvents;
    std::vector<TypeRecord> UserDefinedTypes;
    std::vector<TypeRecord> Enumerations;
    std::vector<ProcedureRecord> Procedures;
};

// Kinds of cross-reference targets.
enum CrossRefKind : int16_t {
    kRefModule = 1,
    kRefProcedure = 2,
    kRefDataElement = 3,
    kRefType = 4,
    kRefLabel = 5,
    kRefTypeMember = 9,
    kRefEnum = 12,
    kRefEnumMember = 13,
    kRefEvent = 14,
};

struct CrossRefRecord {
    int16_t Kind = 0;
    std::string RefModule, RefProcedure, TargetName, TargetParent, TargetModule;
    int16_t RefIndex = 0;

    bool operator==(const CrossRefRecord&) const = default;
};

struct ProjectRecord {
    std::string ProjectFile;
    bool FileNamesIsEmpty = true;  // stored as the empty array
    int32_t FileNamesLowerBound = 0;
    std::vector<std::string> FileNames;  // empty for a single source file
    int16_t FileCount = 0;
    int16_t ModuleCount = 0;  // the modules that follow
};

// A whole file: the PROJECT record, the modules it counts and the
// CROSSREF records.
struct ParseData : ProjectRecord {
    std::vector<ModuleRecord> Modules;
    std::vector<CrossRefRecord> CrossRefs;  // ".xpd" only
};

// A CROSSREF record's fields as views of texts that outlive the writing, so
// that a writer with the texts at hand copies nothing.
struct CrossRefFields {
    int16_t Kind = 0;
    std::string_view RefModule, RefProcedure, TargetName, TargetParent, TargetModule;
    int16_t RefIndex = 0;
};

void WriteCrossRef(const CrossRefFields& fields, vbrt::RecordWriter& out);
void WriteCrossRef(const CrossRefRecord& record, vbrt::RecordWriter& out);

// The PROJECT record; checks that its modules can follow.
ProjectRecord ReadProjectRecord(vbrt::RecordReader& in);
// One module with everything under it. A reference whose instance count
// differs from the instances it stores is a damaged file.
ModuleRecord ReadModule(vbrt::RecordReader& in);
// One CROSSREF record (they follow the modules to the end of the file).
CrossRefRecord ReadCrossRef(vbrt::RecordReader& in);

// Reads a whole file's bytes. Raises vbrt::RecordError when the bytes are
// not a complete parse-data file.
ParseData ReadParseData(std::string_view bytes);

}  // namespace parsedata
