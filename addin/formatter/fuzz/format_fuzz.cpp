// Source text through the formatter under any combination of its settings:
// the first bytes of an input choose every setting (each number within the
// settings dialog's range), the rest is the text. Formatting must keep every
// property of format_properties.h; FUZZ_SHOW=1 prints the texts of a failure.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "addin/formatter/tests/format_properties.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ksformatter::testing;
    if (size < kSettingsBytes) return 0;
    const PropertySettings settings = settingsFromBytes(data);
    const std::string input = sourceFromBytes(data + kSettingsBytes, size - kSettingsBytes);
    const PropertyCheck check = checkProperties(settings, input);
    if (check.broken.empty()) return 0;
    std::fprintf(stderr, "formatting broke a property: %s\n", check.broken.c_str());
    if (std::getenv("FUZZ_SHOW"))
        std::fprintf(stderr, "--- settings\n%s--- input\n%s\n--- once\n%s\n--- twice\n%s\n", settings.list.c_str(),
                     input.c_str(), check.once.c_str(), check.twice.c_str());
    std::abort();
}
