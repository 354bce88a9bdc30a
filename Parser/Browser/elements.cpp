// ksDataElement, ksType and ksCodeLabel: the leaves of the parse tree that
// references can point at.
#include "Parser/Browser/class_util.h"
#include "Parser/Browser/object_model.h"

#include "automation/error.h"

namespace ksVBParse {

using automation::ClassBuilder;

namespace {

// Raises error 91 with the class name; used wherever a link up the tree turns out to be cut.
[[noreturn]] void released(const char* cls) { automation::raise(91, cls); }

}  // namespace

// Climbs four parent links: the ksDataElements collection, the node holding it, the node holding
// that node, and then the module. Any missing or differently typed link raises error 91 instead of
// returning null.
std::shared_ptr<ksModule> ksDataElement::module() const {
    auto owner = parentAs<ksDataElements>();
    auto holder = owner ? owner->parentAs<ksNode>() : nullptr;
    auto list = holder ? holder->parentAs<ksNode>() : nullptr;
    auto m = list ? list->parentAs<ksModule>() : nullptr;
    if (!m) released("ksDataElement");
    return m;
}

std::string ksDataElement::Description() const {
    const DataElementFields& f = fields;
    std::string d;
    // An error raised in this lambda, such as the 91 from a cut link, makes AddDescLineIfKnown
    // drop only this line; the rest of the description is still built.
    AddDescLineIfKnown(d, "Defined In: ", [&] {
        auto owner = parentAs<ksDataElements>();
        ObjectPtr holder = owner ? owner->parent() : nullptr;
        if (!holder) released("ksDataElement");
        // The holder's name is read through the generic get("Name"), so its class need not be
        // known here; with module "Module1" and holder "DoWork" the line reads "Defined In:
        // Module1.DoWork".
        const Variant ownerName = holder->get("Name");
        return Variant(module()->Name() + "." + ownerName.toString());
    });
    // Lines come in this fixed order, each filtered by AddDescLine: a zero Integer or Long value,
    // an empty text or a False flag adds nothing, and a True flag adds only its label, as in
    // "Static" followed by CR LF.
    AddDescLine(d, "Line number: ", Variant(f.LineNumber));
    AddDescLine(d, "Data class: ", Variant(f.DataClass));
    AddDescLine(d, "Scope: ", Variant(f.Scope));
    AddDescLine(d, "Name: ", Variant(f.Name));
    AddDescLine(d, "Data type: ", Variant(f.DataType));
    AddDescLine(d, "WithEvents", Variant(f.IsWithEvents));
    AddDescLine(d, "Defaulted data type", Variant(f.IsDefaultedDataType));
    AddDescLine(d, "Static", Variant(f.IsStatic));
    AddDescLine(d, "User type definition", Variant(f.IsUserType));
    AddDescLine(d, "Type Name: ", Variant(f.TypeName));
    AddDescLine(d, "Array", Variant(f.IsArray));
    AddDescLine(d, "Dimension: ", Variant(f.Dimension));
    AddDescLine(d, "ReDim Count: ", Variant(f.ReDimCount));
    AddDescLine(d, "Preserve: ", Variant(f.IsPreserved));
    AddDescLine(d, "Constant", Variant(f.IsConstant));
    AddDescLine(d, "Constant value: ", Variant(f.ConstantValue));
    AddDescLine(d, "Optional", Variant(f.IsOptional));
    AddDescLine(d, "ParamArray", Variant(f.IsParamArray));
    AddDescLine(d, "Arg option: ", Variant(f.ArgOption));
    return d;
}

const ClassInfo& ksDataElement::classInfo() const {
    using E = ksDataElement;
    // Built once; handingOutHandles wraps each getter and method here, so objects such as
    // ReferencesTo reach callers as handles, and IsWithEvents is the only property that can be
    // written.
    static const ClassInfo info = handingOutHandles(
        ClassBuilder<E>("ksDataElement")
            .property("Description", [](E& o) { return Variant(o.Description()); })
            .method("FollowReference",
                    [](E& o, Args& a) {
                        // Argument 0 is passed by reference: its text goes in, and the name as it
                        // stands after the call is written back into the caller's variable.
                        std::string name = a.ref(0).toString();
                        // An argument that is not a ksProject becomes a null project; argument 2
                        // is Missing when omitted.
                        auto project = std::dynamic_pointer_cast<ksProject>(a.get(1).toObject());
                        Variant result(o.FollowReference(name, project, a.opt(2, Variant::missing())));
                        a.ref(0) = Variant(name);
                        return result;
                    })
            .objectProperty(
                "Parent", [](E& o) { return o.parentVariant(); },
                [](E& o, const Variant& v) { o.parentFromVariant(v); })
            .property("ArgOption", [](E& o) { return Variant(o.fields.ArgOption); })
            .property("ConstantValue", [](E& o) { return Variant(o.fields.ConstantValue); })
            .property("DataClass", [](E& o) { return Variant(o.fields.DataClass); })
            .property("DataType", [](E& o) { return Variant(o.fields.DataType); })
            .property("Dimension", [](E& o) { return Variant(o.fields.Dimension); })
            .property("IsStatic", [](E& o) { return Variant(o.fields.IsStatic); })
            .property("IsArray", [](E& o) { return Variant(o.fields.IsArray); })
            .property("IsConstant", [](E& o) { return Variant(o.fields.IsConstant); })
            .property("IsOptional", [](E& o) { return Variant(o.fields.IsOptional); })
            .property("IsParamArray", [](E& o) { return Variant(o.fields.IsParamArray); })
            .property("IsPreserved", [](E& o) { return Variant(o.fields.IsPreserved); })
            .property("IsUserType", [](E& o) { return Variant(o.fields.IsUserType); })
            .property("IsDefaultedDataType", [](E& o) { return Variant(o.fields.IsDefaultedDataType); })
            .property("LineNumber", [](E& o) { return Variant(o.fields.LineNumber); })
            .property("Name", [](E& o) { return Variant(o.Name()); })
            .property("ReDimCount", [](E& o) { return Variant(o.fields.ReDimCount); })
            .property("Scope", [](E& o) { return Variant(o.fields.Scope); })
            .property("TypeName", [](E& o) { return Variant(o.fields.TypeName); })
            .property("TypeChar", [](E& o) { return Variant(o.fields.TypeChar); })
            .property("ReferencesTo", [](E& o) { return ownedHandle(o, o.ReferencesTo()); })
            .property(
                "IsWithEvents", [](E& o) { return Variant(o.fields.IsWithEvents); },
                [](E& o, const Variant& v) { o.fields.IsWithEvents = v.toBool(); })
            .build());
    return info;
}

// Each ksType starts with its own empty member collection, so Members is not null on a freshly
// built type.
ksType::ksType() : members_(std::make_shared<ksDataElements>()) {}

std::string ksType::Description() const {
    std::string d;
    // A type's chain is ksTypes then module; a cut link drops only the "Defined In" line.
    AddDescLineIfKnown(d, "Defined In: ", [&] {
        auto types = parentAs<ksTypes>();
        auto m = types ? types->parentAs<ksModule>() : nullptr;
        if (!m) released("ksType");
        return Variant(m->Name());
    });
    AddDescLine(d, "Line number: ", Variant(fields.LineNumber));
    // The data class is derived from IsEnum rather than stored: an enumeration shows "Data class:
    // User Defined Enum".
    AddDescLine(d, "Data class: ", Variant(IsEnum ? "User Defined Enum" : "User Defined Type"));
    AddDescLine(d, "Scope: ", Variant(fields.Scope));
    AddDescLine(d, "Name: ", Variant(fields.Name));
    return d;
}

const ClassInfo& ksType::classInfo() const {
    // Members goes out through objectVariant, but the getter wrapping still passes it through
    // treeHandle like every other returned object.
    static const ClassInfo info =
        handingOutHandles(ClassBuilder<ksType>("ksType")
                              .property("Description", [](ksType& o) { return Variant(o.Description()); })
                              .objectProperty(
                                  "Parent", [](ksType& o) { return o.parentVariant(); },
                                  [](ksType& o, const Variant& v) { o.parentFromVariant(v); })
                              .property("Scope", [](ksType& o) { return Variant(o.fields.Scope); })
                              .property("Name", [](ksType& o) { return Variant(o.Name()); })
                              .property("LineNumber", [](ksType& o) { return Variant(o.fields.LineNumber); })
                              .property("Members", [](ksType& o) { return objectVariant(o.Members()); })
                              .objectProperty(
                                  "ReferencesTo", [](ksType& o) { return ownedHandle(o, o.ReferencesTo()); },
                                  [](ksType& o, const Variant& v) {
                                      // A value that is not a Collection sets the ReferencesTo
                                      // collection to null.
                                      o.setReferencesTo(std::dynamic_pointer_cast<Collection>(v.toObject()));
                                  })
                              .property("IsEnum", [](ksType& o) { return Variant(o.IsEnum); })
                              .build());
    return info;
}

std::string ksCodeLabel::Description() const {
    std::string d;
    // A label's chain is ksLabels then procedure, so the line names only the procedure, without
    // its module.
    AddDescLineIfKnown(d, "Defined In: ", [&] {
        auto labels = parentAs<ksLabels>();
        auto proc = labels ? labels->parentAs<ksProcedure>() : nullptr;
        if (!proc) released("ksCodeLabel");
        return Variant(proc->Name());
    });
    AddDescLine(d, "Line number: ", Variant(fields.LineNumber));
    // The object type is the fixed text "Label", written whatever the label holds.
    AddDescLine(d, "Object type: ", Variant("Label"));
    AddDescLine(d, "Name: ", Variant(fields.Name));
    return d;
}

const ClassInfo& ksCodeLabel::classInfo() const {
    // The Name setter writes only fields.Name; the key under which the label was added to its
    // collection stays as it was.
    static const ClassInfo info =
        handingOutHandles(ClassBuilder<ksCodeLabel>("ksCodeLabel")
                              .property("Description", [](ksCodeLabel& o) { return Variant(o.Description()); })
                              .objectProperty(
                                  "Parent", [](ksCodeLabel& o) { return o.parentVariant(); },
                                  [](ksCodeLabel& o, const Variant& v) { o.parentFromVariant(v); })
                              .property(
                                  "Name", [](ksCodeLabel& o) { return Variant(o.Name()); },
                                  [](ksCodeLabel& o, const Variant& v) { o.fields.Name = v.toString(); })
                              .property("LineNumber", [](ksCodeLabel& o) { return Variant(o.fields.LineNumber); })
                              .property("ReferencesTo", [](ksCodeLabel& o) { return ownedHandle(o, o.ReferencesTo()); })
                              .build());
    return info;
}

}  // namespace ksVBParse
