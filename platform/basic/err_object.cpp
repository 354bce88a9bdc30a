#include "basic/err_object.h"

#include "automation/error.h"

namespace basic {

using automation::Args;
using automation::Variant;

void ErrObject::set(int32_t n, std::string src, std::string desc) {
    number = n;
    source = std::move(src);
    description = std::move(desc);
}

void ErrObject::clear() {
    set(0, "", "");
    helpFile.clear();
    helpContext = 0;
    erl = 0;
}

const automation::ClassInfo& ErrObject::classInfo() const {
    static const automation::ClassInfo info =
        automation::ClassBuilder<ErrObject>("ErrObject")
            .property(
                "Number", [](ErrObject& e) { return Variant(e.number); },
                [](ErrObject& e, const Variant& v) {
                    e.number = v.toLong();
                    e.description = automation::standardDescription(e.number);
                })
            .property(
                "Description", [](ErrObject& e) { return Variant(e.description); },
                [](ErrObject& e, const Variant& v) { e.description = v.toString(); })
            .property(
                "Source", [](ErrObject& e) { return Variant(e.source); },
                [](ErrObject& e, const Variant& v) { e.source = v.toString(); })
            .property(
                "HelpFile", [](ErrObject& e) { return Variant(e.helpFile); },
                [](ErrObject& e, const Variant& v) { e.helpFile = v.toString(); })
            .property(
                "HelpContext", [](ErrObject& e) { return Variant(e.helpContext); },
                [](ErrObject& e, const Variant& v) { e.helpContext = v.toLong(); })
            .property("LastDllError", [](ErrObject&) { return Variant(int32_t(0)); })
            .method(
                "Raise",
                [](ErrObject& e, Args& a) -> Variant {
                    int32_t n = a.get(0).toLong();
                    if (n == 0) throw automation::Error(5, e.defaultSource, automation::standardDescription(5));
                    // What is not given keeps what the Err object holds
                    // (a later Raise without Clear keeps the rest).
                    bool same = n == e.number;
                    std::string src = a.has(1) ? a.get(1).toString() : !e.source.empty() ? e.source : e.defaultSource;
                    std::string desc = a.has(2) ? a.get(2).toString()
                                       : !e.description.empty() && (same || e.number != 0)
                                           ? e.description
                                           : automation::standardDescription(n);
                    if (a.has(3)) e.helpFile = a.get(3).toString();
                    if (a.has(4)) e.helpContext = a.get(4).toLong();
                    throw automation::Error(n, src, desc);
                })
            .method("Clear",
                    [](ErrObject& e, Args&) {
                        e.clear();
                        return Variant();
                    })
            .defaultMember("Number")
            .build();
    return info;
}

}  // namespace basic
