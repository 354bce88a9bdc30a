// The parse-data records byte for byte, and the reader on every truncation of
// a written file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

#include "parser_engine/engine.h"
#include "parser_engine/parsedata/parse_data.h"
#include "parser_engine/record_writer.h"
#include "parser_engine/tests/test_support.h"

namespace ksvb5p {
namespace {

// Renders bytes as lowercase two-digit hex separated by spaces, e.g. "P." gives "50 2e"; empty
// input gives an empty string.
std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Adds a module whose first procedure is "(declarations)" of type Declarations, and returns the
// module as the project stores it.
udtModule& addModule(udtProject& project, const std::string& name, const std::string& file) {
    auto m = std::make_unique<udtModule>();
    m->Name = name;
    m->FileName = file;
    auto decl = std::make_unique<udtProcedure>();
    decl->Name = "(declarations)";
    decl->ProcedureType = "Declarations";
    m->AddProcedure(std::move(decl));
    return *project.AddModule(std::move(m));
}

// The bytes of P.vbp naming one empty module, Module1.bas.
std::string onlyModuleWrittenByHand() {
    udtProject project;
    project.ProjectFile = "P.vbp";
    project.FileNames = {"Module1.bas"};
    project.FileCount = 1;
    addModule(project, "Module1", "Module1.bas");
    vbrt::RecordWriter out;
    WriteProject(project, out);
    return out.take();
}

// Runs the engine from inside the temp folder and restores the previous folder before returning;
// failures come back as text such as "status 6", so the byte comparison shows them.
std::string onlyModuleParsedByTheEngine() {
    testing::TempDir dir;
    dir.write("Module1.bas", "");
    dir.write("P.vbp", "Type=Exe\r\nModule=Module1; Module1.bas\r\nName=\"P\"\r\n");
    dir.write("ppcond.dat", "");
    EngineServices services;
    services.makeParser = [](udtProject&, ConstantsTable&) { return std::make_unique<testing::FakeParser>(); };
    // Run from the project's folder so that the input path is written as "P.vbp".
    std::string previous = std::filesystem::current_path().string();
    if (chdir(dir.path().c_str()) != 0) return "chdir failed";
    RunOutcome outcome = RunEngine("P.vbp|ppcond.dat", services);
    std::string bytes = testing::readAll("P.opd");
    if (chdir(previous.c_str()) != 0) return "chdir failed";
    return outcome.status == 0 ? bytes : "status " + std::to_string(outcome.status);
}

// Strings are a two-byte little-endian length followed by their bytes, e.g. "Module1.bas" is 0b 00
// and 11 bytes; both ways of making the project must yield these same bytes.
TEST(ParseDataRecords, ProjectWithOneEmptyModuleByteForByte) {
    std::string deftypes;
    // Twenty-six two-byte values, each 0c 00.
    for (int i = 0; i < 26; ++i) deftypes += " 0c 00";
    const std::string expected =
        // PROJECT: ProjectFile, FileNames (1 dimension, 1 element, base 1), FileCount, ModulesCount
        "05 00 " + hex("P.vbp") + " 01 00 01 00 00 00 01 00 00 00 0b 00 " + hex("Module1.bas") + " 01 00 01 00" +
        // MODULE
        deftypes + " 0b 00 " + hex("Module1.bas") + " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 06 00 " +
        hex("Module") + " 07 00 " + hex("Module1") + " 00 00 06 00 " + hex("Binary") +
        " 00 00 00 00 01 00 00 00 00 00 00 00 00 00" +
        // PROCEDURE "(declarations)"
        " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0e 00 " + hex("(declarations)") + " 0c 00 " +
        hex("Declarations") + " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";
    struct Case {
        const char* how;
        std::function<std::string()> bytes;
    } cases[] = {
        {"model built by hand", onlyModuleWrittenByHand},
        {"engine run on the project file", onlyModuleParsedByTheEngine},
    };
    for (const Case& c : cases) EXPECT_EQ(hex(c.bytes()), expected) << c.how;
}

// Read against the layout above, the record is an empty ProjectFile (00 00), an array with zero
// dimensions and nothing after it, FileCount 0, and one module.
TEST(ParseDataRecords, SingleSourceFileHasEmptyFileArray) {
    udtProject project;
    project.FileNames = {"/x/m.bas"};
    addModule(project, "m", "/x/m.bas");
    vbrt::RecordWriter out;
    WriteProjectRecord(project, out);
    EXPECT_EQ(hex(out.data()), "00 00 00 00 00 00 01 00");
}

TEST(ParseDataRecords, ChildRecordsByteForByte) {
    udtProcedure proc;
    proc.AddReference(proc.References, "x", 10);
    proc.AddReference(proc.References, "x", 10);
    proc.AddReference(proc.References, "x", 12);
    proc.MarkModified(proc.References, "x");
    vbrt::RecordWriter ref;
    WriteReference(*proc.References.at(0), ref);
    EXPECT_EQ(hex(ref.data()),
              "01 00 78 02 00 01 00 02 00 00 00 01 00 00 00 "
              "0a 00 00 00 02 00 00 00 0c 00 00 00 01 00 ff ff");

    udtDataElement e;
    e.Name = "s$";
    e.TypeChar = "$";
    e.DataType = "String";
    e.IsArray = true;
    e.LineNumber = 3;
    vbrt::RecordWriter el;
    WriteDataElement(e, el);
    // Here 24 is '$', the TypeChar, and 03 00 00 00 is LineNumber 3.
    EXPECT_EQ(hex(el.data()), "00 00 00 00 00 00 00 00 06 00 " + hex("String") +
                                  " 00 00 00 00 ff ff 00 00 00 00 00 00 00 00 00 00 00 00 00 00 03 00 00 00 02 00 " +
                                  hex("s$") + " 00 00 00 00 00 00 01 00 24 00 00");
}

// The 40000-byte name is cut to kMaxRecordString on write; reading the next int16 as the instance
// count 1 shows that the stored length prefix matches the bytes actually written.
TEST(ParseDataRecords, OverlongTextIsCutAndCountsMatchRecords) {
    udtProcedure proc;
    std::string longName(40000, 'a');
    proc.AddReference(proc.References, longName, 1);
    vbrt::RecordWriter out;
    WriteReference(*proc.References.at(0), out);
    vbrt::RecordReader in(out.data());
    EXPECT_EQ(in.readString().size(), vbrt::kMaxRecordString);
    EXPECT_EQ(in.readInt16(), 1);
}

TEST(ParseDataReader, RoundTripAndEveryTruncationIsReported) {
    udtProject project;
    project.ProjectFile = "P.vbp";
    project.FileNames = {"a.bas", "b.cls"};
    project.FileCount = 2;
    udtModule& a = addModule(project, "a", "a.bas");
    udtProcedure* decl = a.Declarations();
    auto v = std::make_unique<udtDataElement>();
    v->Name = "v";
    decl->AddDataElement(v);
    decl->AddReference(decl->References, "v", 4);
    auto label = std::make_unique<udtLabel>();
    label->Name = "Retry";
    decl->AddLabel(std::move(label));
    auto t = std::make_unique<udtUserType>();
    t->Name = "T";
    a.AddUserDefinedType(std::move(t));
    addModule(project, "b", "b.cls");

    vbrt::RecordWriter out;
    WriteProject(project, out);
    // End of the model part; a file cut exactly here is a complete file without cross-references.
    const std::size_t modelSize = out.size();
    parsedata::CrossRefRecord cross{3, "a", "(declarations)", "v", "(declarations)", "a", 1};
    parsedata::WriteCrossRef(cross, out);

    parsedata::ParseData data = parsedata::ReadParseData(out.data());
    ASSERT_EQ(data.Modules.size(), 2u);
    EXPECT_EQ(data.FileNames, (std::vector<std::string>{"a.bas", "b.cls"}));
    EXPECT_EQ(data.Modules[0].Procedures[0].DataElements[0].Name, "v");
    EXPECT_EQ(data.Modules[0].Procedures[0].Labels[0].Name, "Retry");
    EXPECT_EQ(data.Modules[0].UserDefinedTypes[0].Name, "T");
    ASSERT_EQ(data.CrossRefs.size(), 1u);
    EXPECT_EQ(data.CrossRefs[0], cross);

    // Cross-references are optional, so the model alone reads back with none.
    EXPECT_TRUE(parsedata::ReadParseData(std::string_view(out.data()).substr(0, modelSize)).CrossRefs.empty());

    // A reference whose count claims more instances than it stores.
    std::string miscounted(out.data());
    // The reference record of v: two-byte length 1, 'v', instance count 1, one dimension and one
    // element; offset 3 is the low byte of the count.
    const std::string reference("\x01\x00v\x01\x00\x01\x00\x01\x00\x00\x00", 11);
    const std::size_t at = miscounted.find(reference);
    ASSERT_NE(at, std::string::npos);
    // The record now claims two instances while only one is stored.
    miscounted[at + 3] = 2;
    EXPECT_THROW(parsedata::ReadParseData(miscounted), vbrt::RecordError);
    // Every other prefix, including the empty one, ends inside a record and must throw
    // RecordError.
    for (std::size_t n = 0; n < out.size(); ++n) {
        if (n != modelSize) {
            EXPECT_THROW(parsedata::ReadParseData(std::string_view(out.data()).substr(0, n)), vbrt::RecordError)
                << "prefix of " << n << " bytes";
        }
    }
}

}  // namespace
}  // namespace ksvb5p
