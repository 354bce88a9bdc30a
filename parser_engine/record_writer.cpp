/*
 * Serializes the parse model through vbrt::RecordWriter. Reference, data element and procedure
 * records are sized first and then written in one writeRecord call. Project, module, user type and
 * label fields are written one by one. Each parent writes its 16-bit child counts before its
 * children. writeChildren then emits the same clamped number from each list, so every count agrees
 * with the records after it.
 */
#include "parser_engine/record_writer.h"

#include <algorithm>
#include <limits>

namespace ksvb5p {
namespace {

// This is 32767, the most a 16-bit count field holds; every list is written up to this many items.
constexpr std::size_t kMaxCount = std::numeric_limits<int16_t>::max();

// The count is clamped rather than wrapped: a list of 40000 gives 32767, not the negative value
// plain narrowing would give.
int16_t countOf(std::size_t n) { return static_cast<int16_t>(std::min(n, kMaxCount)); }

template <class List, class Fn>
void writeChildren(const List& list, Fn write) {
    // This uses the same clamp as countOf, so a list of 40000 writes 32767 children, matching the
    // count already written. Entries are dereferenced, so each one must point to an item.
    std::size_t n = std::min(list.size(), kMaxCount);
    for (std::size_t i = 0; i < n; ++i) write(*list.at(i));
}

void writeLabel(const udtLabel& label, vbrt::RecordWriter& out) {
    out.writeString(label.Name);
    out.writeInt32(label.LineNumber);
}

// Each record below is sized first and then written in one piece, field by
// field as the format lists them; its fixed part is given as fields of each
// width so that a change of layout shows in both places.

// Inline in the loop over a procedure's list: a project has tens of
// thousands of references, for which a call each costs more than their
// fields.
[[gnu::always_inline]] inline void writeReference(const udtReference& reference, vbrt::RecordWriter& out) {
    // The count is clamped once, so the byte size and the loop agree on how many instances there
    // are.
    int16_t count = countOf(reference.Instances.size());
    constexpr std::size_t kInstanceSize = 4 + 2 + 2;
    // The record is the name string, the 16-bit count, the array header, then 8 bytes per instance
    // (a 32-bit line, a 16-bit count and a 2-byte boolean). Two instances give stringSize(Name) +
    // 2 + header + 16.
    std::size_t bytes = vbrt::RecordCursor::stringSize(reference.Name) + 2 + vbrt::RecordCursor::kArrayHeaderSize +
                        static_cast<std::size_t>(count) * kInstanceSize;
    out.writeRecord(bytes, [&](vbrt::RecordCursor& at) {
        at.writeString(reference.Name);
        at.writeInt16(count);
        at.writeArrayHeader(count, 1);
        // Raw indexing stays within the list because count never exceeds Instances.size().
        const udtRefInstance* instances = reference.Instances.begin();
        for (int16_t i = 0; i < count; ++i) {
            const udtRefInstance& inst = instances[i];
            at.writeInt32(inst.LineNumber);
            at.writeInt16(inst.LineReferenceCount);
            at.writeBool(inst.Modified);
        }
    });
}

void writeReferences(const ReferenceList& list, vbrt::RecordWriter& out) {
    writeChildren(list, [&](const udtReference& r) { writeReference(r, out); });
}

}  // namespace

void WriteReference(const udtReference& reference, vbrt::RecordWriter& out) { writeReference(reference, out); }

void WriteDataElement(const udtDataElement& e, vbrt::RecordWriter& out) {
    auto size = vbrt::RecordCursor::stringSize;
    // The size is ten strings, nine booleans at 2 bytes each, the 32-bit line, ReDimCount and the
    // trailing 16-bit zero, in the order they are written below.
    std::size_t bytes = size(e.ArgOption) + size(e.ConstantValue) + size("") + size(e.DataClass) + size(e.DataType) +
                        size(e.Dimension) + 9 * 2 + 4 + size(e.Name) + 2 + size(e.Scope) + size(e.TypeName) +
                        size(e.TypeChar) + 2;
    out.writeRecord(bytes, [&](vbrt::RecordCursor& at) {
        at.writeString(e.ArgOption);
        at.writeString(e.ConstantValue);
        // This field is always written empty, and it is sized above as size(""), so the byte count
        // stays exact.
        at.writeString("");
        at.writeString(e.DataClass);
        at.writeString(e.DataType);
        at.writeString(e.Dimension);
        at.writeBool(e.IsStatic);
        at.writeBool(e.IsArray);
        at.writeBool(e.IsConstant);
        at.writeBool(e.IsOptional);
        at.writeBool(e.IsParamArray);
        at.writeBool(e.IsPreserved);
        at.writeBool(e.IsUserType);
        at.writeBool(e.IsDefaultedDataType);
        at.writeBool(e.IsWithEvents);
        at.writeInt32(e.LineNumber);
        at.writeString(e.Name);
        at.writeInt16(static_cast<int16_t>(e.ReDimCount));
        at.writeString(e.Scope);
        at.writeString(e.TypeName);
        at.writeString(e.TypeChar);
        at.writeInt16(0);
    });
}

void WriteProcedure(const udtProcedure& p, vbrt::RecordWriter& out) {
    auto size = vbrt::RecordCursor::stringSize;
    // The size is nine strings, HelpId, two 2-byte booleans, LineCount and LineNumber, and six
    // 16-bit counts.
    std::size_t bytes = size(p.Alias) + 4 + 2 * 2 + size(p.Library) + 4 + 4 + size(p.Name) + size(p.ProcedureType) +
                        size(p.PropertyType) + size(p.Scope) + size(p.ReturnType) + size(p.TypeChar) +
                        size(p.VBDescription) + 6 * 2;
    out.writeRecord(bytes, [&](vbrt::RecordCursor& at) {
        at.writeString(p.Alias);
        at.writeInt32(p.HelpId);
        at.writeBool(p.IsStatic);
        at.writeBool(p.IsDefaultedDataType);
        at.writeString(p.Library);
        at.writeInt32(p.LineCount);
        at.writeInt32(p.LineNumber);
        at.writeString(p.Name);
        at.writeString(p.ProcedureType);
        at.writeString(p.PropertyType);
        at.writeString(p.Scope);
        at.writeString(p.ReturnType);
        at.writeString(p.TypeChar);
        at.writeString(p.VBDescription);
        at.writeInt16(countOf(p.DataElements.size()));
        at.writeInt16(countOf(p.Keywords.size()));
        at.writeInt16(countOf(p.Labels.size()));
        at.writeInt16(countOf(p.References.size()));
        // The fifth count is always 0, and no records are written for it below.
        at.writeInt16(0);
        at.writeInt16(countOf(p.Strings.size()));
    });
    // Children follow in the order of the counts, leaving out the zero one: data elements,
    // keywords, labels, references, strings.
    writeChildren(p.DataElements, [&](const udtDataElement& e) { WriteDataElement(e, out); });
    writeReferences(p.Keywords, out);
    writeChildren(p.Labels, [&](const udtLabel& l) { writeLabel(l, out); });
    writeReferences(p.References, out);
    writeReferences(p.Strings, out);
}

void WriteUserType(const udtUserType& t, vbrt::RecordWriter& out) {
    out.writeString(t.Scope);
    out.writeString(t.Name);
    out.writeInt32(t.LineNumber);
    out.writeInt16(countOf(t.Members.size()));
    writeChildren(t.Members, [&](const udtDataElement& e) { WriteDataElement(e, out); });
}

void WriteModule(const udtModule& m, vbrt::RecordWriter& out) {
    // Every DefType entry is written, with no count before them.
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
    // The counts are written in this order, but the children below follow another one: declared
    // procedures, events, user types, enumerations, then procedures.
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

// A caller that writes modules itself must write exactly this many after WriteProjectRecord.
std::size_t ProjectModulesWritten(const udtProject& project) { return std::min(project.Modules.size(), kMaxCount); }

void WriteProjectRecord(const udtProject& project, vbrt::RecordWriter& out) {
    out.writeString(project.ProjectFile);
    // File names are written only when FileCount is positive, and then up to the length of
    // FileNames, not up to FileCount.
    std::size_t files = project.FileCount > 0 ? std::min<std::size_t>(project.FileNames.size(), kMaxCount) : 0;
    if (files == 0) {
        // No files gives an empty array rather than a header with zero elements.
        out.writeEmptyArray();
    } else {
        out.writeArrayHeader(static_cast<int32_t>(files), 1);
        for (std::size_t i = 0; i < files; ++i) out.writeString(project.FileNames[i]);
    }
    out.writeInt16(countOf(files));
    // This is clamped like the modules WriteProject writes, so the count matches them.
    out.writeInt16(countOf(project.Modules.size()));
}

void WriteProject(const udtProject& project, vbrt::RecordWriter& out) {
    WriteProjectRecord(project, out);
    writeChildren(project.Modules, [&](const udtModule& m) { WriteModule(m, out); });
}

}  // namespace ksvb5p
