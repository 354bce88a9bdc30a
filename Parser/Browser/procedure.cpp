#include "Parser/Browser/class_util.h"
#include "Parser/Browser/object_model.h"

#include "automation/error.h"

namespace ksVBParse {

using automation::ClassBuilder;

ksProcedure::ksProcedure()
    : dataElements_(std::make_shared<ksDataElements>()),
      references_(std::make_shared<ksReferences>()),
      strings_(std::make_shared<ksReferences>()),
      keywords_(std::make_shared<ksReferences>()),
      labels_(std::make_shared<ksLabels>()) {}

std::shared_ptr<ksModule> ksProcedure::module() const {
    auto procs = parentAs<ksProcedures>();
    return procs ? procs->parentAs<ksModule>() : nullptr;
}

std::string ksProcedure::Description() const {
    const ProcedureFields& f = fields;
    std::string d;
    AddDescLineIfKnown(d, "Defined in: ", [&] {
        auto m = module();
        if (!m) automation::raise(91, "ksProcedure");
        return Variant(m->Name());
    });
    AddDescLine(d, "Line number: ", Variant(f.LineNumber));
    AddDescLine(d, "Name: ", Variant(f.Name));
    AddDescLine(d, "Procedure type: ", Variant(f.ProcedureType));
    AddDescLineIfKnown(d, "Control Event", [&] { return Variant(IsControlEvent()); });
    AddDescLineIfKnown(d, "User Event", [&] { return Variant(IsUserEvent()); });
    AddDescLineIfKnown(d, "Component Event", [&] { return Variant(IsComponentEvent()); });
    AddDescLine(d, "Property type: ", Variant(f.PropertyType));
    AddDescLine(d, "Scope: ", Variant(f.Scope));
    AddDescLine(d, "Static", Variant(f.IsStatic));
    AddDescLine(d, "Library: ", Variant(f.Library));
    AddDescLine(d, "Alias: ", Variant(f.Alias));
    AddDescLine(d, "Return type: ", Variant(f.ReturnType));
    AddDescLine(d, "Help ID: ", Variant(f.HelpId));
    AddDescLine(d, "Defaulted data type", Variant(f.IsDefaultedDataType));
    AddDescLine(d, "Line count: ", Variant(f.LineCount));
    AddDescLine(d, "\r\n", Variant(f.VBDescription));
    return d;
}

const ClassInfo& ksProcedure::classInfo() const {
    static const ClassInfo info = handingOutHandles(
        ClassBuilder<ksProcedure>("ksProcedure")
            .property("Description", [](ksProcedure& o) { return Variant(o.Description()); })
            .method("FollowReference",
                    [](ksProcedure& o, Args& a) {
                        std::string name = a.ref(0).toString();
                        auto project = std::dynamic_pointer_cast<ksProject>(a.get(1).toObject());
                        Variant result(o.FollowReference(name, project, a.opt(2, Variant::missing())));
                        a.ref(0) = Variant(name);
                        return result;
                    })
            .property("DataElements", [](ksProcedure& o) { return objectVariant(o.DataElements()); })
            .property("References", [](ksProcedure& o) { return objectVariant(o.References()); })
            .property("ReferencesTo", [](ksProcedure& o) { return ownedHandle(o, o.ReferencesTo()); })
            .property("Strings", [](ksProcedure& o) { return objectVariant(o.Strings()); })
            .property("Keywords", [](ksProcedure& o) { return objectVariant(o.Keywords()); })
            .property("Labels", [](ksProcedure& o) { return objectVariant(o.Labels()); })
            .objectProperty(
                "Parent", [](ksProcedure& o) { return o.parentVariant(); },
                [](ksProcedure& o, const Variant& v) { o.parentFromVariant(v); })
            .property("Alias", [](ksProcedure& o) { return Variant(o.fields.Alias); })
            .property("IsStatic", [](ksProcedure& o) { return Variant(o.fields.IsStatic); })
            .property("IsDefaultedDataType", [](ksProcedure& o) { return Variant(o.fields.IsDefaultedDataType); })
            .property("HelpId", [](ksProcedure& o) { return Variant(o.fields.HelpId); })
            .property("Library", [](ksProcedure& o) { return Variant(o.fields.Library); })
            .property("LineCount", [](ksProcedure& o) { return Variant(o.fields.LineCount); })
            .property("LineNumber", [](ksProcedure& o) { return Variant(o.fields.LineNumber); })
            .property(
                "Name", [](ksProcedure& o) { return Variant(o.Name()); },
                [](ksProcedure& o, const Variant& v) { o.setName(v.toString()); })
            .property("ProcedureType", [](ksProcedure& o) { return Variant(o.fields.ProcedureType); })
            .property("PropertyType", [](ksProcedure& o) { return Variant(o.fields.PropertyType); })
            .property("Scope", [](ksProcedure& o) { return Variant(o.fields.Scope); })
            .property("ReturnType", [](ksProcedure& o) { return Variant(o.fields.ReturnType); })
            .property("TypeChar", [](ksProcedure& o) { return Variant(o.fields.TypeChar); })
            .property("VBDescription", [](ksProcedure& o) { return Variant(o.fields.VBDescription); })
            .method("IsControlEvent", [](ksProcedure& o, Args&) { return Variant(o.IsControlEvent()); })
            .method("IsComponentEvent", [](ksProcedure& o, Args&) { return Variant(o.IsComponentEvent()); })
            .property("IsUserEvent", [](ksProcedure& o) { return Variant(o.IsUserEvent()); })
            .build());
    return info;
}

}  // namespace ksVBParse
