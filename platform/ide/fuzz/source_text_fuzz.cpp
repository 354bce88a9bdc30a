// Component file text over any bytes: split into header, code and attribute
// lines (an unedited file must be written back byte for byte, an edited one
// with CR LF after every line), what is found damaged (on a line it has), the code
// map of its lines, and the form description block parsed and written
// (what is written must read back to the same text).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ide/code_map.h"
#include "ide/form_text.h"
#include "ide/source_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ide::SourceText text = ide::SourceText::parse(bytes);
    if (text.bytes() != bytes) std::abort();
    // Edited, it is written CR LF throughout, header included.
    ide::SourceText edited = text;
    edited.markEdited();
    const std::string out = edited.bytes();
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r')) std::abort();
    // Damage is found on a line the text has.
    const std::size_t lines = ide::rawLines(bytes).size();
    for (const auto& d : ide::readDamage(bytes))
        if (d.line < 1 || static_cast<std::size_t>(d.line) > lines || d.reason.empty()) std::abort();
    const ide::CodeMap map = ide::CodeMap::build(text.lines());
    for (const auto& p : map.procs) map.procOfLine(p.bodyLine);

    for (std::string_view block : {std::string_view(text.formBlock()), bytes}) {
        const auto form = ide::parseFormBlock(block);
        if (!form) continue;
        const std::string written = ide::writeFormBlock(*form);
        const auto again = ide::parseFormBlock(written);
        if (!again || ide::writeFormBlock(*again) != written) std::abort();
    }
    return 0;
}
