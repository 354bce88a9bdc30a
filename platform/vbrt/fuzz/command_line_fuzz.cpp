// The command-line splitter over any text (a tool's command line comes from
// a ".kst" file, Shell's from a macro). Beyond not failing: the words, each
// written back quoted by the Windows rules, split into the same words, and
// the program's name never holds a quote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vbrt/command_line.h"

namespace {

// A word quoted so that the argument rules read it back as it is.
std::string quoted(const std::string& word) {
    std::string out = "\"";
    std::size_t slashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        if (c == '"') {
            out.append(slashes * 2 + 1, '\\');
            out += '"';
        } else {
            out.append(slashes, '\\');
            out += c;
        }
        slashes = 0;
    }
    out.append(slashes * 2, '\\');
    return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> words = vbrt::splitArguments(text);
    std::string again;
    for (const std::string& w : words) again += quoted(w) + " ";
    if (vbrt::splitArguments(again) != words) std::abort();

    const std::vector<std::string> line = vbrt::splitCommandLine(text);
    if (!line.empty() && line[0].find('"') != std::string::npos) std::abort();
    return 0;
}
