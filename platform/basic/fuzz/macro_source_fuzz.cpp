// A macro file's bytes read as the runner and the editors read them: in
// their encoding, then compiled. Whatever the bytes, writing the text back
// in the encoding it was read in gives the same bytes again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "basic/engine.h"
#include "basic/macro_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static basic::Engine engine;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const basic::MacroSource source = basic::decodeMacroSource(bytes);
    if (basic::encodeMacroSource(source.text, source.encoding, source.byteOrderMark) != bytes) std::abort();
    if (engine.load(source.text, "fuzz.ksm")) return 0;
    engine.macroNames();
    engine.run("?");
    return 0;
}
