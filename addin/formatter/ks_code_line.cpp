#include "addin/formatter/ks_code_line.h"

namespace ksformatter {

using automation::Variant;

const automation::ClassInfo& ksCodeLine::classInfo() const {
    static const automation::ClassInfo info =
        automation::ClassBuilder<ksCodeLine>("ksCodeLine")
            .property(
                "HasRightSidecomment", [](ksCodeLine& o) { return Variant(o.HasRightSidecomment); },
                [](ksCodeLine& o, const Variant& v) { o.HasRightSidecomment = v.toBool(); })
            .property(
                "Indent", [](ksCodeLine& o) { return Variant(o.Indent); },
                [](ksCodeLine& o, const Variant& v) { o.Indent = v.toInteger(); })
            .property(
                "LineType", [](ksCodeLine& o) { return Variant(o.LineType); },
                [](ksCodeLine& o, const Variant& v) { o.LineType = v.toString(); })
            .property(
                "Selected", [](ksCodeLine& o) { return Variant(o.Selected); },
                [](ksCodeLine& o, const Variant& v) { o.Selected = v.toBool(); })
            .property(
                "Text", [](ksCodeLine& o) { return Variant(o.Text); },
                [](ksCodeLine& o, const Variant& v) { o.Text = v.toString(); })
            .property(
                "LineNumber", [](ksCodeLine& o) { return Variant(o.LineNumber); },
                [](ksCodeLine& o, const Variant& v) { o.LineNumber = v.toLong(); })
            .build();
    return info;
}

}  // namespace ksformatter
