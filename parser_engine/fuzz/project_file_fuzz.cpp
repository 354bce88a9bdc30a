// What the engine reads before parsing, over any bytes: the command line,
// the constants file and the project file with its condcomp constants.
#include <cstdint>
#include <string>
#include <string_view>

#include "parser_engine/constants.h"
#include "parser_engine/model.h"
#include "parser_engine/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksvb5p;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SplitCommandLine(text);
    ConstantsTable constants;
    ReadConstants(text, constants);
    constants.AddBuiltIns();
    if (IsProjectFile(text)) {
        udtProject project;
        // A folder that holds nothing, so bare file-name lines resolve to
        // nothing on disk.
        ReadProjectFile(text, "/nonexistent/ks-fuzz", project, constants);
        for (const std::string& name : project.FileNames) constants.LookupConstant(name);
    }
    return 0;
}
