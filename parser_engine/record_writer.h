// Writes the model as parse-data records: the PROJECT record, then each
// module with its declared procedures, events, Types, Enums and procedures,
// depth first. Counts are taken from the lists at write time; a list longer
// than a 16-bit count holds is written up to that count, so every count
// matches the records that follow it.
#pragma once

#include "parser_engine/model.h"
#include "vbrt/records.h"

namespace ksvb5p {

void WriteProject(const udtProject& project, vbrt::RecordWriter& out);

// The PROJECT record alone; its module count says how many modules follow
// (ProjectModulesWritten), which a caller then writes one by one.
void WriteProjectRecord(const udtProject& project, vbrt::RecordWriter& out);
std::size_t ProjectModulesWritten(const udtProject& project);

// The parts, for tests and for writers of partial files.
void WriteModule(const udtModule& module, vbrt::RecordWriter& out);
void WriteProcedure(const udtProcedure& procedure, vbrt::RecordWriter& out);
void WriteUserType(const udtUserType& type, vbrt::RecordWriter& out);
void WriteDataElement(const udtDataElement& element, vbrt::RecordWriter& out);
void WriteReference(const udtReference& reference, vbrt::RecordWriter& out);

}  // namespace ksvb5p
