/*
 * Splits a tool command line with two ksAwk splitters, the outer one on commas and the inner one
 * on :=, and fills a collection from each field.
 */
#include "addin/macro/MToolUtil.h"

#include "automation/error.h"
#include "addin/macro/ksAwk.h"
#include "vbrt/text.h"
#include "vbrt/textcase.h"

namespace MToolUtil {

automation::CollectionPtr ParseCommandArgs(const std::string& commandLine) {
    auto args = automation::Collection::create();
    if (vbrt::trimSpaces(commandLine).empty()) return args;

    ksAwk outer;
    ksAwk inner;
    outer.setFS(",");
    inner.setFS(":=");
    outer.setL(commandLine);
    for (int32_t i = 1; i <= outer.NF(); ++i) {
        inner.setL(outer.f(i));
        // One part makes a keyless argument and two parts a named one. A field with more than one
        // := gives more parts and is dropped.
        if (inner.NF() == 1) {
            args->Add(std::string(vbrt::trimSpaces(inner.f(1))));
        } else if (inner.NF() == 2) {
            const std::string name(vbrt::trimSpaces(inner.f(1)));
            if (vbrt::equalsNoCase(name, kRawKey)) continue;
            // A name given twice keeps its first value.
            automation::ignoringErrors([&] { args->Add(std::string(vbrt::trimSpaces(inner.f(2))), name); });
        }
    }
    // Added untrimmed after the loop, and any argument named Raw was skipped, so this key is free.
    args->Add(commandLine, std::string(kRawKey));
    return args;
}

}  // namespace MToolUtil
