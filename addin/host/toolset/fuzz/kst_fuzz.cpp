// The tool-set file (".kst") reader over any bytes, with each tool's
// picture and rich-text help read as the tool box shows them: a damaged
// file fails with a reason, and nothing fails in any other way.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <QGuiApplication>
#include <QTextDocument>

#include "CVBHTools.h"
#include "rtf/rtf.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto tools = std::make_shared<CVBHTools>();
    if (!tools->LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size)) &&
        tools->ErrorDescription.empty())
        std::abort();  // a failure must say why
    auto e = tools->NewEnum();
    automation::Variant v;
    while (e->next(v)) {
        auto tool = std::dynamic_pointer_cast<CVBHTool>(v.toObject());
        if (!tool) continue;
        if (tool->Picture) tool->Picture->image();
        QTextDocument help;
        rtf::read(tool->HelpString, help);
    }
    return 0;
}
