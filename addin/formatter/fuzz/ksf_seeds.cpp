// Seeds of the settings-file reader: the default settings and the same with
// every switch turned over and the amounts at the ends of their ranges,
// written through the format's own writer into the folder given.
#include <fstream>
#include <string>

#include "addin/formatter/format_settings.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    using namespace ksformatter;
    const std::string out = argv[1];
    FormatSettings defaults;
    std::ofstream(out + "/default.ksf", std::ios::binary) << settingsToFileBytes(defaults);
    FormatSettings turned = defaults;
    turned.FormatEnable = !turned.FormatEnable;
    turned.ContinueEnable = !turned.ContinueEnable;
    turned.ContinuedLinesCombine = !turned.ContinuedLinesCombine;
    turned.IndentEnable = !turned.IndentEnable;
    turned.BlankEnable = !turned.BlankEnable;
    turned.SACEnable = !turned.SACEnable;
    turned.IndentAmount = 0;
    turned.ContinueIndentAmount = 0;
    turned.MaximumLineWidth = 255;
    std::ofstream(out + "/turned.ksf", std::ios::binary) << settingsToFileBytes(turned);
    return 0;
}
