// ksReference (one name, keyword or string literal used by a procedure,
// with the lines it occurs on) and ksUnknownReference.
#include "Parser/Browser/class_util.h"
#include "Parser/Browser/object_model.h"

#include "automation/error.h"

namespace ksVBParse {

using automation::ClassBuilder;

// instance_ counts from 1. Outside 1..InstanceCount there is no current instance, and each getter
// below falls back to 0 or false.
const RefInstance* ksReference::current() const {
    if (instance_ < 1 || instance_ > InstanceCount()) return nullptr;
    return &fields.Instances[static_cast<std::size_t>(instance_ - 1)];
}

int32_t ksReference::LineReferenceCount() const {
    const RefInstance* i = current();
    return i ? i->LineReferenceCount : 0;
}

int32_t ksReference::LineNumber() const {
    const RefInstance* i = current();
    return i ? i->LineNumber : 0;
}

bool ksReference::Modified() const {
    const RefInstance* i = current();
    return i && i->Modified;
}

void ksReference::setInstance(int32_t i) {
    // A value out of range is ignored without an error, and the current instance stays as it was.
    if (i >= 1 && i <= InstanceCount()) instance_ = static_cast<int16_t>(i);
}

std::shared_ptr<ksProcedure> ksReference::Procedure() const {
    // The chain is reference, then its ksReferences list, then the procedure that owns the list. A
    // break at either link raises error 91.
    auto refs = parentAs<ksReferences>();
    auto proc = refs ? refs->parentAs<ksProcedure>() : nullptr;
    if (!proc) automation::raise(91, "ksReference");
    return proc;
}

std::shared_ptr<ksModule> ksReference::Module() const {
    // Procedure() has already raised if the chain is broken, so only a procedure without a module
    // reaches the check below.
    auto m = Procedure()->module();
    if (!m) automation::raise(91, "ksReference");
    return m;
}

int16_t ksReference::HowReferenced() const {
    // Bit 2 means some instance assigns the name, and bit 1 means some instance reads it. For a
    // line like x = x + 1, Modified is set and LineReferenceCount is 2, giving 3.
    int16_t how = 0;
    // A line that assigns the name and names it again reads it too: one
    // instance stands for the whole line.
    for (const RefInstance& i : fields.Instances) {
        if (i.Modified) how |= 2;
        if (!i.Modified || i.LineReferenceCount > 1) how |= 1;
        // Once both bits are set no instance can add more, so the loop stops early.
        if (how == 3) break;
    }
    return how;
}

std::string ksReference::Description() {
    const CollectionPtr targets = RefersTo();
    // A reference with no targets has no description.
    if (targets->Count() == 0) return "";
    const ObjectPtr first = targets->Item(Variant(int32_t(1))).toObject();
    // The first target can be this reference itself; then its own name is used, not a description
    // fetched from it again by name.
    if (first.get() == this) return fields.Name;
    // Any other target is asked by name through automation, so each target kind supplies its own
    // text.
    return first->get("Description").toString();
}

const ClassInfo& ksReference::classInfo() const {
    using R = ksReference;
    // Built once, on the first call, as a function-local static. Instance is the only property of
    // the reference that scripts can write.
    static const ClassInfo info = handingOutHandles(
        ClassBuilder<R>("ksReference")
            .method("RefersTo",
                    [](R& o, Args& a) { return Variant(ObjectPtr(o.RefersTo(a.opt(0, Variant::missing())))); })
            .property("Description", [](R& o) { return Variant(o.Description()); })
            .property("InstanceCount", [](R& o) { return Variant(o.InstanceCount()); })
            .property("LineReferenceCount", [](R& o) { return Variant(o.LineReferenceCount()); })
            .property("LineNumber", [](R& o) { return Variant(o.LineNumber()); })
            .property("Modified", [](R& o) { return Variant(o.Modified()); })
            .property(
                "Instance", [](R& o) { return Variant(o.Instance()); },
                [](R& o, const Variant& v) { o.setInstance(v.toInteger()); })
            .method("Procedure", [](R& o, Args&) { return objectVariant(o.Procedure()); })
            .method("Module", [](R& o, Args&) { return objectVariant(o.Module()); })
            .method("HowReferenced", [](R& o, Args&) { return Variant(o.HowReferenced()); })
            .property("Name", [](R& o) { return Variant(o.Name()); })
            .objectProperty(
                "Parent", [](R& o) { return o.parentVariant(); },
                [](R& o, const Variant& v) { o.parentFromVariant(v); })
            .build());
    return info;
}

std::string ksUnknownReference::Description() const {
    std::string d;
    // A single labelled line, the same for every unknown name.
    AddDescLine(d, "Externally defined item: ", Variant(name_));
    return d;
}

const ClassInfo& ksUnknownReference::classInfo() const {
    // Unlike ksReference, the name here can be written.
    static const ClassInfo info =
        handingOutHandles(ClassBuilder<ksUnknownReference>("ksUnknownReference")
                              .property("Description", [](ksUnknownReference& o) { return Variant(o.Description()); })
                              .property(
                                  "Name", [](ksUnknownReference& o) { return Variant(o.Name()); },
                                  [](ksUnknownReference& o, const Variant& v) { o.setName(v.toString()); })
                              .build());
    return info;
}

}  // namespace ksVBParse
