#include "record_writer.h"

#include <algorithm>
#include <limits>

namespace ksvb5p {
namespace {

constexpr std::size_t kMaxCount = std::numeric_limits<int16_t>::max();

int16_t countOf(std::size_t n) { return static_cast<int16_t>(std::min(n, kMaxCount)); }

template <class List, class Fn>
void writeChildren(const List& list, Fn write) {
    std::size_t n = std::min(list.size(), kMaxCount);
    for (std::size_t i = 0; i < n; ++i) write(*list.at(i));
}

void writeLabel(const udtLabel& label, vbrt::RecordWriter& out) {
    out.writeString(label.Name);
    out.writeInt32(label.LineNumber);
}

}  // namespace

void WriteReference(const udtReference& reference, vbrt::RecordWriter& out) {
    int16_t count = countOf(reference.Instances.size());
    out.writeString(reference.Name);
    out.writeInt16(count);
    out.writeArrayHeader(count, 1);
    for (int16_t i = 0; i < count; ++i) {
        const udtRefInstance& inst = reference.Instances[static_cast<std::size_t>(i)];
        out.writeInt32(inst.LineNumber);
        out.writeInt16(inst.LineReferenceCount);
        out.writeBool(inst.Modified);
    }
}

void WriteDataElement(const udtDataElement& e, vbrt::RecordWriter& out) {
    out.writeString(e.ArgOption);
    out.writeString(e.ConstantValue);
    out.writeString("");
    out.writeString(e.DataClass);
    out.writeString(e.DataType);
    out.writeString(e.Dimension);
    out.writeBool(e.IsStatic);
    out.writeBool(e.IsArray);
    out.writeBool(e.IsConstant);
    out.writeBool(e.IsOptional);
    out.writeBool(e.IsParamArray);
    out.writeBool(e.IsPreserved);
    out.writeBool(e.IsUserType);
    out.writeBool(e.IsDefaultedDataType);
    out.writeBool(e.IsWithEvents);
    out.writeInt32(e.LineNumber);
    out.writeString(e.Name);
    out.writeInt16(static_cast<int16_t>(e.ReDimCount));
    out.writeString(e.Scope);
    out.writeString(e.TypeName);
    out.writeString(e.TypeChar);
    out.writeInt16(0);
}

void WriteProcedure(const udtProcedure& p, vbrt::RecordWriter& out) {
    out.writeString(p.Alias);
    out.writeInt32(p.HelpId);
    out.writeBool(p.IsStatic);
    out.writeBool(p.IsDefaultedDataType);
    out.writeString(p.Library);
    out.writeInt32(p.LineCount);
    out.writeInt32(p.LineNumber);
    out.writeString(p.Name);
    out.writeString(p.ProcedureType);
    out.writeString(p.PropertyType);
    out.writeString(p.Scope);
    out.writeString(p.ReturnType);
    out.writeString(p.TypeChar);
    out.writeString(p.VBDescription);
    out.writeInt16(countOf(p.DataElements.size()));
    out.writeInt16(countOf(p.Keywords.size()));
    out.writeInt16(countOf(p.Labels.size()));
    out.writeInt16(countOf(p.References.size()));
    out.writeInt16(0);
    out.writeInt16(countOf(p.Strings.size()));
    writeChildren(p.DataElements, [&](const udtDataElement& e) { WriteDataElement(e, out); });
    writeChildren(p.Keywords, [&](const udtReference& r) { WriteReference(r, out); });
    writeChildren(p.Labels, [&](const udtLabel& l) { writeLabel(l, out); });
    writeChildren(p.References, [&](const udtReference& r) { WriteReference(r, out); });
    writeChildren(p.Strings, [&](const udtReference& r) { WriteReference(r, out); });
}

void WriteUserType(const udtUserType& t, vbrt::RecordWriter& out) {
    out.writeString(t.Scope);
    out.writeString(t.Name);
    out.writeInt32(t.LineNumber);
    out.writeInt16(countOf(t.Members.size()));
    writeChildren(t.Members, [&](const udtDataElement& e) { WriteDataElement(e, out); });
}

void WriteModule(const udtModule& m, vbrt::RecordWriter& out) {
    for (int16_t v : m.DefType) out.writeInt16(v);
    out.writeString(m.FileName);
    out.writeInt32(m.HelpId);
    out.writeBool(m.IsCreatable);
    out.writeInt16(static_cast<int16_t>(m.IsMultiUse));
    out.writeBool(m.IsPublic);
    out.writeInt32(m.LineCount);
    out.writeString(m.ModuleType);
    out.writeString(m.Name);
    out.writeBool(m.OptionExplicit);
    out.writeString(m.OptionCompare);
    out.writeInt16(static_cast<int16_t>(m.OptionBase));
    out.writeString(m.VBDescription);
    out.writeInt16(countOf(m.Procedures.size()));
    out.writeInt16(countOf(m.DeclaredProcedures.size()));
    out.writeInt16(countOf(m.UserEvents.size()));
    out.writeInt16(countOf(m.UserDefinedTypes.size()));
    out.writeInt16(countOf(m.Enumerations.size()));
    writeChildren(m.DeclaredProcedures, [&](const udtProcedure& p) { WriteProcedure(p, out); });
    writeChildren(m.UserEvents, [&](const udtProcedure& p) { WriteProcedure(p, out); });
    writeChildren(m.UserDefinedTypes, [&](const udtUserType& t) { WriteUserType(t, out); });
    writeChildren(m.Enumerations, [&](const udtUserType& t) { WriteUserType(t, out); });
    writeChildren(m.Procedures, [&](const udtProcedure& p) { WriteProcedure(p, out); });
}

std::size_t ProjectModulesWritten(const udtProject& project) { return std::min(project.Modules.size(), kMaxCount); }

void WriteProjectRecord(const udtProject& project, vbrt::RecordWriter& out) {
    out.writeString(project.ProjectFile);
    std::size_t files = project.FileCount > 0 ? std::min<std::size_t>(project.FileNames.size(), kMaxCount) : 0;
    if (files == 0) {
        out.writeEmptyArray();
    } else {
        out.writeArrayHeader(static_cast<int32_t>(files), 1);
        for (std::size_t i = 0; i < files; ++i) out.writeString(project.FileNames[i]);
    }
    out.writeInt16(countOf(files));
    out.writeInt16(countOf(project.Modules.size()));
}

void WriteProject(const udtProject& project, vbrt::RecordWriter& out) {
    WriteProjectRecord(project, out);
    writeChildren(project.Modules, [&](const udtModule& m) { WriteModule(m, out); });
}

}  // namespace ksvb5p
