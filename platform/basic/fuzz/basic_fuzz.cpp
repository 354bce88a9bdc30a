// Macro source text over any bytes through the lexer, the parser and the
// resolver. Nothing is run (a program may loop): the run asks for a
// procedure no module can name, which binds every name and then stops.
// One engine serves every input, as the editor's does from load to load
// (and its stacks are too large to make afresh for each).
#include <cstdint>
#include <string_view>

#include "basic/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static basic::Engine engine;
    if (engine.load(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.ksm")) return 0;
    engine.macroNames();
    engine.run("?");
    return 0;
}
