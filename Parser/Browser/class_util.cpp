/*
 * Shared helpers for the parse-tree classes: AddDescLine builds Description texts, PopComponent
 * splits reference names, and the handle functions turn objects given to callers into pointers
 * that share their project's ownership. handingOutHandles wraps a class's getters, methods and
 * enumerator so each object they return passes through treeHandle, which finds the project with
 * treeRoot. ReleaseTree walks modules, procedures and types from the top down. It cuts parent and
 * ReferencesTo links so objects still held stop reaching into the tree.
 */
#include "Parser/Browser/class_util.h"

#include "Parser/Browser/object_model.h"

namespace ksVBParse {

bool isTypeChar(char c) { return c == '!' || c == '@' || c == '#' || c == '$' || c == '%' || c == '&'; }

std::string dropTypeChar(std::string_view s) {
    // Only one trailing character is dropped: "x$" gives "x" and "x$$" gives "x$"; an empty view
    // comes back empty.
    if (!s.empty() && isTypeChar(s.back())) s.remove_suffix(1);
    return std::string(s);
}

namespace {

std::string expandLineEnds(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Replaces the four-character escape (backslash r backslash n) with a real CR LF; i += 3
        // plus the loop step moves past all four characters, while a lone backslash r stays as
        // typed.
        if (s.compare(i, 4, "\\r\\n") == 0) {
            out += "\r\n";
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

void AddDescLine(std::string& desc, const std::string& label, const Variant& value) {
    switch (value.type()) {
    case automation::VarType::String: {
        const std::string text = expandLineEnds(value.toString());
        // A text that is empty after expansion adds no line at all, not even the label.
        if (text.empty()) return;
        desc += label + text + "\r\n";
        return;
    }
    case automation::VarType::Boolean:
        if (value.toBool()) desc += label + "\r\n";
        return;
    case automation::VarType::Integer:
    case automation::VarType::Long:
        // Integer and Long zero are left out; other types, a zero Double included, fall through
        // and are written with their label.
        if (value.toLong() == 0) return;
        break;
    default: break;
    }
    desc += label + value.toString() + "\r\n";
}

std::string PopComponent(std::string& referenceName) {
    std::string first;
    std::size_t p = std::string::npos;
    // A double quote anywhere makes the whole name one component; otherwise the first "!" wins
    // over the first ".": "A.B!C" yields "A.B" and leaves "C", and "Mod.Proc.x" yields "Mod" and
    // leaves "Proc.x".
    if (referenceName.find('"') == std::string::npos) {
        p = referenceName.find('!');
        if (p == std::string::npos) p = referenceName.find('.');
    }
    if (p == std::string::npos) {
        first = std::move(referenceName);
        // A moved-from string has unspecified contents, so clear() guarantees the caller an empty
        // remainder.
        referenceName.clear();
    } else {
        first = referenceName.substr(0, p);
        referenceName.erase(0, p + 1);
    }
    return first;
}

ObjectPtr treeRoot(const Object& o) {
    // weak_from_this on a const object gives a pointer to const, hence the const_cast; a project
    // not owned by a shared_ptr locks to null.
    if (dynamic_cast<const ksProject*>(&o)) return const_cast<Object&>(o).weak_from_this().lock();
    const auto* node = dynamic_cast<const ksNode*>(&o);
    ObjectPtr up = node ? node->parent() : nullptr;
    while (up) {
        if (dynamic_cast<const ksProject*>(up.get())) return up;
        node = dynamic_cast<const ksNode*>(up.get());
        // A parent that is neither a project nor a ksNode ends the walk with null, as does a
        // missing parent.
        if (!node) return nullptr;
        up = node->parent();
    }
    return nullptr;
}

Variant treeHandle(const Variant& v) {
    if (!v.isObject()) return v;
    const ObjectPtr object = v.toObject();
    if (!object) return v;
    if (auto* c = dynamic_cast<Collection*>(object.get())) {
        // The collection itself is returned unchanged, but from now on its items come out through
        // treeHandle.
        c->setItemView(&treeHandle);
        return v;
    }
    const ObjectPtr root = treeRoot(*object);
    // The aliasing pointer shares the project's ownership while pointing at the object; with no
    // root the plain pointer goes out.
    return root ? Variant(ObjectPtr(root, object.get())) : v;
}

Variant ownedHandle(const Object& owner, const ObjectPtr& part) {
    // The root is found from the owner, because the part has no parent link to walk.
    const ObjectPtr root = part ? treeRoot(owner) : nullptr;
    return treeHandle(Variant(root ? ObjectPtr(root, part.get()) : part));
}

namespace {

class HandleEnumerator : public automation::Enumerator {
public:
    explicit HandleEnumerator(std::unique_ptr<automation::Enumerator> inner) : inner_(std::move(inner)) {}
    bool next(Variant& item) override {
        if (!inner_->next(item)) return false;
        item = treeHandle(item);
        return true;
    }

private:
    std::unique_ptr<automation::Enumerator> inner_;
};

}  // namespace

ClassInfo handingOutHandles(ClassInfo info) {
    for (automation::MemberInfo& m : info.members) {
        // Setters are not wrapped; only values coming out of getters and methods are turned into
        // handles.
        if (m.get) m.get = [g = std::move(m.get)](Object& o, Args& a) { return treeHandle(g(o, a)); };
        if (m.method) m.method = [f = std::move(m.method)](Object& o, Args& a) { return treeHandle(f(o, a)); };
    }
    if (info.enumerate)
        info.enumerate = [e = std::move(info.enumerate)](Object& o) -> std::unique_ptr<automation::Enumerator> {
            return std::make_unique<HandleEnumerator>(e(o));
        };
    return info;
}

namespace {

void releaseElements(const std::shared_ptr<ksDataElements>& elements) {
    // Each collection's own parent link is cut before those of its items.
    elements->setParent(nullptr);
    for (auto& e : elements->itemsAs<ksDataElement>()) {
        e->setParent(nullptr);
        e->setReferencesTo(nullptr);
    }
}

void releaseReferences(const std::shared_ptr<ksReferences>& refs) {
    refs->setParent(nullptr);
    for (auto& r : refs->itemsAs<ksReference>()) r->setParent(nullptr);
}

void releaseProcedures(const std::shared_ptr<ksProcedures>& procs) {
    procs->setParent(nullptr);
    for (auto& p : procs->itemsAs<ksProcedure>()) {
        p->setParent(nullptr);
        releaseElements(p->DataElements());
        releaseReferences(p->References());
        releaseReferences(p->Strings());
        releaseReferences(p->Keywords());
        p->Labels()->setParent(nullptr);
        for (auto& l : p->Labels()->itemsAs<ksCodeLabel>()) {
            l->setParent(nullptr);
            l->setReferencesTo(nullptr);
        }
        p->setReferencesTo(nullptr);
    }
}

void releaseTypes(const std::shared_ptr<ksTypes>& types) {
    types->setParent(nullptr);
    for (auto& t : types->itemsAs<ksType>()) {
        t->setParent(nullptr);
        releaseElements(t->Members());
    }
}

}  // namespace

void ReleaseTree(const std::shared_ptr<ksProject>& project) {
    // A missing project or modules collection does nothing; otherwise modules are cut loose first,
    // then each module's procedure and type lists, and the module itself last.
    if (!project || !project->Modules()) return;
    const auto& modules = project->Modules();
    modules->setParent(nullptr);
    for (auto& m : modules->itemsAs<ksModule>()) {
        releaseProcedures(m->DeclaredProcedures());
        releaseProcedures(m->Procedures());
        releaseProcedures(m->UserEvents());
        releaseTypes(m->UserDefinedTypes());
        releaseTypes(m->Enumerations());
        m->setParent(nullptr);
        m->setReferencesTo(nullptr);
    }
}

}  // namespace ksVBParse
