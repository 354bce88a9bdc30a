// Parse access: DoParse parses a project unconditionally; GetLatestParser
// Smart-Saves the project and then serves the one cached parse (key
// "Parser" of the helper's global collection) while it is current, loads
// an existing current parse-data file when that is enough and parses only
// when it must; ParserError / ParserErrorDescription tell how the last
// request ended (0 success, 1 cancelled, 2 error). ConvertParserLineNumber
// turns an element of a parse into its line in the code window by parsing
// the component's current code again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "automation/collection.h"
#include "addin/macro/help/code_text.h"
#include "addin/macro/help/help_host.h"
#include "Parser/Browser/ksvbparse.h"

// The outcome of the last parse, as the helper's ParserError reports it.
enum pars_ReturnValue : int32_t { pars_rv_Success = 0, pars_rv_Cancelled = 1, pars_rv_Error = 2 };

namespace macrohelp {

class ParseAccess {
public:
    using ParserPtr = std::shared_ptr<ksVBParse::ksParser>;
    using ParserFactory = std::function<ParserPtr()>;
    // Creates each parser (a plain ksParser when empty).
    explicit ParseAccess(ParserFactory factory = {});

    ParserPtr DoParse(const std::string& projectFileName, bool loadLineNumbers = true, bool xReference = true);
    // `saveProject` is Smart Save; `global` gives the global collection.
    ParserPtr GetLatestParser(HelpHost& host, const std::function<automation::CollectionPtr()>& global,
                              const std::function<bool(const ide::ProjectPtr&)>& saveProject,
                              const std::string& fileName = "", bool loadLineNumbers = true, bool xReference = true);
    // A code-window line; 0 when the element is not found again; -1 for an
    // object of a kind it does not convert.
    int32_t ConvertParserLineNumber(HelpHost& host, const automation::ObjectPtr& parserObject);

    int16_t ParserError() const { return static_cast<int16_t>(error_); }
    const std::string& ParserErrorDescription() const { return errorDescription_; }
    // Hears the outcome of every DoParse and GetLatestParser (the helper
    // keeps it in its own ParserError fields).
    using OutcomeSink = std::function<void(int32_t error, const std::string& description)>;
    void setOutcomeSink(OutcomeSink sink) { sink_ = std::move(sink); }

    // The parse-data file beside a project file.
    static std::string parseDataFile(const std::string& projectFile, bool xReference);

private:
    ParserPtr newParser();
    // `parser`, or a new one when null, with the flags set.
    ParserPtr prepared(ParserPtr parser, bool loadLineNumbers, bool xReference);
    ParserPtr GetCachedParser(HelpHost& host, automation::Collection& cache, const std::string& file,
                              bool loadLineNumbers, bool xReference);
    ParserPtr parseInto(automation::Collection& cache, const std::string& file, bool loadLineNumbers, bool xReference);
    ParserPtr loadInto(automation::Collection& cache, ParserPtr parser, const std::string& dataFile,
                       bool loadLineNumbers, bool xReference);
    void store(automation::Collection& cache, const ParserPtr& parser, const std::string& dataFile);

    ParserPtr reported(ParserPtr parser);

    ParserFactory factory_;
    OutcomeSink sink_;
    pars_ReturnValue error_ = pars_rv_Success;
    std::string errorDescription_;
    // The time of the parse-data file that the cached parser was loaded
    // from, so a parse made elsewhere since is noticed.
    std::weak_ptr<ksVBParse::ksParser> cachedParser_;
    std::filesystem::file_time_type cachedDataTime_{};
};

}  // namespace macrohelp
