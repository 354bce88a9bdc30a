// CVBParser: parses Visual Basic source files into the current module of a
// project. One parser serves a whole run; the driver makes each file's module
// current with beginModule() and hands its file to parseFile() (or its text
// to parse()). Lines that do not
// parse are skipped and reported as "file:line: syntax error".
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vbfs/file_buffer.h"

namespace ksvb5p {

class udtProject;
class udtModule;
class udtProcedure;
class ConstantsTable;
class GrammarActions;

// The parse of a file could not go on (the engine reports it as its
// runtime failure).
class ParseFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CVBParser {
public:
    CVBParser(udtProject& project, ConstantsTable& constants);
    ~CVBParser();
    CVBParser(const CVBParser&) = delete;
    CVBParser& operator=(const CVBParser&) = delete;

    // Called every 30th source line; returns true when the user confirmed Cancel.
    void setPump(std::function<bool()> pump);
    // Where syntax errors are reported ("file:line: syntax error\n"); null, the
    // default: standard error.
    void setErrorStream(std::ostream* os);
    // Clears the 26 per-letter DefType flags (once per run, at parser creation).
    void clearDefTypeFlags();
    // Makes `module` and its "(declarations)" procedure current and restarts
    // conditional compilation and the pending list.
    void beginModule(udtModule& module, udtProcedure& declarations);
    // Parses one whole source text (Windows-1252, CR LF or LF) into the
    // current module. Returns false when canceled (the cancel flag is then -1).
    // Throws ParseFailure when the parse cannot go on.
    bool parse(std::string_view source, const std::string& displayName);
    // Reads the file at `path` and parses it as parse() does, with the path
    // as its display name. Throws std::runtime_error when it cannot be read.
    bool parseFile(const std::string& path);
    int cancelFlag() const;
    void setCancelFlag(int v);
    // Number of syntax errors reported since construction.
    int syntaxErrorCount() const { return syntaxErrors_; }

private:
    std::unique_ptr<GrammarActions> actions_;
    std::ostream* errorStream_;
    bool parseBuffer(const std::string& displayName);

    vbfs::FileBuffer sourceBuffer_;  // the text being scanned, its storage reused file after file
    int syntaxErrors_ = 0;
};

}  // namespace ksvb5p
