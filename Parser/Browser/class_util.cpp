#include "class_util.h"

#include "object_model.h"

namespace ksVBParse {

bool isTypeChar(char c) {
    return c == '!' || c == '@' || c == '#' || c == '$' || c == '%' || c == '&';
}

std::string dropTypeChar(std::string_view s) {
    if (!s.empty() && isTypeChar(s.back())) s.remove_suffix(1);
    return std::string(s);
}

namespace {

std::string expandLineEnds(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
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
        if (text.empty()) return;
        desc += label + text + "\r\n";
        return;
    }
    case automation::VarType::Boolean:
        if (value.toBool()) desc += label + "\r\n";
        return;
    case automation::VarType::Integer:
    case automation::VarType::Long:
        if (value.toLong() == 0) return;
        break;
    default:
        break;
    }
    desc += label + value.toString() + "\r\n";
}

std::string PopComponent(std::string& referenceName) {
    std::string first;
    std::size_t p = std::string::npos;
    if (referenceName.find('"') == std::string::npos) {
        p = referenceName.find('!');
        if (p == std::string::npos) p = referenceName.find('.');
    }
    if (p == std::string::npos) {
        first = std::move(referenceName);
        referenceName.clear();
    } else {
        first = referenceName.substr(0, p);
        referenceName.erase(0, p + 1);
    }
    return first;
}

namespace {

void releaseElements(const std::shared_ptr<ksDataElements>& elements) {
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
