// The tool-set file (".kst") reader over any bytes, with each tool's
// picture and rich-text help read as the tool box shows them: a damaged
// file fails with a reason, and nothing fails in any other way. A set that
// loads is saved and read back: the copy holds the same header and tools.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <tuple>

#include <QGuiApplication>
#include <QTextDocument>

#include "common/vbhtoolset/CVBHTools.h"
#include "tools/fuzz/fuzz_folder.h"
#include "rtf/rtf.h"

namespace {

std::string savedPath;

auto fieldsOf(const CVBHTool& t) {
    return std::make_tuple(t.Description, t.FileName, t.Hotkey, t.AppName16, t.AppName32, t.CommandLine, t.ToolType,
                           t.AccessOptions, t.Enabled, t.HelpId, t.HelpString, t.VBEvents);
}

void checkSavedCopy(CVBHTools& tools) {
    std::vector<std::string> names;
    for (int32_t i = 1; i <= tools.Count(); ++i) names.push_back(tools.Item(automation::Variant(i))->Description);
    if (!tools.Save(savedPath, names)) {
        if (tools.ErrorDescription.empty()) std::abort();
        return;  // a field too long for the format
    }
    CVBHTools copy;
    if (!copy.Load(savedPath)) std::abort();
    if (copy.Count() != tools.Count() || copy.Description() != tools.Description() ||
        copy.LongDescription() != tools.LongDescription() || copy.FLAGS() != tools.FLAGS() ||
        copy.FileVersion() != kst::kCurrentVersion)
        std::abort();
    for (int32_t i = 1; i <= tools.Count(); ++i) {
        CVBHToolPtr a = tools.Item(automation::Variant(i)), b = copy.Item(automation::Variant(i));
        if (fieldsOf(*a) != fieldsOf(*b)) std::abort();
        if (a->Picture && (!b->Picture || a->Picture->storedBytes() != b->Picture->storedBytes())) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    static fuzzing::FuzzFolder folder("kst_fuzz");
    savedPath = folder.path() + "/saved.kst";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto tools = std::make_shared<CVBHTools>();
    const bool loaded = tools->LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!loaded && tools->ErrorDescription.empty()) std::abort();  // a failure must say why
    auto e = tools->NewEnum();
    automation::Variant v;
    while (e->next(v)) {
        auto tool = std::dynamic_pointer_cast<CVBHTool>(v.toObject());
        if (!tool) continue;
        if (tool->Picture) tool->Picture->image();
        QTextDocument help;
        rtf::read(tool->HelpString, help);
    }
    if (loaded) checkSavedCopy(*tools);
    return 0;
}
