/*
 * Turns the bytes of a parse-data file into a ksProject tree in two passes over one RecordReader.
 * run reads the project record, then as many module records as the project declares, builds each
 * module with its procedures, types, data elements, labels and references, and adds it to the
 * project's modules under a free name. Unless the user stopped the load, applyCrossReferences then
 * reads cross-reference records to the end and adds each referring ksReference to its target's
 * ReferencesTo. No step here catches a RecordError, whether from parsedata or from a repeated
 * reference, so a damaged file yields no tree.
 */
#include "Parser/Browser/loader.h"

#include <string>
#include <vector>

#include "Parser/Browser/class_util.h"
#include "Parser/Browser/object_model.h"

#include "automation/error.h"
#include "parser_engine/parsedata/parse_data.h"
#include "vbrt/records.h"

namespace ksVBParse {

using vbrt::RecordError;
using vbrt::RecordReader;

namespace {

// Smallest size of a CROSSREF record, to tell a damaged end of the file
// from the records it should hold.
constexpr std::size_t kCrossRefMin = 14;

// Asked through ui_.askYesNo whenever the progress reports a cancel; yes stops the load, no clears
// the cancel and reading goes on.
const char* const kCancelText = "Do you want to stop loading the parsed data?";
const char* const kCancelTitle = "Confirm Cancel";

using parsedata::CrossRefRecord;

// Builds the objects from the records that parsedata reads, so the file
// format is read by one piece of code; what is kept, renamed or refused is
// decided here.
class Loader {
public:
    // progress and ui are held by reference, so they must outlive the Loader; loadParseData keeps
    // it only for its one run call.
    Loader(std::string_view bytes, bool loadReferences, FProgress& progress, const LoadUi& ui)
        : r_(bytes), loadReferences_(loadReferences), progress_(progress), ui_(ui) {}

    LoadResult run();

private:
    std::shared_ptr<ksModule> makeModule(parsedata::ModuleRecord& record, std::size_t at);
    void addProcedures(const std::shared_ptr<ksProcedures>& list, std::vector<parsedata::ProcedureRecord>& records,
                       std::size_t at);
    std::shared_ptr<ksProcedure> makeProcedure(parsedata::ProcedureRecord& record, std::size_t at);
    void addDataElements(const std::shared_ptr<ksDataElements>& list,
                         std::vector<parsedata::DataElementRecord>& records);
    void addTypes(const std::shared_ptr<ksTypes>& list, std::vector<parsedata::TypeRecord>& records, bool isEnum);
    void addLabels(const std::shared_ptr<ksLabels>& list, std::vector<parsedata::LabelRecord>& records);
    void addReferences(const std::shared_ptr<ksReferences>& list, std::vector<parsedata::ReferenceRecord>& records,
                       eReferenceType type, std::size_t at);
    // False when the module is dropped because all its names are taken.
    bool addModule(ksModules& modules, const std::shared_ptr<ksModule>& m);

    bool askCancel() { return ui_.askYesNo(kCancelText, kCancelTitle); }
    bool applyCrossReferences(ksProject& project);
    ObjectPtr findTarget(ksProject& project, const CrossRefRecord& x, const std::shared_ptr<ksModule>& refModule,
                         const std::shared_ptr<ksProcedure>& refProcedure);

    // One reader for the whole file: run and applyCrossReferences consume it in turn, and its
    // position feeds both progress values and error offsets.
    RecordReader r_;
    // When false, the three reference lists stay empty, so every cross-reference record is still
    // read but then skipped by the index check.
    bool loadReferences_;
    FProgress& progress_;
    const LoadUi& ui_;
};

// A module without a Name takes its FileName with each dot made an underscore, so "Form1.frm"
// becomes "Form1_frm"; that default stays in the module even when it is dropped.
bool Loader::addModule(ksModules& modules, const std::shared_ptr<ksModule>& m) {
    std::string& name = m->fields.Name;
    if (name.empty()) {
        name = m->fields.FileName;
        for (char& c : name)
            if (c == '.') c = '_';
    }
    if (modules.addItem(m, name)) return true;
    // With the name taken, up to ten suffixed names are tried, "Main1", "Main2" and so on to
    // "Main10"; the first one the list accepts is written back as the module's Name.
    for (int n = 1; n <= 10; ++n) {
        const std::string candidate = name + std::to_string(n);
        if (modules.addItem(m, candidate)) {
            name = candidate;
            return true;
        }
    }
    return false;
}

// `at` is where the module's record begins, for the position of an error
// found in what it holds.
std::shared_ptr<ksModule> Loader::makeModule(parsedata::ModuleRecord& r, std::size_t at) {
    auto m = std::make_shared<ksModule>();
    // The plain fields move whole; the records under them stay in `r`.
    ModuleFields& fields = r;
    m->fields = std::move(fields);
    for (const auto& list : {m->DeclaredProcedures(), m->UserEvents(), m->Procedures()}) list->setParent(m);
    m->UserDefinedTypes()->setParent(m);
    m->Enumerations()->setParent(m);
    addProcedures(m->DeclaredProcedures(), r.DeclaredProcedures, at);
    addProcedures(m->UserEvents(), r.UserEvents, at);
    addTypes(m->UserDefinedTypes(), r.UserDefinedTypes, false);
    addTypes(m->Enumerations(), r.Enumerations, true);
    addProcedures(m->Procedures(), r.Procedures, at);
    return m;
}

void Loader::addProcedures(const std::shared_ptr<ksProcedures>& list, std::vector<parsedata::ProcedureRecord>& records,
                           std::size_t at) {
    for (parsedata::ProcedureRecord& record : records) {
        auto p = makeProcedure(record, at);
        // A procedure whose key is already in the list is dropped without error and never
        // parented; keyFor is told whether it is a property procedure.
        if (list->addItem(p, ksProcedures::keyFor(p->Name(), !p->fields.PropertyType.empty()))) p->setParent(list);
    }
}

std::shared_ptr<ksProcedure> Loader::makeProcedure(parsedata::ProcedureRecord& r, std::size_t at) {
    auto p = std::make_shared<ksProcedure>();
    ProcedureFields& fields = r;
    p->fields = std::move(fields);
    p->DataElements()->setParent(p);
    p->Labels()->setParent(p);
    for (const auto& refs : {p->Keywords(), p->References(), p->Strings()}) refs->setParent(p);
    addDataElements(p->DataElements(), r.DataElements);
    addReferences(p->Keywords(), r.Keywords, RefTypeKeyword, at);
    addLabels(p->Labels(), r.Labels);
    addReferences(p->References(), r.References, RefTypeReference, at);
    addReferences(p->Strings(), r.Strings, RefTypeString, at);
    return p;
}

// Used for procedure data elements and for type members alike; a repeated name drops the later
// element silently.
void Loader::addDataElements(const std::shared_ptr<ksDataElements>& list,
                             std::vector<parsedata::DataElementRecord>& records) {
    for (parsedata::DataElementRecord& r : records) {
        auto e = std::make_shared<ksDataElement>();
        e->fields = std::move(r);
        const DataElementFields& f = e->fields;
        if (list->addItem(e, ksDataElements::keyFor(f.Name))) e->setParent(list);
    }
}

// Members are filled before the type joins the list, and a type whose Name is already there is
// dropped together with its members.
void Loader::addTypes(const std::shared_ptr<ksTypes>& list, std::vector<parsedata::TypeRecord>& records, bool isEnum) {
    for (parsedata::TypeRecord& r : records) {
        auto t = std::make_shared<ksType>();
        TypeFields& fields = r;
        t->fields = std::move(fields);
        t->IsEnum = isEnum;
        t->Members()->setParent(t);
        addDataElements(t->Members(), r.Members);
        if (list->addItem(t, t->fields.Name)) t->setParent(list);
    }
}

void Loader::addLabels(const std::shared_ptr<ksLabels>& list, std::vector<parsedata::LabelRecord>& records) {
    for (parsedata::LabelRecord& r : records) {
        auto l = std::make_shared<ksCodeLabel>();
        l->fields = std::move(r);
        // One trailing colon is removed, so "Retry:" is stored as "Retry"; a label that is empty
        // or only ":" is skipped.
        if (!l->fields.Name.empty() && l->fields.Name.back() == ':') l->fields.Name.pop_back();
        if (l->fields.Name.empty()) continue;
        if (list->addItem(l, l->fields.Name)) l->setParent(list);
    }
}

void Loader::addReferences(const std::shared_ptr<ksReferences>& list, std::vector<parsedata::ReferenceRecord>& records,
                           eReferenceType type, std::size_t at) {
    // The list type is set even when references are not loaded, so each list reports its kind
    // either way.
    list->setReferenceType(type);
    if (!loadReferences_) return;
    for (parsedata::ReferenceRecord& r : records) {
        auto ref = std::make_shared<ksReference>();
        ref->fields = std::move(r);
        // The engine keys these lists by the upper-cased name, so a
        // repeated name cannot come from it; positions in the cross
        // references would be off by one if it were dropped.
        if (!list->addItem(ref, ref->Name()))
            throw RecordError("damaged file: reference " + ref->Name() + " stored twice", at);
        ref->setParent(list);
    }
}

// Finds the object a cross-reference record points at, or null when any step of the lookup fails
// or the kind is not one handled here. Most kinds name the target module in TargetModule and the
// owner in TargetParent; procedures take their module from TargetParent and try Procedures before
// DeclaredProcedures.
ObjectPtr Loader::findTarget(ksProject& project, const CrossRefRecord& x, const std::shared_ptr<ksModule>& refModule,
                             const std::shared_ptr<ksProcedure>& refProcedure) {
    const ksModules& modules = *project.Modules();
    const Variant name(x.TargetName);
    auto targetModule = [&] { return modules.module(Variant(x.TargetModule)); };
    switch (x.Kind) {
    case parsedata::kRefModule: return modules.Item(name);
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
        // Labels are looked up in the target module's procedure named by RefProcedure, matched
        // with findExact.
        auto p = m ? std::dynamic_pointer_cast<ksProcedure>(m->Procedures()->findExact(x.RefProcedure)) : nullptr;
        return p ? p->Labels()->Item(name) : nullptr;
    }
    case parsedata::kRefTypeMember: {
        // A type member's owner is resolved like a name written in the referring procedure, so
        // both the referring module and procedure are needed; any error while resolving leaves the
        // record without a target.
        if (!refModule || !refProcedure) return nullptr;
        ObjectPtr owner;
        if (!automation::ignoringErrors([&] { owner = project.ResolveName(x.TargetParent, refProcedure, refModule); }))
            return nullptr;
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
    default: return nullptr;
    }
}

// Returns false when the user stopped the load.
bool Loader::applyCrossReferences(ksProject& project) {
    // Cross-reference records name a reference by its 1-based position in the referring
    // procedure's References list, in the order addReferences added them. The module, procedure
    // and that list are looked up again only when RefModule or RefProcedure changes from the
    // previous record, so a run of records for one procedure shares one lookup.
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
        // Asks the reader for room for one more record of at least kCrossRefMin bytes before
        // reading it.
        r_.requireItems(1, kCrossRefMin);
        const CrossRefRecord x = parsedata::ReadCrossRef(r_);
        if (progress_.canceled()) {
            if (askCancel()) return false;
            progress_.setCanceled(false);
        }
        // `first` forces the lookup for the first record even when its RefModule equals the empty
        // lastModule; progress moves only on a change of module.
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

        // RefIndex 3 picks references[2]; zero, negative or past-the-end indexes, and any index
        // when the procedure was not found, are skipped.
        if (x.RefIndex < 1 || static_cast<std::size_t>(x.RefIndex) > references.size()) continue;
        const auto& ref = references[static_cast<std::size_t>(x.RefIndex - 1)];
        const ObjectPtr target = findTarget(project, x, module, procedure);
        auto node = std::dynamic_pointer_cast<ksReferencedNode>(target);
        // Only targets that are referenced nodes with a ReferencesTo collection gain the
        // reference; other targets and nulls are ignored.
        if (node && node->ReferencesTo()) node->ReferencesTo()->Add(Variant(ObjectPtr(ref)));
    }
    return true;
}

// A cancel during the module pass returns the modules read so far with canceled set and skips the
// cross references; the rest of the file is never read.
LoadResult Loader::run() {
    LoadResult result;
    auto project = std::make_shared<ksProject>();
    project->fields = parsedata::ReadProjectRecord(r_);
    const auto& modules = project->Modules();
    modules->setParent(project);
    // Modules dropped by addModule still count toward ModulesCount, since their record was read; a
    // count of zero or less reads no module.
    for (int16_t i = 0; i < project->ModulesCount(); ++i) {
        const std::size_t at = r_.position();
        parsedata::ModuleRecord record = parsedata::ReadModule(r_);
        auto m = makeModule(record, at);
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
