// The settings file (".ksf") over any bytes, loaded from a file into a
// ksCodeLines that already holds settings of its own, as a macro or the
// settings dialog loads one. A file that fails to load raises the load
// error and changes nothing: the object keeps every setting and no file is
// written. A file that loads is saved and read back: the saved file is the
// whole record, nothing else is left in the folder, and reading it gives
// exactly the settings the first read gave.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "tools/fuzz/fuzz_folder.h"
#include "addin/formatter/ks_code_lines.h"
#include "vbfs/winpath.h"

namespace {

using namespace ksformatter;

std::string folderPath, inputPath, savedPath;
std::string oldSavedBytes;  // what the saved file holds before each case

// Settings unlike the defaults and unlike the seeds, so that a refused file
// that touched any of them shows.
void giveOwnSettings(ksCodeLines& lines) {
    lines.let("IndentAmount", automation::Variant(int16_t{7}));
    lines.let("SACWrapStartIndicator", automation::Variant(std::string("keep")));
    lines.let("BlankEnable", automation::Variant(true));
    lines.let("MaximumLineWidth", automation::Variant(int16_t{99}));
}

void writeRaw(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

std::string readRaw(const std::string& path) {
    auto bytes = vbfs::readFile(path);
    if (!bytes) std::abort();
    return *bytes;
}

// Only the input and the saved file are in the folder: a save leaves no
// partly written temporary file behind.
void checkFolderHoldsOnlyTheTwoFiles() {
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folderPath)) {
        (void)entry;
        ++entries;
    }
    if (entries != 2) std::abort();
}

bool loads(ksCodeLines& lines, const std::string& path) {
    try {
        lines.LoadSettings(path);
        return true;
    } catch (const automation::Error& e) {
        if (e.number() != kLoadSettingsError) std::abort();
        return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static fuzzing::FuzzFolder folder("ksf_fuzz");
    folderPath = folder.path();
    inputPath = folderPath + "/input.ksf";
    savedPath = folderPath + "/saved.ksf";
    ksCodeLines defaults;
    oldSavedBytes = settingsToFileBytes(defaults.settings());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    writeRaw(inputPath, input);
    writeRaw(savedPath, oldSavedBytes);

    ksCodeLines lines;
    giveOwnSettings(lines);
    const FormatSettings before = lines.settings();
    if (!loads(lines, inputPath)) {
        if (lines.settings() != before) std::abort();  // a refused file changed the settings
        if (readRaw(inputPath) != input || readRaw(savedPath) != oldSavedBytes) std::abort();
        checkFolderHoldsOnlyTheTwoFiles();
        return 0;
    }
    const FormatSettings first = lines.settings();
    if (readRaw(inputPath) != input) std::abort();  // loading wrote to the file it read

    try {
        lines.SaveSettings(savedPath);
    } catch (const automation::Error&) {
        std::abort();  // every record a file gave fits a file again
    }
    if (lines.settings() != first) std::abort();                         // saving changed the settings
    if (readRaw(savedPath) != settingsToFileBytes(first)) std::abort();  // not the whole record
    checkFolderHoldsOnlyTheTwoFiles();

    ksCodeLines again;
    giveOwnSettings(again);
    if (!loads(again, savedPath)) std::abort();
    if (again.settings() != first) std::abort();  // the second read differs from the first
    return 0;
}
