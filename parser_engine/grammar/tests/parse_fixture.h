// Parses source text into a fresh module of a fresh project, the way the
// engine's driver does, for the grammar tests.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "parser_engine/constants.h"
#include "parser_engine/model.h"
#include "parser_engine/grammar/vbparser.h"

namespace ksvb5p::test {

struct ParsedModule {
    udtProject project;
    ConstantsTable constants;
    std::ostringstream errors;
    std::unique_ptr<CVBParser> parser;
    udtModule* module = nullptr;

    // Parses `source` (lines joined with "\n" are turned into CR LF).
    void parse(std::string_view source, const std::string& name = "test.bas") {
        std::string text;
        for (char c : source) {
            if (c == '\n') text += '\r';
            text += c;
        }
        if (!parser) {
            constants.AddBuiltIns();
            parser = std::make_unique<CVBParser>(project, constants);
            parser->setErrorStream(&errors);
        }
        auto m = NewSourceModule("test");
        parser->beginModule(*m, *m->Declarations());
        parser->parse(text, name);
        module = project.AddModule(std::move(m));
    }

    udtProcedure* procedure(std::string_view name) const { return module->Procedures.Find(name); }
    udtDataElement* element(std::string_view procedureName, std::string_view name) const {
        udtProcedure* p = procedure(procedureName);
        return p ? p->FindDataElement(name) : nullptr;
    }
};

}  // namespace ksvb5p::test
