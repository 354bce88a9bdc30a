// What the driver needs of the grammar: one parser for the whole run that
// parses each source file into the module the driver has set up.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "parser_engine/constants.h"
#include "vbfs/winpath.h"
#include "parser_engine/model.h"

namespace ksvb5p {

class ModuleParser {
public:
    virtual ~ModuleParser() = default;
    // Called every few source lines; returns true when the user confirmed
    // Cancel.
    virtual void setPump(std::function<bool()> pump) = 0;
    // Makes `module` and its "(declarations)" procedure current.
    virtual void beginModule(udtModule& module, udtProcedure& declarations) = 0;
    // Parses one whole source text into the current module; false when
    // canceled. Throws (std::exception) when the parse cannot go on.
    virtual bool parse(std::string_view source, const std::string& displayName) = 0;
    // Parses the file at `path` (also its display name) as parse() does.
    // Throws when it cannot be read.
    virtual bool parseFile(const std::string& path) {
        std::optional<std::string> source = vbfs::readFile(path);
        if (!source) throw std::runtime_error("cannot read " + path);
        return parse(*source, path);
    }
    virtual int syntaxErrorCount() const = 0;
};

using ParserFactory = std::function<std::unique_ptr<ModuleParser>(udtProject&, ConstantsTable&)>;

}  // namespace ksvb5p
