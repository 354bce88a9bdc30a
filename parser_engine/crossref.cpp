/*
 * Resolves each reference of a parsed project to the items it names and writes one cross-reference
 * record per item. The CrossReferencer constructor indexes, once per project, every name a module
 * could answer to from another module. ResolveReference picks read, write or both from HowUsed.
 * ResolveChain then resolves the dotted name left to right: ResolveFirst finds the first component
 * from the procedure outward, and Resolve finds each later one through the item before it.
 * CrossReference walks modules and procedures in parse order, turns each resolved item into a
 * record with MakeRecord, writes it, and calls flush after each procedure.
 */
#include "parser_engine/crossref.h"

#include <algorithm>
#include <limits>

#include "parser_engine/progress.h"

namespace ksvb5p {
namespace {

// Procedure and reference counts are cut at 32767 so that the 1-based reference index still fits
// the record's int16_t RefIndex.
constexpr std::size_t kMaxCount = std::numeric_limits<int16_t>::max();

std::string_view withoutNew(std::string_view type) {
    constexpr std::string_view kNew = "New ";
    // Only an exact "New " prefix is dropped: "New Collection" gives "Collection", while "new
    // Collection" stays as it is.
    if (type.substr(0, kNew.size()) == kNew) type.remove_prefix(kNew.size());
    return type;
}

// The name's first component as the first lookup sees it: no trailing type
// character, leading separators skipped, cut at the next "." or "!".
std::string_view firstBase(std::string_view name) {
    name = StripTypeChar(name);
    // Leading separators are skipped, so "!Field.Value" yields the base "Field".
    std::size_t start = 0;
    while (start < name.size() && (name[start] == '.' || name[start] == '!')) ++start;
    name.remove_prefix(start);
    // Names are long dotted chains more often than not: two searches for
    // the separators cost less than a test per character.
    std::size_t end = std::min(name.size(), name.find('.'));
    // The "!" search runs only over the text before the first ".". For "rs!Name.Text" end is 7,
    // then "!" at 2 gives the base "rs". With no "." at all, find returns npos and min keeps the
    // whole size.
    end = std::min(end, name.substr(0, end).find('!'));
    return name.substr(0, end);
}

// Climbs Parent links until it reaches a module, and yields nullptr when the chain ends without
// one.
const udtModule* moduleOf(const udtItem* item) {
    while (item && item->Kind != kKindModule) item = item->Parent;
    return static_cast<const udtModule*>(item);
}

// The first Enum of `module` in list order that has a member under `key`.
const udtDataElement* enumMember(const udtModule& module, const HashedName& symbolKey, bool publicOnly) {
    for (const auto& e : module.Enumerations) {
        // The Scope test applies only to searches from other modules; publicOnly is false inside
        // the module itself, where Private Enums count too.
        if (publicOnly && e->Scope == "Private") continue;
        if (const udtDataElement* m = e->Members.FindKey(symbolKey)) return m;
    }
    return nullptr;
}

// A name's key under each list's rule, hashed once per lookup (the indexes
// ignore letter case).
struct LookupKeys {
    explicit LookupKeys(std::string_view name)
        : plain(PlainKey::view(name)),
          symbol(sameOr(plain, SymbolKey::view(name))),
          label(sameOr(plain, LabelKey::view(name))) {}

    // `plain` itself when `view` is the same text, so it is hashed once.
    static HashedName sameOr(const HashedName& plain, std::string_view view) {
        // The key views only drop characters, so an equal length means the same text and plain's
        // hash is reused. A name ending in a type character gets a shorter symbol view and is
        // hashed separately.
        return view.size() == plain.text().size() ? plain : HashedName(view);
    }

    HashedName plain;   // keyed lists
    HashedName symbol;  // symbol lists: one type character dropped
    HashedName label;   // label lists: a trailing ":" dropped
};

bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Both sides go through UpperChar, so "Form1" matches "FORM1"; unequal lengths never match.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperChar(a[i]) != UpperChar(b[i])) return false;
    return true;
}

// Splits the first component off `name` as SplitFirstComponent does.
std::string_view splitFirst(std::string_view& name) {
    // A "!" anywhere but at the start splits first, even when a "." comes before it: "a.b!c" gives
    // "a.b" and leaves "c". Otherwise the first "." not at position 0 splits. A name with neither
    // separator is taken whole and leaves rest empty.
    std::size_t split = name.find('!');
    if (split == std::string_view::npos || split == 0) {
        split = name.find('.');
        if (split == 0) split = std::string_view::npos;
    }
    std::string_view first = name.substr(0, split);
    name = split == std::string_view::npos ? std::string_view() : name.substr(split + 1);
    return first;
}

}  // namespace

struct CrossReferencer::Indexes {
    // One entry of the project-wide search for a first component: a module
    // that matches only when its Name equals the base exactly, or an item
    // that matches whenever its key does (and ends the search).
    struct Candidate {
        const udtModule* byName = nullptr;
        const udtItem* item = nullptr;
    };
    struct Entry {
        std::vector<Candidate> candidates;  // in search order
        bool closed = false;                // no later module is asked
        std::size_t seenInModule = 0;       // 1-based; the last module that offered the key
    };
    // Base -> its entry in `entries`.
    NameIndex<uint32_t> publicItems;
    std::vector<Entry> entries;
    // Type name -> Types of that name, not Private, in standard modules, in
    // parse order.
    NameIndex<std::vector<const udtUserType*>> publicTypes;
};

CrossReferencer::CrossReferencer(const udtProject& project) : project_(project), indexes_(std::make_unique<Indexes>()) {
    // For each module in parse order and each key it could answer, the
    // module's own answer to the search; a key's list stops at its first
    // unconditional answer because no later module is then asked.
    Indexes& ix = *indexes_;
    // Modules are numbered from 1 so that seenInModule's initial 0 means no module yet.
    std::size_t moduleNumber = 0;
    for (const auto& mp : project.Modules) {
        const udtModule& m = *mp;
        ++moduleNumber;
        auto consider = [&](std::string_view text) {
            const HashedName key(text);
            const uint32_t* at = ix.publicItems.find(key);
            if (!at) {
                // assign stores the index that emplace_back is about to create. at points into
                // publicItems, not into entries, so it stays usable even if entries reallocates.
                ix.publicItems.assign(text, static_cast<uint32_t>(ix.entries.size()));
                at = ix.publicItems.find(key);
                ix.entries.emplace_back();
            }
            Indexes::Entry& entry = ix.entries[*at];
            // A closed key already has its answer from an earlier module. A module that offers the
            // same name in several lists answers it once, on the first call.
            if (entry.closed || entry.seenInModule == moduleNumber) return;
            entry.seenInModule = moduleNumber;
            std::vector<Indexes::Candidate>& list = entry.candidates;
            // The module-name candidate is collected case-insensitively here but matches only on
            // exact Name equality at lookup, as SearchAllModules tests it.
            if (sameKey(m.Name, text)) list.push_back({&m, nullptr});
            const udtItem* hit = nullptr;
            const udtProcedure* decl = m.Declarations();
            const udtDataElement* e = decl ? decl->DataElements.FindKey(key) : nullptr;
            // The tests below follow SearchAllModules' order: public module variable, non-private
            // procedure, declared procedure, standard-module Type, Enum, then public Enum member.
            // The first hit therefore agrees with the module-by-module search.
            if (e && e->Scope == "Public") hit = e;
            if (!hit) {
                const udtProcedure* p = m.Procedures.FindKey(key);
                if (p && p->Scope != "Private") hit = p;
            }
            if (!hit) {
                const udtProcedure* p = m.DeclaredProcedures.FindKey(key);
                if (p && p->Scope != "Private") hit = p;
            }
            if (!hit && m.ModuleType == "Module") {
                const udtUserType* t = m.UserDefinedTypes.FindKey(key);
                if (t && t->Scope != "Private") hit = t;
            }
            if (!hit) {
                const udtUserType* t = m.Enumerations.FindKey(key);
                if (t && t->Scope != "Private") hit = t;
            }
            if (!hit) hit = enumMember(m, key, true);
            if (hit) {
                list.push_back({nullptr, hit});
                // Closing the entry makes later modules skip this key, because the search stops at
                // the first module with an unconditional answer.
                entry.closed = true;
            }
        };
        // Symbol lists strip a type character from their keys, plain lists do
        // not; for a base without one both keys are the same upper-cased text,
        // so one index serves every list.
        consider(m.Name);
        if (const udtProcedure* decl = m.Declarations())
            for (const auto& e : decl->DataElements) consider(SymbolKey::view(e->Name));
        for (const auto& p : m.Procedures) consider(SymbolKey::view(p->Name));
        for (const auto& p : m.DeclaredProcedures) consider(SymbolKey::view(p->Name));
        for (const auto& t : m.UserDefinedTypes) consider(PlainKey::view(t->Name));
        for (const auto& t : m.Enumerations) {
            consider(PlainKey::view(t->Name));
            for (const auto& member : t->Members) consider(SymbolKey::view(member->Name));
        }
        // Only standard modules contribute Types to publicTypes, and they do so in module parse
        // order.
        if (m.ModuleType == "Module") {
            // Each name once: the Type its key finds in the module.
            for (const auto& t : m.UserDefinedTypes) {
                std::string_view key = PlainKey::view(t->Name);
                // FindKey returns the first Type under a key, so a later Type with the same key in
                // this module is skipped, and each name enters once per module.
                if (m.UserDefinedTypes.FindKey(key) != t.get() || t->Scope == "Private") continue;
                if (auto* list = ix.publicTypes.find(key)) {
                    list->push_back(t.get());
                } else {
                    ix.publicTypes.assign(key, {t.get()});
                }
            }
        }
    }
}

CrossReferencer::~CrossReferencer() = default;

// Takes the first component off name in place: "rs!Field.Value" returns "rs" and leaves
// "Field.Value".
std::string SplitFirstComponent(std::string& name) {
    std::string_view rest = name;
    std::string first(splitFirst(rest));
    name = std::string(rest);
    return first;
}

int HowUsed(const udtReference& reference) {
    bool read = false;
    bool assigned = false;
    // A line that assigns the name and names it again reads it too
    // (Me.Name = Me.Name + 1): one instance stands for the whole line.
    for (const udtRefInstance& inst : reference.Instances) {
        if (inst.Modified) assigned = true;
        // For example, one instance with Modified false and one with Modified true and
        // LineReferenceCount 1 give both read and assigned, so the result is 3. A reference with
        // no instances is neither and comes out as 1, a read.
        if (!inst.Modified || inst.LineReferenceCount > 1) read = true;
    }
    if (assigned && read) return 3;
    return assigned ? 2 : 1;
}

const udtItem* CrossReferencer::FindItem(const udtModule& module, std::string_view name, bool assigned) const {
    // "Me" is compared with exact case and resolves to the module itself.
    if (name == "Me") return &module;
    const LookupKeys keys(name);
    if (const udtProcedure* decl = module.Declarations())
        if (const udtDataElement* e = decl->DataElements.FindKey(keys.symbol)) return e;
    if (const udtProcedure* p = module.Procedures.FindKey(keys.symbol)) return p;
    if (const udtUserType* t = module.UserDefinedTypes.FindKey(keys.plain)) return t;
    if (const udtUserType* t = module.Enumerations.FindKey(keys.plain)) return t;
    // An assignment looks for a Let before a Set; a read looks only for a Get. User events are the
    // last resort in either case.
    if (assigned) {
        if (const udtProcedure* p = module.Procedures.FindKey(keys.symbol, "(LET)")) return p;
        if (const udtProcedure* p = module.Procedures.FindKey(keys.symbol, "(SET)")) return p;
    } else if (const udtProcedure* p = module.Procedures.FindKey(keys.symbol, "(GET)")) {
        return p;
    }
    return module.UserEvents.FindKey(keys.plain);
}

const udtItem* CrossReferencer::ResolveThroughType(const udtDataElement& element, std::string_view component,
                                                   bool assigned) const {
    // The declared type is tried first as a module name, then as a Type of the element's own
    // module, then as a public Type of any standard module in parse order. The first Type that has
    // the member wins.
    std::string_view type = withoutNew(element.DataType);
    if (const udtModule* m = project_.FindModule(type))
        if (const udtItem* hit = FindItem(*m, component, assigned)) return hit;
    if (const udtModule* own = moduleOf(element.Parent))
        if (const udtUserType* t = own->UserDefinedTypes.Find(type))
            if (const udtDataElement* member = t->FindMember(component)) return member;
    const auto* types = indexes_->publicTypes.find(PlainKey::view(type));
    if (!types) return nullptr;
    for (const udtUserType* t : *types)
        if (const udtDataElement* member = t->FindMember(component)) return member;
    return nullptr;
}

const udtItem* CrossReferencer::Resolve(const udtItem& item, std::string_view& rest, bool assigned) const {
    // Every call consumes one component from rest, whatever the item kind, so ResolveChain's loop
    // always shortens rest and ends.
    std::string_view component = splitFirst(rest);
    switch (item.Kind) {
    case kKindModule: return FindItem(static_cast<const udtModule&>(item), component, assigned);
    case kKindProcedure: {
        const auto& p = static_cast<const udtProcedure&>(item);
        // A procedure leads further only when its return type names a module; any other return
        // type ends the chain.
        const udtModule* m = project_.FindModule(withoutNew(p.ReturnType));
        return m ? FindItem(*m, component, assigned) : nullptr;
    }
    case kKindDataElement: return ResolveThroughType(static_cast<const udtDataElement&>(item), component, assigned);
    // Labels and any other kind have nothing after them, so the chain stops.
    case kKindUserType: return static_cast<const udtUserType&>(item).FindMember(component);
    default: return nullptr;
    }
}

const udtItem* CrossReferencer::ResolveFirst(const udtProcedure& procedure, std::string_view name,
                                             bool assigned) const {
    // The search runs from the narrowest scope out: the procedure's own variables and labels, then
    // the module's members, then the project-wide index.
    std::string_view base = firstBase(name);
    const LookupKeys keys(base);
    if (const udtDataElement* e = procedure.DataElements.FindKey(keys.symbol)) return e;
    if (const udtLabel* l = procedure.Labels.FindKey(keys.label)) return l;
    const auto* module = static_cast<const udtModule*>(procedure.Parent);
    // A procedure whose parent is not a module has no wider scope to search.
    if (!module || module->Kind != kKindModule) return nullptr;
    if (base == "Me") return module;
    if (const udtProcedure* decl = module->Declarations())
        if (const udtDataElement* e = decl->DataElements.FindKey(keys.symbol)) return e;
    if (const udtProcedure* p = module->Procedures.FindKey(keys.symbol)) return p;
    if (const udtProcedure* p = module->UserEvents.FindKey(keys.plain)) return p;

    // Property procedures are keyed by the name and "(GET)", "(LET)" or
    // "(SET)"; the base keeps any type character here.
    auto property = [&](std::string_view suffix) { return module->Procedures.FindKey(keys.plain, suffix); };
    // The Get is tried when the procedure name contains "et)" and the reference is assigned, or
    // when neither holds; in the other two cases Let is tried, then Set.
    bool insideProperty = procedure.Name.find("et)") != std::string::npos;
    if (insideProperty == assigned) {
        if (const udtProcedure* p = property("(GET)")) return p;
    } else {
        if (const udtProcedure* p = property("(LET)")) return p;
        if (const udtProcedure* p = property("(SET)")) return p;
    }

    if (const udtProcedure* p = module->DeclaredProcedures.FindKey(keys.symbol)) return p;
    if (const udtUserType* t = module->UserDefinedTypes.FindKey(keys.plain)) return t;
    if (const udtUserType* t = module->Enumerations.FindKey(keys.plain)) return t;
    if (const udtDataElement* m = enumMember(*module, keys.symbol, false)) return m;

    // The plain and symbol keys differ in length only when the base ends in a type character.
    // Otherwise they are the same text, and the index below, keyed by that text, can answer.
    if (keys.plain.text().size() != keys.symbol.text().size()) return SearchAllModules(base);
    const uint32_t* entry = indexes_->publicItems.find(keys.symbol);
    if (!entry) return nullptr;
    // Candidates are in module parse order. An item candidate always matches; a module candidate
    // matches only when its Name equals base with the same case, and otherwise the next candidate
    // is tried.
    for (const Indexes::Candidate& c : indexes_->entries[*entry].candidates) {
        if (c.item) return c.item;
        if (c.byName->Name == base) return c.byName;
    }
    return nullptr;
}

// The project-wide search module by module. Only a first component that
// keeps a type character (as in "a$.b") comes here: the symbol lists then
// drop it from the key and the other lists do not, which the index, built
// on one key per name, cannot tell apart.
const udtItem* CrossReferencer::SearchAllModules(std::string_view base) const {
    const HashedName symbolKey(SymbolKey::view(base));
    for (const auto& mp : project_.Modules) {
        const udtModule& m = *mp;
        // Module names compare case-sensitively here, unlike the keyed lists below.
        if (m.Name == base) return &m;
        if (const udtProcedure* decl = m.Declarations())
            if (const udtDataElement* e = decl->DataElements.FindKey(symbolKey); e && e->Scope == "Public") return e;
        if (const udtProcedure* p = m.Procedures.FindKey(symbolKey); p && p->Scope != "Private") return p;
        if (const udtProcedure* p = m.DeclaredProcedures.FindKey(symbolKey); p && p->Scope != "Private") return p;
        if (m.ModuleType == "Module")
            if (const udtUserType* t = m.UserDefinedTypes.Find(base); t && t->Scope != "Private") return t;
        if (const udtUserType* t = m.Enumerations.Find(base); t && t->Scope != "Private") return t;
        if (const udtDataElement* e = enumMember(m, symbolKey, true)) return e;
    }
    return nullptr;
}

void CrossReferencer::ResolveChain(std::string_view name, const udtProcedure& procedure, bool assigned,
                                   std::vector<const udtItem*>& targets) const {
    // Each resolved component is appended in order, so targets ends holding the part of the chain
    // that resolved. For "Me.Text.Length", where Text resolves but Length does not, it holds the
    // module and Text.
    const udtItem* item = ResolveFirst(procedure, name, assigned);
    if (!item) return;
    targets.push_back(item);
    std::string_view work = name;
    // ResolveFirst reads the first component without consuming it, so it is split off here before
    // the loop resolves the rest.
    splitFirst(work);
    while (!work.empty() && item) {
        item = Resolve(*item, work, assigned);
        if (item) targets.push_back(item);
    }
}

void CrossReferencer::ResolveReference(const udtReference& reference, std::vector<const udtItem*>& targets) const {
    const auto* procedure = static_cast<const udtProcedure*>(reference.Parent);
    // Only references owned by a procedure are resolved; any other reference leaves targets
    // untouched.
    if (!procedure || procedure->Kind != kKindProcedure) return;
    switch (HowUsed(reference)) {
    case 1: ResolveChain(reference.Name, *procedure, false, targets); break;
    case 2: ResolveChain(reference.Name, *procedure, true, targets); break;
    // For a name both read and written, the read chain comes first. If it finds nothing, the write
    // chain is tried in its place.
    default: {
        ResolveChain(reference.Name, *procedure, false, targets);
        if (targets.empty()) {
            ResolveChain(reference.Name, *procedure, true, targets);
        } else if (targets.back()->Kind == kKindProcedure &&
                   !static_cast<const udtProcedure*>(targets.back())->PropertyType.empty()) {
            // A property read and written (Value, Me.Value): its Get and its
            // Let or Set; what leads to it is listed once.
            std::vector<const udtItem*> writing;
            ResolveChain(reference.Name, *procedure, true, writing);
            // std::find keeps items that both chains share, such as the module in Me.Value, from
            // being listed twice.
            for (const udtItem* item : writing)
                if (std::find(targets.begin(), targets.end(), item) == targets.end()) targets.push_back(item);
        }
    }
    }
}

bool CrossReferencer::MakeRecord(const udtItem& target, const udtProcedure& procedure, int refIndex,
                                 parsedata::CrossRefFields& r) {
    // r is cleared first, so the fields that the chosen kind does not set stay empty.
    r = {};
    auto nameOf = [](const udtItem* item) -> std::string_view {
        const udtModule* m = moduleOf(item);
        return m ? std::string_view(m->Name) : std::string_view();
    };
    switch (target.Kind) {
    case kKindModule: {
        const auto& m = static_cast<const udtModule&>(target);
        r.Kind = parsedata::kRefModule;
        r.TargetName = m.Name;
        r.TargetModule = m.Name;
        break;
    }
    case kKindProcedure: {
        const auto& p = static_cast<const udtProcedure&>(target);
        r.Kind = p.IsUserEvent ? parsedata::kRefEvent : parsedata::kRefProcedure;
        r.TargetName = p.Name;
        r.TargetParent = nameOf(&p);
        r.TargetModule = r.TargetParent;
        break;
    }
    case kKindDataElement: {
        const auto& e = static_cast<const udtDataElement&>(target);
        // A data element with no parent, or whose parent is neither a procedure nor a Type, gives
        // no record.
        if (!e.Parent) return false;
        if (e.Parent->Kind == kKindProcedure) {
            r.Kind = parsedata::kRefDataElement;
            r.TargetParent = static_cast<const udtProcedure*>(e.Parent)->Name;
        } else if (e.Parent->Kind == kKindUserType) {
            const auto* t = static_cast<const udtUserType*>(e.Parent);
            r.Kind = t->IsEnum ? parsedata::kRefEnumMember : parsedata::kRefTypeMember;
            r.TargetParent = t->Name;
        } else {
            return false;
        }
        r.TargetName = e.Name;
        r.TargetModule = nameOf(&e);
        break;
    }
    case kKindUserType: {
        const auto& t = static_cast<const udtUserType&>(target);
        r.Kind = t.IsEnum ? parsedata::kRefEnum : parsedata::kRefType;
        r.TargetName = t.Name;
        r.TargetParent = nameOf(&t);
        r.TargetModule = r.TargetParent;
        break;
    }
    case kKindLabel: {
        const auto& l = static_cast<const udtLabel&>(target);
        r.Kind = parsedata::kRefLabel;
        r.TargetName = l.Name;
        r.TargetModule = nameOf(&l);
        break;
    }
    default: return false;
    }
    r.RefModule = nameOf(&procedure);
    r.RefProcedure = procedure.Name;
    r.RefIndex = static_cast<int16_t>(refIndex);
    // A target with an empty name yields false, and the caller writes nothing for it.
    return !r.TargetName.empty();
}

bool CrossReferencer::MakeRecord(const udtItem& target, const udtProcedure& procedure, int refIndex,
                                 parsedata::CrossRefRecord& record) {
    parsedata::CrossRefFields f;
    bool made = MakeRecord(target, procedure, refIndex, f);
    // The record is filled even when MakeRecord returned false, so callers must check the result
    // before using it.
    record = parsedata::CrossRefRecord{f.Kind,
                                       std::string(f.RefModule),
                                       std::string(f.RefProcedure),
                                       std::string(f.TargetName),
                                       std::string(f.TargetParent),
                                       std::string(f.TargetModule),
                                       f.RefIndex};
    return made;
}

PassResult CrossReference(const udtProject& project, vbrt::RecordWriter& out, ProgressView& progress,
                          const std::function<bool()>& flush) {
    CrossReferencer resolver(project);
    ProgressCounter bar(progress);
    if (!project.Modules.empty()) {
        std::size_t procedures = 0;
        for (const auto& m : project.Modules) procedures += m->Procedures.size();
        // The step is an integer share of 10000 per procedure: 200 procedures give Reset(10000,
        // 50), and a project without procedures gets a step of 0.
        bar.Reset(10000, procedures ? static_cast<int>(10000 / procedures) : 0);
    }
    progress.SetPhase("Cross Referencing all items...");
    progress.SetItem(std::string(24, ' '));

    std::vector<const udtItem*> targets;
    parsedata::CrossRefFields record;
    // modulesLeft reaches 0 on entering the last module, and from then on bar.Fill is called for
    // each reference.
    std::size_t modulesLeft = project.Modules.size();
    for (const auto& m : project.Modules) {
        --modulesLeft;
        progress.SetItem(m->Name);
        bar.Advance();
        std::size_t procedureCount = std::min(m->Procedures.size(), kMaxCount);
        for (std::size_t pi = 0; pi < procedureCount; ++pi) {
            const udtProcedure& p = *m->Procedures.at(pi);
            bar.Advance();
            std::size_t refs = std::min(p.References.size(), kMaxCount);
            for (std::size_t i = 0; i < refs; ++i) {
                // Pump is called once per reference; a true result ends the pass at once with
                // Canceled.
                if (progress.Pump()) return PassResult::Canceled;
                resolver.ResolveReference(*p.References.at(i), targets);
                if (modulesLeft == 0) bar.Fill();
                // MakeRecord refuses some targets, and only the others are written, each carrying
                // the reference's 1-based position in the procedure's list.
                for (const udtItem* target : targets)
                    if (CrossReferencer::MakeRecord(*target, p, static_cast<int>(i + 1), record))
                        parsedata::WriteCrossRef(record, out);
                // ResolveReference appends to targets, which is reused across references, so it is
                // emptied after each one.
                targets.clear();
            }
            // flush runs once after each procedure's records; a false result ends the pass with
            // WriteFailed.
            if (!flush()) return PassResult::WriteFailed;
        }
    }
    return PassResult::Done;
}

}  // namespace ksvb5p
