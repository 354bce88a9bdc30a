/*
 * Parses each source file into a module of its own and then writes the parse data. RunParse makes
 * one parser on the first file it needs, reuses it for every entry, and ties its pump to the
 * progress view so a cancel stops the parse. WriteOutput writes the project record, the modules
 * and, when the constants ask, the cross references. A missing file, a parser exception or a
 * failed write leaves a status and no committed output; a cancel leaves no output and only sets
 * the outcome's flag.
 */
#include "parser_engine/driver.h"

#include "parser_engine/crossref.h"
#include "vbfs/winpath.h"
#include "parser_engine/parsedata/output_name.h"
#include "parser_engine/output_sink.h"
#include "parser_engine/record_writer.h"

namespace ksvb5p {

// The comparison is exact, so any other spelling of the value leaves the pass off.
bool WantsCrossReferences(const ConstantsTable& constants) { return constants.LookupConstant("Item") == "Item"; }

ParseDriver::ParseDriver(udtProject& project, ConstantsTable& constants, StatusFile& status, ProgressView& progress,
                         const ParserFactory& makeParser)
    : project_(project), constants_(constants), status_(status), progress_(progress), makeParser_(makeParser) {}

// Returns false when parseFile stops early, which RunParse takes as a cancel.
bool ParseDriver::ParseEntry(const std::string& entry, const std::string& fullPath, ModuleParser& parser) {
    auto module = NewSourceModule(vbfs::baseNameOf(vbfs::fileNameOf(entry)));
    module->FileName = entry;
    module->ModuleType = "Module";
    // beginModule must come before parseFile, since it points the parser at the module and the
    // declarations that the parse fills.
    parser.beginModule(*module, *module->Declarations());

    bool completed = parser.parseFile(fullPath);
    // The module joins the project even when the parse stopped early.
    project_.AddModule(std::move(module));
    return completed;
}

void ParseDriver::RunParse(const DriverInput& input, RunOutcome& outcome) {
    std::string projectFolder = vbfs::directoryOf(input.inputPath);
    // The output path depends on whether cross references are wanted, so it is fixed before
    // anything is parsed.
    std::string outputPath =
        parsedata::ParseDataPath(input.inputPath, input.writtenInput, WantsCrossReferences(constants_));

    ProgressCounter bar(progress_);
    std::vector<std::string> entries;
    if (input.isProject) {
        entries = project_.FileNames;
        // The +1 keeps the step finite when FileCount is 0 and leaves room for the advance after
        // the loop.
        bar.Reset(1000, 1000 / (project_.FileCount + 1));
    } else {
        // A single file becomes a one-entry list; the step of 500 lets its own advance and the
        // final one reach 1000.
        project_.FileNames.assign(1, input.writtenInput);
        project_.FileCount = 0;
        entries = project_.FileNames;
        bar.Reset(1000, 500);
    }

    std::unique_ptr<ModuleParser> parser;
    bool canceled = false;
    try {
        for (const std::string& entry : entries) {
            std::string fullPath = input.isProject ? vbfs::resolveOrJoin(entry, projectFolder) : input.inputPath;
            // One missing file ends the whole run with nothing written, even after earlier files
            // were parsed.
            if (!vbfs::fileExists(fullPath)) {  // a folder of that name is no file either
                status_.WriteStatus(kStatusFileNotFound, fullPath);
                return;
            }
            progress_.SetPhase("Processing File...");
            progress_.SetItem(entry);
            if (!parser) {
                parser = makeParser_(project_, constants_);
                parser->setPump([this] { return progress_.Pump(); });
            }
            bar.Advance();
            if (!ParseEntry(entry, fullPath, *parser)) {
                canceled = true;
                break;
            }
        }
    } catch (const std::exception&) {
        // The syntax-error count is still reported before the exception becomes a status.
        if (parser) outcome.syntaxErrors = parser->syntaxErrorCount();
        status_.WriteStatus(kStatusParserException);
        return;
    }
    if (parser) outcome.syntaxErrors = parser->syntaxErrorCount();
    bar.Advance();
    // On a cancel nothing is written and no output path is set.
    if (canceled) {
        outcome.canceled = true;
        return;
    }
    bar.Fill();
    WriteOutput(outputPath, outcome);
}

bool ParseDriver::WriteOutput(const std::string& outputPath, RunOutcome& outcome) {
    progress_.SetPhase("Writing File...");
    progress_.SetItem(std::string(24, ' '));
    OutputSink sink(outputPath);
    if (!sink.open()) {
        status_.WriteStatus(kStatusFileOpenError, outputPath);
        return false;
    }
    vbrt::RecordWriter& out = sink.records();
    WriteProjectRecord(project_, out);
    // Only the first ProjectModulesWritten modules are written; at() throws if that count exceeds
    // the list.
    for (std::size_t i = 0; i < ProjectModulesWritten(project_); ++i) {
        WriteModule(*project_.Modules.at(i), out);
        sink.flushIfFull();
    }
    // The cross-reference pass is skipped once writing has failed; its flush callback reports
    // later failures through the sink.
    if (!sink.failed() && WantsCrossReferences(constants_)) {
        PassResult pass = CrossReference(project_, out, progress_, [&] { return sink.flushIfFull(); });
        // A cancel throws away everything written so far; WriteFailed falls through to the check
        // below.
        if (pass == PassResult::Canceled) {
            sink.discard();
            outcome.canceled = true;
            return false;
        }
    }
    if (sink.failed() || !sink.commit()) {
        status_.WriteStatus(kStatusFileWriteError);
        return false;
    }
    // The output path is set only here, after a successful commit; ExitStatusOf reads it.
    outcome.outputPath = outputPath;
    return true;
}

}  // namespace ksvb5p
