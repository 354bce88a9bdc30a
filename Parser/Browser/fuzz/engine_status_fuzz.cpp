// The engine's status file as the library reads it after a run. The first
// byte chooses what the folder holds: the rest of the input as the file's
// bytes under a name in some letter case, or a status the engine writes
// itself with the rest as its detail. The library must report an error with
// a text whenever a file is there: the file's own text, or a message naming
// it; and a status the engine wrote comes back as it was written.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "Parser/Browser/engine_runner.h"
#include "parser_engine/status.h"
#include "tools/fuzz/fuzz_folder.h"

namespace {

// One private folder for the whole run, removed when the run ends (by each
// job of a fork-mode run for its own).
const std::string& folder() {
    static const fuzzing::FuzzFolder made("ks-status-fuzz");
    return made.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string& dir = folder();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    std::string expected;
    if (mode & 0x80) {
        // the engine's own writer, with a message of its table or none
        const int id = mode & 0x0F;
        ksvb5p::StatusFile status(dir);
        status.WriteStatus(id, (mode & 0x40) ? std::optional<std::string_view>(rest) : std::nullopt);
        expected = ksvb5p::StatusText(id, (mode & 0x40) ? std::optional<std::string_view>(rest) : std::nullopt);
    } else {
        static const char* const kNames[] = {"PSTATUS.DAT", "pstatus.dat", "PStatus.Dat", "pSTATUS.dAT"};
        std::ofstream(dir + "/" + kNames[mode & 3], std::ios::binary) << rest;
        expected = std::string(rest);
    }
    const std::optional<std::string> reported = ksVBParse::engineStatus(dir);
    if (!reported || reported->empty()) std::abort();
    if (!expected.empty() && *reported != expected) std::abort();
    return 0;
}
