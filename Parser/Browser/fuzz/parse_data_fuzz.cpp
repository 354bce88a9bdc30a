// The parse-data loader over any bytes: a file that does not fit the format
// must be refused with RecordError, and a tree it does build must answer
// every description and reference query without failing in any other way.
#include <cstdint>
#include <string_view>

#include "automation/error.h"
#include "Parser/Browser/class_util.h"
#include "Parser/Browser/loader.h"
#include "Parser/Browser/object_model.h"
#include "vbrt/records.h"

namespace {

using namespace ksVBParse;

// Errors a query may raise to a macro; anything else is a fault.
template <class Fn>
void query(Fn&& fn) {
    try {
        fn();
    } catch (const automation::Error&) {
    }
}

void walk(const std::shared_ptr<ksProject>& project) {
    query([&] { project->LineCount(); });
    for (const auto& m : project->Modules()->itemsAs<ksModule>()) {
        query([&] { m->Description(); });
        for (const auto& procedures : {m->Procedures(), m->DeclaredProcedures(), m->UserEvents()})
            for (const auto& p : procedures->itemsAs<ksProcedure>()) {
                query([&] { p->Description(); });
                for (const auto& e : p->DataElements()->itemsAs<ksDataElement>()) query([&] { e->Description(); });
                for (const auto& l : p->Labels()->itemsAs<ksCodeLabel>()) query([&] { l->Description(); });
                for (const auto& r : p->References()->itemsAs<ksReference>()) {
                    query([&] { r->Description(); });
                    query([&] { r->HowReferenced(); });
                    query([&] {
                        r->setInstance(1);
                        r->LineNumber();
                    });
                }
            }
        for (const auto& types : {m->UserDefinedTypes(), m->Enumerations()})
            for (const auto& t : types->itemsAs<ksType>()) query([&] { t->Description(); });
    }
}

}  // namespace

// Both ways a caller loads: with the cross references and without them
// (their records read and dropped).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool loadReferences : {true, false}) {
        HeadlessProgress progress;
        LoadUi ui;
        ui.askYesNo = [](const std::string&, const std::string&) { return false; };
        LoadResult result;
        try {
            result = loadParseData(std::string_view(reinterpret_cast<const char*>(data), size), loadReferences,
                                   progress, ui);
        } catch (const vbrt::RecordError&) {
            continue;
        }
        if (result.project) walk(result.project);
        ReleaseTree(result.project);
    }
    return 0;
}
