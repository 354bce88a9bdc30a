// The settings file (".ksf") reader over any bytes: it refuses what does not
// fit the format and leaves the settings alone, or takes the whole file; what
// it took is written back and read again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "format_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksformatter;
    FormatSettings settings;
    const std::string before = settingsToFileBytes(settings);
    const auto result = settingsFromFileBytes(std::string_view(reinterpret_cast<const char*>(data), size), settings);
    const std::string taken = settingsToFileBytes(settings);
    if (result != SettingsReadResult::Ok) {
        if (taken != before) std::abort();  // a refused file changed the settings
        return 0;
    }
    FormatSettings again;
    if (settingsFromFileBytes(taken, again) != SettingsReadResult::Ok || settingsToFileBytes(again) != taken)
        std::abort();
    return 0;
}
