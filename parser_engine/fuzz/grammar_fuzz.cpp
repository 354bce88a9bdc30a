// Source text through the engine's grammar, as one module of a project,
// then the records and the cross-reference pass over what it built. Lines
// that do not parse are reported and skipped; nothing may fail otherwise.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string_view>

#include "parser_engine/constants.h"
#include "parser_engine/crossref.h"
#include "parser_engine/model.h"
#include "parser_engine/progress.h"
#include "parser_engine/record_writer.h"
#include "parser_engine/grammar/vbparser.h"
#include "vbrt/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksvb5p;
    udtProject project;
    ConstantsTable constants;
    constants.AddBuiltIns();
    std::ostringstream errors;
    CVBParser parser(project, constants);
    parser.setErrorStream(&errors);
    auto module = NewSourceModule("Fuzz");
    parser.beginModule(*module, *module->Declarations());
    try {
        parser.parse(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz.bas");
    } catch (const ParseFailure&) {
        // The engine reports these as a status; the model stays whole.
    }
    project.AddModule(std::move(module));
    project.FileCount = 1;
    vbrt::RecordWriter out;
    WriteProject(project, out);
    ProgressView progress;
    CrossReference(project, out, progress, [] { return true; });
    return 0;
}
