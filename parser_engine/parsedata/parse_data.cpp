/*
 * Reads the parse-data format through vbrt::RecordReader and writes its CROSSREF record through
 * vbrt::RecordWriter. ReadParseData reads the PROJECT record, then ReadModule as many times as it
 * counts, then ReadCrossRef until the bytes run out. Each list is preceded by an int16 count that
 * readCount checks before anything is reserved. Fields are read strictly in file order, so the
 * writer and every reader must change together.
 */
#include "parser_engine/parsedata/parse_data.h"

namespace parsedata {
namespace {

// Smallest byte size of each record, for checking counts before reading.
constexpr std::size_t kMinInstance = 8;
constexpr std::size_t kMinReference = 6;
constexpr std::size_t kMinDataElement = 46;
constexpr std::size_t kMinLabel = 6;
constexpr std::size_t kMinProcedure = 46;
constexpr std::size_t kMinType = 10;
constexpr std::size_t kMinModule = 90;

// Keeps the position before the count so the error points at the count itself. For example, 3
// procedures need at least 3 * 46 = 138 bytes left, or requireItems fails; a minimum above a
// record's real smallest size would refuse whole files.
int16_t readCount(vbrt::RecordReader& in, std::size_t minItemSize) {
    std::size_t at = in.position();
    int16_t n = in.readInt16();
    if (n < 0) throw vbrt::RecordError("damaged file: negative count " + std::to_string(n), at);
    in.requireItems(n, minItemSize);
    return n;
}

// Reserves exactly the count already checked, then reads the items one by one in file order.
template <class T, class Fn>
void readItems(vbrt::RecordReader& in, int16_t count, std::vector<T>& out, Fn read) {
    out.reserve(static_cast<std::size_t>(count));
    for (int16_t i = 0; i < count; ++i) out.push_back(read(in));
}

ReferenceRecord readReference(vbrt::RecordReader& in) {
    ReferenceRecord r;
    r.Name = in.readString();
    // This is the position of the count, so a mismatch is reported where this reference's count
    // begins.
    std::size_t at = in.position();
    r.InstanceCount = in.readInt16();
    vbrt::ArrayHeader h = in.readArrayHeader(kMinInstance);
    // The instance count is stored twice, as a field and in the array header, and the two must
    // agree.
    if (h.count != r.InstanceCount)
        throw vbrt::RecordError("damaged file: reference " + r.Name + " claims " + std::to_string(r.InstanceCount) +
                                    " instances but stores " + std::to_string(h.count),
                                at);
    r.InstancesLowerBound = h.lowerBound;
    r.Instances.reserve(static_cast<std::size_t>(h.count));
    for (int32_t i = 0; i < h.count; ++i) {
        InstanceRecord inst;
        inst.LineNumber = in.readInt32();
        inst.LineReferenceCount = in.readInt16();
        inst.Modified = in.readBool();
        r.Instances.push_back(inst);
    }
    return r;
}

DataElementRecord readDataElement(vbrt::RecordReader& in) {
    DataElementRecord e;
    e.ArgOption = in.readString();
    e.ConstantValue = in.readString();
    e.Reserved = in.readString();
    e.DataClass = in.readString();
    e.DataType = in.readString();
    e.Dimension = in.readString();
    e.IsStatic = in.readBool();
    e.IsArray = in.readBool();
    e.IsConstant = in.readBool();
    e.IsOptional = in.readBool();
    e.IsParamArray = in.readBool();
    e.IsPreserved = in.readBool();
    e.IsUserType = in.readBool();
    e.IsDefaultedDataType = in.readBool();
    e.IsWithEvents = in.readBool();
    e.LineNumber = in.readInt32();
    e.Name = in.readString();
    e.ReDimCount = in.readInt16();
    e.Scope = in.readString();
    e.TypeName = in.readString();
    e.TypeChar = in.readString();
    e.ReservedNumber = in.readInt16();
    return e;
}

LabelRecord readLabel(vbrt::RecordReader& in) {
    LabelRecord l;
    l.Name = in.readString();
    l.LineNumber = in.readInt32();
    return l;
}

ProcedureRecord readProcedure(vbrt::RecordReader& in) {
    ProcedureRecord p;
    p.Alias = in.readString();
    p.HelpId = in.readInt32();
    p.IsStatic = in.readBool();
    p.IsDefaultedDataType = in.readBool();
    p.Library = in.readString();
    p.LineCount = in.readInt32();
    p.LineNumber = in.readInt32();
    p.Name = in.readString();
    p.ProcedureType = in.readString();
    p.PropertyType = in.readString();
    p.Scope = in.readString();
    p.ReturnType = in.readString();
    p.TypeChar = in.readString();
    p.VBDescription = in.readString();
    // All counts come before any list, with ReservedCount stored among them as a plain value.
    // Keywords, references and strings share the reference layout and its minimum.
    int16_t elements = readCount(in, kMinDataElement);
    int16_t keywords = readCount(in, kMinReference);
    int16_t labels = readCount(in, kMinLabel);
    int16_t references = readCount(in, kMinReference);
    p.ReservedCount = in.readInt16();
    int16_t strings = readCount(in, kMinReference);
    readItems(in, elements, p.DataElements, readDataElement);
    readItems(in, keywords, p.Keywords, readReference);
    readItems(in, labels, p.Labels, readLabel);
    readItems(in, references, p.References, readReference);
    readItems(in, strings, p.Strings, readReference);
    return p;
}

TypeRecord readType(vbrt::RecordReader& in) {
    TypeRecord t;
    t.Scope = in.readString();
    t.Name = in.readString();
    t.LineNumber = in.readInt32();
    int16_t members = readCount(in, kMinDataElement);
    readItems(in, members, t.Members, readDataElement);
    return t;
}

}  // namespace

// The counts are stored procedures first, but the procedure records come last, after the enums;
// reading the lists in count order would misread the file.
ModuleRecord ReadModule(vbrt::RecordReader& in) {
    ModuleRecord m;
    for (int16_t& v : m.DefType) v = in.readInt16();
    m.FileName = in.readString();
    m.HelpId = in.readInt32();
    m.IsCreatable = in.readBool();
    m.IsMultiUse = in.readInt16();
    m.IsPublic = in.readBool();
    m.LineCount = in.readInt32();
    m.ModuleType = in.readString();
    m.Name = in.readString();
    m.OptionExplicit = in.readBool();
    m.OptionCompare = in.readString();
    m.OptionBase = in.readInt16();
    m.VBDescription = in.readString();
    int16_t procedures = readCount(in, kMinProcedure);
    int16_t declared = readCount(in, kMinProcedure);
    int16_t events = readCount(in, kMinProcedure);
    int16_t types = readCount(in, kMinType);
    int16_t enums = readCount(in, kMinType);
    readItems(in, declared, m.DeclaredProcedures, readProcedure);
    readItems(in, events, m.UserEvents, readProcedure);
    readItems(in, types, m.UserDefinedTypes, readType);
    readItems(in, enums, m.Enumerations, readType);
    readItems(in, procedures, m.Procedures, readProcedure);
    return m;
}

// The byte size is computed ahead for writeRecord: two bytes each for Kind and RefIndex plus each
// string's stored size. For example, strings of 3, 4, 5, 6 and 7 bytes give 2 + 25 + 2 = 29. A
// field added to the lambda must be added here too.
void WriteCrossRef(const CrossRefFields& r, vbrt::RecordWriter& out) {
    auto size = vbrt::RecordCursor::stringSize;
    std::size_t bytes = 2 + size(r.RefModule) + size(r.RefProcedure) + size(r.TargetName) + size(r.TargetParent) +
                        size(r.TargetModule) + 2;
    out.writeRecord(bytes, [&](vbrt::RecordCursor& at) {
        at.writeInt16(r.Kind);
        at.writeString(r.RefModule);
        at.writeString(r.RefProcedure);
        at.writeString(r.TargetName);
        at.writeString(r.TargetParent);
        at.writeString(r.TargetModule);
        at.writeInt16(r.RefIndex);
    });
}

// Makes views of the record's own strings, which outlive the call, so both overloads share one
// layout.
void WriteCrossRef(const CrossRefRecord& r, vbrt::RecordWriter& out) {
    WriteCrossRef(
        CrossRefFields{r.Kind, r.RefModule, r.RefProcedure, r.TargetName, r.TargetParent, r.TargetModule, r.RefIndex},
        out);
}

CrossRefRecord ReadCrossRef(vbrt::RecordReader& in) {
    CrossRefRecord r;
    r.Kind = in.readInt16();
    r.RefModule = in.readString();
    r.RefProcedure = in.readString();
    r.TargetName = in.readString();
    r.TargetParent = in.readString();
    r.TargetModule = in.readString();
    r.RefIndex = in.readInt16();
    return r;
}

ProjectRecord ReadProjectRecord(vbrt::RecordReader& in) {
    ProjectRecord p;
    p.ProjectFile = in.readString();
    // Each file name takes at least two bytes, and the header's count is checked against what is
    // left.
    vbrt::ArrayHeader files = in.readArrayHeader(2);
    // A header with no dimensions is the stored empty array, recorded apart from the count.
    p.FileNamesIsEmpty = files.dimensions == 0;
    p.FileNamesLowerBound = files.lowerBound;
    p.FileNames.reserve(static_cast<std::size_t>(files.count));
    for (int32_t i = 0; i < files.count; ++i) p.FileNames.push_back(in.readString());
    p.FileCount = in.readInt16();
    // Checked against the module minimum now, so the modules the count promises can follow.
    p.ModuleCount = readCount(in, kMinModule);
    return p;
}

ParseData ReadParseData(std::string_view bytes) {
    vbrt::RecordReader in(bytes);
    ParseData data;
    // Assigns through the ProjectRecord base, which fills only the project fields and leaves
    // Modules and CrossRefs for what follows.
    ProjectRecord& project = data;
    project = ReadProjectRecord(in);
    // Whatever follows the counted modules is read as CROSSREF records to the end; an ".opd" file
    // has none.
    readItems(in, data.ModuleCount, data.Modules, ReadModule);
    while (!in.atEnd()) data.CrossRefs.push_back(ReadCrossRef(in));
    return data;
}

}  // namespace parsedata
