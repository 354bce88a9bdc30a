// The text a macro hands to Format and to the conversions, over any bytes:
// the first line is the value's text, the rest the pattern. The text is read
// as a date and as a number, and formatted as itself, as that number and as
// that date; a run-time error is an answer, anything else a finding.
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/error.h"
#include "automation/variant.h"
#include "basic/dates.h"
#include "basic/format.h"
#include "vbrt/convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t line = input.find('\n');
    std::string_view text = input.substr(0, line);
    std::string_view pattern = line == std::string_view::npos ? std::string_view() : input.substr(line + 1);
    using automation::Variant;
    auto date = basic::parseDate(text);
    auto number = vbrt::textToDouble(text);
    automation::ignoringErrors([&] { basic::formatValue(Variant(std::string(text)), pattern); });
    if (number) automation::ignoringErrors([&] { basic::formatValue(Variant(*number), pattern); });
    if (date) automation::ignoringErrors([&] { basic::formatValue(Variant::date(*date), pattern); });
    return 0;
}
