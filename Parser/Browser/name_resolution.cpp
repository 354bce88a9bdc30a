// What a name written in code denotes: the first component in the scope of
// a procedure and module, each further component through the previous
// object's FollowReference, and the queries built on that.
#include "Parser/Browser/class_util.h"
#include "Parser/Browser/object_model.h"

#include "automation/error.h"

namespace ksVBParse {

namespace {

// The placeholder returned for every failed lookup, named after the component that could not be
// resolved.
ObjectPtr unknown(std::string name) { return std::make_shared<ksUnknownReference>(std::move(name)); }

// "New Class1" becomes "Class1", so a declaration with New still finds the module named by its
// type.
std::string withoutNew(const std::string& type) { return type.compare(0, 4, "New ") == 0 ? type.substr(4) : type; }

// A write applies only to the last component: for "a.b" written, "a" is looked up as read because
// "b" still remains.
bool writtenLast(const Variant& modified, const std::string& rest) {
    return !modified.isMissing() && modified.toBool() && rest.empty();
}

// The part of a procedure name before its first "_", or nullopt.
std::optional<std::string> eventObjectPart(const std::string& name) {
    // "Form_Load" gives "Form"; "cmd_Ok_Click" gives "cmd".
    const auto p = name.find('_');
    if (p == std::string::npos) return std::nullopt;
    return name.substr(0, p);
}

// A read looks for "Name(Get)"; a write tries "Name(Let)" before "Name(Set)".
ObjectPtr findProperty(const ksProcedures& procs, const std::string& name, bool written) {
    if (!written) return procs.Item(Variant(name + "(Get)"));
    if (auto p = procs.Item(Variant(name + "(Let)"))) return p;
    return procs.Item(Variant(name + "(Set)"));
}

}  // namespace

// Resolves only the first component, nearest scope first: the procedure's data elements and
// labels, "Me", the module's declarations, procedures, properties, declared procedures and types,
// then each module of the project by name or by what it exposes. Raises 91 without a procedure or
// module, or when the module is in no list.
ObjectPtr ksProject::ResolveName(const std::string& referenceName, const std::shared_ptr<ksProcedure>& proc,
                                 const std::shared_ptr<ksModule>& mod, std::optional<bool> modified) {
    if (!proc || !mod) automation::raise(91, "ksProject");
    std::string name = dropTypeChar(referenceName);
    // A quoted literal is looked up whole in the procedure's Strings.
    if (!name.empty() && name[0] == '"') {
        if (auto s = proc->Strings()->Item(Variant(name))) return s;
        return unknown(name);
    }
    // Only the first component is kept, cut at the first '!' or, when there is none, at the first
    // '.'.
    auto cut = name.find('!');
    if (cut == std::string::npos) cut = name.find('.');
    if (cut != std::string::npos) name.erase(cut);
    const Variant key(name);

    if (auto e = proc->DataElements()->Item(key)) return e;
    if (auto l = proc->Labels()->Item(key)) return l;
    if (name == "Me") return mod;
    if (auto e = mod->declarations()->DataElements()->Item(key)) return e;
    if (auto p = mod->Procedures()->Item(key)) return p;

    const std::string& procName = proc->Name();
    // True when the procedure is this name's own property procedure: inside "Value(Get)", name
    // "Value" matches since 10 = 5 + 5, '(' sits at 5 and "et)" follows at 7.
    const bool insideOwnProperty = procName.size() == name.size() + 5 && procName.compare(0, name.size(), name) == 0 &&
                                   procName[name.size()] == '(' && procName.compare(name.size() + 2, 3, "et)") == 0;
    // Inside the name's own property procedure the choice between the
    // reading and the writing procedure is reversed. Where nobody says
    // whether the name is read or written (a name selected in the code
    // window), it is the procedure it stands in: inside Property Get Value,
    // Value is the Get's own value.
    if (insideOwnProperty && !modified) return proc;
    const bool written = modified.value_or(false);
    // Inside "Value(Let)", a read looks up Value(Let) then Value(Set), and a write looks up
    // Value(Get).
    if (auto p = findProperty(*mod->Procedures(), name, insideOwnProperty ? !written : written)) return p;
    if (auto p = mod->DeclaredProcedures()->Item(key)) return p;
    if (auto t = mod->UserDefinedTypes()->Item(key)) return t;

    auto modules = mod->parentAs<ksModules>();
    if (!modules) automation::raise(91, "ksProject");
    for (auto& m : modules->itemsAs<ksModule>()) {
        if (m->Name() == name) return m;
        // Other modules count only for what they expose: public module-level data, procedures not
        // marked Private, and non-private types of standard modules.
        if (auto e = m->declarations()->DataElements()->element(key); e && e->fields.Scope == "Public") return e;
        if (auto p = m->Procedures()->procedure(key); p && p->fields.Scope != "Private") return p;
        if (auto p = m->DeclaredProcedures()->procedure(key); p && p->fields.Scope != "Private") return p;
        if (m->fields.ModuleType == "Module")
            if (auto t = m->UserDefinedTypes()->type(key); t && t->fields.Scope != "Private") return t;
    }
    return unknown(name);
}

// Splits referenceName into the objects its components denote, using up the string as it goes. An
// empty collection means the first component could not be resolved; after that, each step that
// fails adds a placeholder instead of ending the list.
CollectionPtr ksProject::CollectNameComponents(std::string& referenceName, const std::shared_ptr<ksProcedure>& proc,
                                               const std::shared_ptr<ksModule>& mod, const Variant& modified) {
    auto result = Collection::create();
    ObjectPtr obj;
    if (!automation::ignoringErrors([&] {
            obj = ResolveName(referenceName, proc, mod,
                              modified.isMissing() ? std::nullopt : std::optional<bool>(modified.toBool()));
        }))
        return result;
    result->Add(Variant(obj));
    PopComponent(referenceName);

    // The project goes to each FollowReference as its project argument.
    const ObjectPtr self = shared_from_this();
    while (!referenceName.empty()) {
        // The name is taken back only from a call that succeeded: a failed
        // one must not use up the component the placeholder is named after.
        const bool followed = automation::ignoringErrors([&] {
            if (!obj) automation::raise(91, "ksProject");
            Args a{Variant(referenceName), Variant(self), modified};
            const Variant next = obj->invoke("FollowReference", automation::CallKind::Method, a);
            obj = next.toObject();
            referenceName = a.values()[0].toString();
        });
        if (!followed) obj = unknown(PopComponent(referenceName));
        result->Add(Variant(obj));
    }
    return result;
}

// Looked up in order: "Me", declarations data (only when Procedures holds at least one procedure),
// procedures, types, then the property form chosen by `modified`; null when none matches.
ObjectPtr ksModule::Item(const std::string& itemName, bool modified) {
    if (itemName == "Me") return shared_from_this();
    const Variant key(itemName);
    if (procedures_->Count() > 0)
        if (auto e = declarations()->DataElements()->Item(key)) return e;
    if (auto p = procedures_->Item(key)) return p;
    if (auto t = userDefinedTypes_->Item(key)) return t;
    return findProperty(*procedures_, itemName, modified);
}

ObjectPtr ksModule::FollowReference(std::string& referenceName, const std::shared_ptr<ksProject>&,
                                    const Variant& modified) {
    const std::string comp = PopComponent(referenceName);
    // The written flag is set only when this component is the last one.
    if (auto r = Item(comp, writtenLast(modified, referenceName))) return r;
    return unknown(comp);
}

// Follows a procedure's value into the module named by its return type, so a return type of "New
// Class1" leads into Class1.
ObjectPtr ksProcedure::FollowReference(std::string& referenceName, const std::shared_ptr<ksProject>& project,
                                       const Variant&) {
    const std::string type = withoutNew(fields.ReturnType);
    const std::string comp = PopComponent(referenceName);
    if (!project) automation::raise(91, "ksProcedure");
    if (auto m = project->Modules()->module(Variant(type)))
        if (auto r = m->Item(comp)) return r;
    return unknown(comp);
}

ObjectPtr ksDataElement::FollowReference(std::string& referenceName, const std::shared_ptr<ksProject>& project,
                                         const Variant& modified) {
    const std::string type = withoutNew(fields.DataType);
    const std::string comp = PopComponent(referenceName);
    const bool written = writtenLast(modified, referenceName);
    if (!project) automation::raise(91, "ksDataElement");
    const Variant typeKey(type);
    if (auto m = project->Modules()->module(typeKey))
        if (auto r = m->Item(comp, written)) return r;
    // Without a matching module, the type is first sought among the types of this element's own
    // module.
    if (auto t = module()->UserDefinedTypes()->type(typeKey))
        if (auto member = t->Members()->Item(Variant(comp))) return member;
    for (auto& m : project->Modules()->itemsAs<ksModule>()) {
        if (m->fields.ModuleType != "Module") continue;
        auto t = m->UserDefinedTypes()->type(typeKey);
        if (!t || t->fields.Scope == "Private") continue;
        if (auto member = t->Members()->Item(Variant(comp))) return member;
        // The first non-private type of that name in a standard module decides: a missing member
        // there ends the search with a placeholder.
        return unknown(comp);
    }
    return unknown(comp);
}

bool ksProcedure::IsComponentEvent() const {
    // True for names like "Form_Load" whose prefix is one of these component words.
    const auto part = eventObjectPart(fields.Name);
    return part && (*part == "Class" || *part == "Form" || *part == "MDIForm" || *part == "UserDocument" ||
                    *part == "UserControl");
}

bool ksProcedure::IsControlEvent() const {
    const auto part = eventObjectPart(fields.Name);
    if (!part) return false;
    auto m = module();
    if (!m) automation::raise(91, "ksProcedure");
    // A control event's prefix names a module-level data element whose DataClass is "Control".
    auto e = m->declarations()->DataElements()->element(Variant(*part));
    return e && e->fields.DataClass == "Control";
}

bool ksProcedure::IsUserEvent() const {
    const auto part = eventObjectPart(fields.Name);
    if (!part) return false;
    bool withEvents = false;
    // Any error while looking up the prefix makes the answer false instead of raising.
    automation::ignoringErrors([&] {
        auto m = module();
        if (!m) return;
        auto e = std::dynamic_pointer_cast<ksDataElement>(m->Item(*part));
        withEvents = e && e->fields.IsWithEvents;
    });
    return withEvents;
}

// Resolves this reference's name into its components. With an index, that instance's Modified
// decides read or write; otherwise HowReferenced 1 means read, 2 means write, and any other value
// reads first, falling back to a write when nothing resolves.
CollectionPtr ksReference::RefersTo(const Variant& index) {
    const auto proc = Procedure();
    const auto mod = Module();
    const auto project = mod->project();
    if (!project) automation::raise(91, "ksReference");
    std::string name = fields.Name;
    if (!index.isMissing()) {
        setInstance(index.toInteger());
        return project->CollectNameComponents(name, proc, mod, Variant(Modified()));
    }
    switch (HowReferenced()) {
    case 1: return project->CollectNameComponents(name, proc, mod, Variant(false));
    case 2: return project->CollectNameComponents(name, proc, mod, Variant(true));
    default: break;
    }
    CollectionPtr col = project->CollectNameComponents(name, proc, mod, Variant(false));
    if (col->Count() == 0) {
        // The name is reset because CollectNameComponents used up the copy.
        name = fields.Name;
        return project->CollectNameComponents(name, proc, mod, Variant(true));
    }
    const auto last = std::dynamic_pointer_cast<ksProcedure>(col->Item(Variant(col->Count())).toObject());
    // When the read ends at a property procedure, the components of the write resolution are
    // appended too, so a caller sees both the reading and the writing procedures.
    if (last && !last->fields.PropertyType.empty()) {
        name = fields.Name;
        const CollectionPtr writing = project->CollectNameComponents(name, proc, mod, Variant(true));
        auto e = writing->enumerate();
        Variant v;
        while (e->next(v)) col->Add(v);
    }
    return col;
}

}  // namespace ksVBParse
