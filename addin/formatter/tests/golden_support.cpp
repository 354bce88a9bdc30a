#include "addin/formatter/tests/golden_support.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "vbrt/text.h"

namespace ksformatter::testing {

std::string readFixture(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void applySettingsList(ksCodeLines& lines, const std::string& settingsText) {
    std::istringstream in(settingsText);
    std::string row;
    while (std::getline(in, row)) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        std::size_t eq = row.find('=');
        if (row.empty() || eq == std::string::npos) continue;
        const std::string name(vbrt::trimSpaces(std::string_view(row).substr(0, eq)));
        const std::string value(vbrt::trimSpaces(std::string_view(row).substr(eq + 1)));
        automation::Variant v;
        if (value == "True" || value == "False")
            v = automation::Variant(value == "True");
        else if (!value.empty() && value.front() == '"')
            v = automation::Variant(value.substr(1, value.size() - 2));
        else
            v = automation::Variant(static_cast<int16_t>(std::stoi(value)));
        lines.let(name, v);
    }
}

std::string formatWith(const std::string& settingsText, const std::string& input) {
    auto lines = std::make_shared<ksCodeLines>();
    applySettingsList(*lines, settingsText);
    lines->setText(input);
    return lines->Text();
}

}  // namespace ksformatter::testing
