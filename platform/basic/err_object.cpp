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

void ErrObject::clear() { set(0, "", ""); }

const automation::ClassInfo& ErrObject::classInfo() const {
    static const automation::ClassInfo info =
        automation::ClassBuilder<ErrObject>("ErrObject")
            .property("Number", [](ErrObject& e) { return Variant(e.number); },
                      [](ErrObject& e, const Variant& v) {
                          e.number = v.toLong();
                          e.description = automation::standardDescription(e.number);
                      })
            .property("Description", [](ErrObject& e) { return Variant(e.description); },
                      [](ErrObject& e, const Variant& v) { e.description = v.toString(); })
            .property("Source", [](ErrObject& e) { return Variant(e.source); },
                      [](ErrObject& e, const Variant& v) { e.source = v.toString(); })
            .property("HelpFile", [](ErrObject&) { return Variant(std::string()); })
            .property("HelpContext", [](ErrObject&) { return Variant(int32_t(0)); })
            .property("LastDllError", [](ErrObject&) { return Variant(int32_t(0)); })
            .method("Raise",
                    [](ErrObject& e, Args& a) -> Variant {
                        int32_t n = a.get(0).toLong();
                        std::string src = a.has(1) ? a.get(1).toString() : e.defaultSource;
                        std::string desc = a.has(2) ? a.get(2).toString() : automation::standardDescription(n);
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
