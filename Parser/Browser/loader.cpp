#include "loader.h"

#include <string>
#include <vector>

#include "class_util.h"
#include "object_model.h"

#include "parsedata/parse_data.h"
#include "vbrt/records.h"

namespace ksVBParse {

using vbrt::RecordError;
using vbrt::RecordReader;

namespace {

// Smallest size of each record, to check a count before reading that many.
constexpr std::size_t kModuleMin = 90;
constexpr std::size_t kProcedureMin = 46;
constexpr std::size_t kDataElementMin = 46;
constexpr std::size_t kTypeMin = 10;
constexpr std::size_t kLabelMin = 6;
constexpr std::size_t kReferenceMin = 6;
constexpr std::size_t kInstanceSize = 8;
constexpr std::size_t kCrossRefMin = 14;

const char* const kCancelText = "Do you want to stop loading the parsed data?";
const char* const kCancelTitle = "Confirm Cancel";

using parsedata::CrossRefRecord;

class Loader {
public:
    Loader(std::string_view bytes, bool loadReferences, FProgress& progress, const LoadUi& ui)
        : r_(bytes), loadReferences_(loadReferences), progress_(progress), ui_(ui) {}

    LoadResult run();

private:
    std::shared_ptr<ksProject> readProject();
    std::shared_ptr<ksModule> readModule();
    void readProcedures(const std::shared_ptr<ksProcedures>& list, int16_t count);
    std::shared_ptr<ksProcedure> readProcedure();
    void readDataElements(const std::shared_ptr<ksDataElements>& list, int16_t count);
    void readTypes(const std::shared_ptr<ksTypes>& list, int16_t count, bool isEnum);
    void readLabels(const std::shared_ptr<ksLabels>& list, int16_t count);
    void readReferences(const std::shared_ptr<ksReferences>& list, int16_t count, eReferenceType type);
    ReferenceFields readReference();
    // False when the module is dropped because all its names are taken.
    bool addModule(ksModules& modules, const std::shared_ptr<ksModule>& m);

    bool askCancel() { return ui_.askYesNo(kCancelText, kCancelTitle); }
    bool applyCrossReferences(ksProject& project);
    ObjectPtr findTarget(ksProject& project, const CrossRefRecord& x, const std::shared_ptr<ksModule>& refModule,
                         const std::shared_ptr<ksProcedure>& refProcedure);

    RecordReader r_;
    bool loadReferences_;
    FProgress& progress_;
    const LoadUi& ui_;
};

std::shared_ptr<ksProject> Loader::readProject() {
    auto project = std::make_shared<ksProject>();
    ProjectFields& f = project->fields;
    f.ProjectFile = r_.readString();
    const vbrt::ArrayHeader h = r_.readArrayHeader(2);
    f.FileNamesIsEmpty = h.dimensions == 0;
    f.FileNamesLowerBound = h.lowerBound;
    f.FileNames.reserve(static_cast<std::size_t>(h.count));
    for (int32_t i = 0; i < h.count; ++i) f.FileNames.push_back(r_.readString());
    f.FileCount = r_.readInt16();
    f.ModulesCount = r_.readInt16();
    project->Modules()->setParent(project);
    return project;
}

bool Loader::addModule(ksModules& modules, const std::shared_ptr<ksModule>& m) {
    std::string& name = m->fields.Name;
    if (name.empty()) {
        name = m->fields.FileName;
        for (char& c : name)
            if (c == '.') c = '_';
    }
    if (modules.addItem(m, name)) return true;
    for (int n = 1; n <= 10; ++n) {
        const std::string candidate = name + std::to_string(n);
        if (modules.addItem(m, candidate)) {
            name = candidate;
            return true;
        }
    }
    return false;
}

std::shared_ptr<ksModule> Loader::readModule() {
    auto m = std::make_shared<ksModule>();
    ModuleFields& f = m->fields;
    for (int16_t& d : f.DefType) d = r_.readInt16();
    f.FileName = r_.readString();
    f.HelpId = r_.readInt32();
    f.IsCreatable = r_.readBool();
    f.IsMultiUse = r_.readBool();
    f.IsPublic = r_.readBool();
    f.LineCount = r_.readInt32();
    f.ModuleType = r_.readString();
    f.Name = r_.readString();
    f.OptionExplicit = r_.readBool();
    f.OptionCompare = r_.readString();
    f.OptionBase = r_.readInt16();
    f.VBDescription = r_.readString();
    f.ProceduresCount = r_.readInt16();
    f.DeclaredProceduresCount = r_.readInt16();
    f.UserEventsCount = r_.readInt16();
    f.UserDefinedTypesCount = r_.readInt16();
    f.EnumerationsCount = r_.readInt16();
    for (const auto& list : {m->DeclaredProcedures(), m->UserEvents(), m->Procedures()}) list->setParent(m);
    m->UserDefinedTypes()->setParent(m);
    m->Enumerations()->setParent(m);
    readProcedures(m->DeclaredProcedures(), f.DeclaredProceduresCount);
    readProcedures(m->UserEvents(), f.UserEventsCount);
    readTypes(m->UserDefinedTypes(), f.UserDefinedTypesCount, false);
    readTypes(m->Enumerations(), f.EnumerationsCount, true);
    readProcedures(m->Procedures(), f.ProceduresCount);
    return m;
}

void Loader::readProcedures(const std::shared_ptr<ksProcedures>& list, int16_t count) {
    r_.requireItems(count, kProcedureMin);
    for (int16_t i = 0; i < count; ++i) {
        auto p = readProcedure();
        if (list->addItem(p, ksProcedures::keyFor(p->Name(), !p->fields.PropertyType.empty()))) p->setParent(list);
    }
}

std::shared_ptr<ksProcedure> Loader::readProcedure() {
    auto p = std::make_shared<ksProcedure>();
    ProcedureFields& f = p->fields;
    f.Alias = r_.readString();
    f.HelpId = r_.readInt32();
    f.IsStatic = r_.readBool();
    f.IsDefaultedDataType = r_.readBool();
    f.Library = r_.readString();
    f.LineCount = r_.readInt32();
    f.LineNumber = r_.readInt32();
    f.Name = r_.readString();
    f.ProcedureType = r_.readString();
    f.PropertyType = r_.readString();
    f.Scope = r_.readString();
    f.ReturnType = r_.readString();
    f.TypeChar = r_.readString();
    f.VBDescription = r_.readString();
    f.DataElementsCount = r_.readInt16();
    f.KeywordsCount = r_.readInt16();
    f.LabelsCount = r_.readInt16();
    f.ReferencesCount = r_.readInt16();
    r_.readInt16();  // reserved
    f.StringsCount = r_.readInt16();
    p->DataElements()->setParent(p);
    p->Labels()->setParent(p);
    for (const auto& refs : {p->Keywords(), p->References(), p->Strings()}) refs->setParent(p);
    readDataElements(p->DataElements(), f.DataElementsCount);
    readReferences(p->Keywords(), f.KeywordsCount, RefTypeKeyword);
    readLabels(p->Labels(), f.LabelsCount);
    readReferences(p->References(), f.ReferencesCount, RefTypeReference);
    readReferences(p->Strings(), f.StringsCount, RefTypeString);
    return p;
}

void Loader::readDataElements(const std::shared_ptr<ksDataElements>& list, int16_t count) {
    r_.requireItems(count, kDataElementMin);
    for (int16_t i = 0; i < count; ++i) {
        auto e = std::make_shared<ksDataElement>();
        DataElementFields& f = e->fields;
        f.ArgOption = r_.readString();
        f.ConstantValue = r_.readString();
        r_.readString();  // reserved
        f.DataClass = r_.readString();
        f.DataType = r_.readString();
        f.Dimension = r_.readString();
        f.IsStatic = r_.readBool();
        f.IsArray = r_.readBool();
        f.IsConstant = r_.readBool();
        f.IsOptional = r_.readBool();
        f.IsParamArray = r_.readBool();
        f.IsPreserved = r_.readBool();
        f.IsUserType = r_.readBool();
        f.IsDefaultedDataType = r_.readBool();
        f.IsWithEvents = r_.readBool();
        f.LineNumber = r_.readInt32();
        f.Name = r_.readString();
        f.ReDimCount = r_.readInt16();
        f.Scope = r_.readString();
        f.TypeName = r_.readString();
        f.TypeChar = r_.readString();
        r_.readInt16();  // reserved
        if (list->addItem(e, ksDataElements::keyFor(f.Name))) e->setParent(list);
    }
}

void Loader::readTypes(const std::shared_ptr<ksTypes>& list, int16_t count, bool isEnum) {
    r_.requireItems(count, kTypeMin);
    for (int16_t i = 0; i < count; ++i) {
        auto t = std::make_shared<ksType>();
        t->fields.Scope = r_.readString();
        t->fields.Name = r_.readString();
        t->fields.LineNumber = r_.readInt32();
        t->fields.MembersCount = r_.readInt16();
        t->IsEnum = isEnum;
        t->Members()->setParent(t);
        readDataElements(t->Members(), t->fields.MembersCount);
        if (list->addItem(t, t->fields.Name)) t->setParent(list);
    }
}

void Loader::readLabels(const std::shared_ptr<ksLabels>& list, int16_t count) {
    r_.requireItems(count, kLabelMin);
    for (int16_t i = 0; i < count; ++i) {
        auto l = std::make_shared<ksCodeLabel>();
        l->fields.Name = r_.readString();
        l->fields.LineNumber = r_.readInt32();
        if (!l->fields.Name.empty() && l->fields.Name.back() == ':') l->fields.Name.pop_back();
        if (l->fields.Name.empty()) continue;
        if (list->addItem(l, l->fields.Name)) l->setParent(list);
    }
}

ReferenceFields Loader::readReference() {
    ReferenceFields f;
    f.Name = r_.readString();
    const std::size_t at = r_.position();
    f.InstanceCount = r_.readInt16();
    const vbrt::ArrayHeader h = r_.readArrayHeader(kInstanceSize);
    const int32_t stored = h.dimensions == 0 ? 0 : h.count;
    if (stored != f.InstanceCount)
        throw RecordError("damaged file: reference " + f.Name + " claims " + std::to_string(f.InstanceCount) +
                              " instances but stores " + std::to_string(stored),
                          at);
    f.InstancesLowerBound = h.lowerBound;
    f.Instances.resize(static_cast<std::size_t>(stored));
    for (RefInstance& i : f.Instances) {
        i.LineNumber = r_.readInt32();
        i.LineReferenceCount = r_.readInt16();
        i.Modified = r_.readBool();
    }
    return f;
}

void Loader::readReferences(const std::shared_ptr<ksReferences>& list, int16_t count, eReferenceType type) {
    list->setReferenceType(type);
    r_.requireItems(count, kReferenceMin);
    for (int16_t i = 0; i < count; ++i) {
        const std::size_t at = r_.position();
        ReferenceFields f = readReference();
        if (!loadReferences_) continue;
        auto ref = std::make_shared<ksReference>();
        ref->fields = std::move(f);
        // The engine keys these lists by the upper-cased name, so a
        // repeated name cannot come from it; positions in the cross
        // references would be off by one if it were dropped.
        if (!list->addItem(ref, ref->Name()))
            throw RecordError("damaged file: reference " + ref->Name() + " stored twice", at);
        ref->setParent(list);
    }
}

ObjectPtr Loader::findTarget(ksProject& project, const CrossRefRecord& x, const std::shared_ptr<ksModule>& refModule,
                             const std::shared_ptr<ksProcedure>& refProcedure) {
    const ksModules& modules = *project.Modules();
    const Variant name(x.TargetName);
    auto targetModule = [&] { return modules.module(Variant(x.TargetModule)); };
    switch (x.Kind) {
    case parsedata::kRefModule:
        return modules.Item(name);
    case parsedata::kRefProcedure: {
        auto m = modules.module(Variant(x.TargetParent));
        if (!m) return nullptr;
        if (auto p = m->Procedures()->Item(name)) return p;
        return m->DeclaredProcedures()->Item(name);
    }
    case parsedata::kRefDataElement: {
        auto m = targetModule();
        auto p = m ? m->Procedures()->procedure(Variant(x.TargetParent)) : nullptr;
        return p ? p->DataElements()->Item(name) : nullptr;
    }
    case parsedata::kRefType: {
        auto m = targetModule();
        return m ? m->UserDefinedTypes()->Item(name) : nullptr;
    }
    case parsedata::kRefLabel: {
        auto m = targetModule();
        auto p = m ? std::dynamic_pointer_cast<ksProcedure>(m->Procedures()->findExact(x.RefProcedure)) : nullptr;
        return p ? p->Labels()->Item(name) : nullptr;
    }
    case parsedata::kRefTypeMember: {
        if (!refModule || !refProcedure) return nullptr;
        ObjectPtr owner;
        try {
            owner = project.ResolveName(x.TargetParent, refProcedure, refModule);
        } catch (const std::exception&) {
            return nullptr;
        }
        auto t = std::dynamic_pointer_cast<ksType>(owner);
        return t ? t->Members()->findExact(x.TargetName) : nullptr;
    }
    case parsedata::kRefEnum: {
        auto m = targetModule();
        return m ? m->Enumerations()->Item(name) : nullptr;
    }
    case parsedata::kRefEnumMember: {
        auto m = targetModule();
        auto e = m ? m->Enumerations()->type(Variant(x.TargetParent)) : nullptr;
        return e ? e->Members()->Item(name) : nullptr;
    }
    case parsedata::kRefEvent: {
        auto m = targetModule();
        return m ? m->UserEvents()->Item(name) : nullptr;
    }
    default:
        return nullptr;
    }
}

// Returns false when the user stopped the load.
bool Loader::applyCrossReferences(ksProject& project) {
    std::shared_ptr<ksModule> module;
    std::shared_ptr<ksProcedure> procedure;
    std::vector<std::shared_ptr<ksReference>> references;
    std::string lastModule, lastProcedure;
    bool first = true;
    auto selectProcedure = [&](const std::string& name) {
        procedure = module ? module->Procedures()->procedure(Variant(name)) : nullptr;
        references = procedure ? procedure->References()->itemsAs<ksReference>() : decltype(references){};
    };

    while (!r_.atEnd()) {
        r_.requireItems(1, kCrossRefMin);
        const CrossRefRecord x = parsedata::ReadCrossRef(r_);
        if (progress_.canceled()) {
            if (askCancel()) return false;
            progress_.setCanceled(false);
        }
        if (first || x.RefModule != lastModule) {
            module = project.Modules()->module(Variant(x.RefModule));
            selectProcedure(x.RefProcedure);
            progress_.setProcessObject(x.RefModule);
            progress_.setValue(static_cast<double>(r_.position()));
        } else if (x.RefProcedure != lastProcedure) {
            selectProcedure(x.RefProcedure);
        }
        first = false;
        lastModule = x.RefModule;
        lastProcedure = x.RefProcedure;

        if (x.RefIndex < 1 || static_cast<std::size_t>(x.RefIndex) > references.size()) continue;
        const auto& ref = references[static_cast<std::size_t>(x.RefIndex - 1)];
        const ObjectPtr target = findTarget(project, x, module, procedure);
        auto node = std::dynamic_pointer_cast<ksReferencedNode>(target);
        if (node && node->ReferencesTo()) node->ReferencesTo()->Add(Variant(ObjectPtr(ref)));
    }
    return true;
}

LoadResult Loader::run() {
    LoadResult result;
    auto project = readProject();
    const auto& modules = project->Modules();
    r_.requireItems(project->fields.ModulesCount, kModuleMin);
    for (int16_t i = 0; i < project->fields.ModulesCount; ++i) {
        auto m = readModule();
        if (addModule(*modules, m)) m->setParent(modules);
        progress_.setProcessObject(m->Name());
        if (progress_.canceled()) {
            if (askCancel()) {
                result.canceled = true;
                break;
            }
            progress_.setCanceled(false);
        }
        progress_.setValue(static_cast<double>(r_.position()));
    }
    if (!result.canceled) {
        progress_.setProcess("Loading Cross Reference Data ...");
        result.canceled = !applyCrossReferences(*project);
    }
    result.project = std::move(project);
    return result;
}

}  // namespace

LoadResult loadParseData(std::string_view bytes, bool loadReferences, FProgress& progress, const LoadUi& ui) {
    return Loader(bytes, loadReferences, progress, ui).run();
}

}  // namespace ksVBParse
