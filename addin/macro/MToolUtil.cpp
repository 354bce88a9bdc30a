#include "MToolUtil.h"

#include "automation/error.h"
#include "ksAwk.h"
#include "vbrt/textcase.h"

namespace MToolUtil {

namespace {

std::string trimBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

automation::CollectionPtr ParseCommandArgs(const std::string& commandLine) {
    auto args = automation::Collection::create();
    if (trimBlanks(commandLine).empty()) return args;

    ksAwk outer;
    ksAwk inner;
    outer.setFS(",");
    inner.setFS(":=");
    outer.setL(commandLine);
    for (int32_t i = 1; i <= outer.NF(); ++i) {
        inner.setL(outer.f(i));
        if (inner.NF() == 1) {
            args->Add(trimBlanks(inner.f(1)));
        } else if (inner.NF() == 2) {
            const std::string name = trimBlanks(inner.f(1));
            if (vbrt::equalsNoCase(name, kRawKey)) continue;
            try {
                args->Add(trimBlanks(inner.f(2)), name);
            } catch (const automation::Error&) {
                // A name given twice keeps its first value.
            }
        }
    }
    args->Add(commandLine, std::string(kRawKey));
    return args;
}

}  // namespace MToolUtil
