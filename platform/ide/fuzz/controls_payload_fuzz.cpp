// The clipboard payload of copied controls over any bytes: a payload read
// must be written back to the same bytes and its form text must parse; then
// it is pasted into a form as the IDE's Paste does. The form with the
// pasted controls writes a description that reads back the same, and the
// bytes of its component are made.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "automation/error.h"
#include "ide/designer.h"
#include "ide/environment.h"
#include "ide/form_text.h"
#include "ide/model.h"
#include "ide/services.h"
#include "ide/tests/fixture.h"

namespace {

void pasteIntoForm(std::string_view payload) {
    auto vbe = ide::VBE::create();
    auto clipboard = std::make_shared<ide::MemoryClipboard>();
    clipboard->setData(ide::kControlsFormat, std::string(payload));
    vbe->setClipboard(clipboard);
    // The test project: a form whose frame holds two controls, and another.
    static idetest::FixtureProject fixture;
    auto project = vbe->VBProjects()->AddFromFile(fixture.dir.path() + "/Project1.vbp");
    for (const auto& c : project->VBComponents()->items()) {
        auto designer = c->Designer();
        if (!designer) continue;
        try {
            designer->Paste();
        } catch (const automation::Error&) {
            return;
        }
        const std::string written = ide::writeFormBlock(*designer->formControl()->node());
        auto again = ide::parseFormBlock(written);
        if (!again || ide::writeFormBlock(*again) != written) std::abort();
        for (const auto& control : designer->controls()) control->ClassName();
        c->fileBytes();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto text = ide::decodeControlsPayload(bytes);
    if (!text) return 0;
    if (ide::encodeControlsPayload(*text) != bytes) std::abort();
    ide::parseFormBlock(*text);
    pasteIntoForm(bytes);
    return 0;
}
