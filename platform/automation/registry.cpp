/*
 * Keeps one process-wide table of ProgID factories and prefix families, searched without case,
 * plus a loader that runs at most once. isRegistered and create look in the table first, run the
 * loader only on a miss, then look again. progIds always runs the loader first. An exception from
 * the loader is kept and raised again by every later look-up that reaches load, until setLoader
 * installs a new loader.
 */
#include "automation/registry.h"

#include "vbrt/textcase.h"
#include "automation/error.h"

namespace automation {

namespace {

// The number create raises whenever no factory yields an object.
constexpr int32_t kCannotCreateObject = 429;

}  // namespace

Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

void Registry::registerClass(const std::string& progId, Factory factory) {
    for (Entry& e : entries_) {
        if (vbrt::equalsNoCase(e.progId, progId)) {
            // The entry is replaced in place, so the class keeps its place in progIds while the
            // newest spelling of the ProgID is stored.
            e = Entry{progId, std::move(factory)};
            return;
        }
    }
    entries_.push_back(Entry{progId, std::move(factory)});
}

void Registry::registerFamily(const std::string& prefix, FamilyFactory factory) {
    families_.emplace_back(prefix, std::move(factory));
}

const Registry::FamilyFactory* Registry::familyOf(const std::string& progId) const {
    // Families are tried in registration order and the first match wins. The ProgID must be longer
    // than the prefix, so a prefix alone never matches.
    for (const auto& [prefix, factory] : families_)
        if (progId.size() > prefix.size() &&
            vbrt::equalsNoCase(std::string_view(progId).substr(0, prefix.size()), prefix))
            return &factory;
    return nullptr;
}

const Registry::Entry* Registry::entryOf(const std::string& progId) const {
    for (const Entry& e : entries_)
        if (vbrt::equalsNoCase(e.progId, progId)) return &e;
    return nullptr;
}

void Registry::setLoader(std::function<void()> loader) {
    loader_ = std::move(loader);
    loadFailure_ = nullptr;
}

void Registry::load() const {
    if (loadFailure_) std::rethrow_exception(loadFailure_);
    if (!loader_) return;
    // Taken out first: the loader registers classes, and a look-up it makes
    // meanwhile must not start it again.
    std::function<void()> loader = std::move(loader_);
    // A moved-from std::function is left in an unspecified state, so it is cleared explicitly;
    // otherwise a later load could run it again.
    loader_ = nullptr;
    try {
        loader();
    } catch (...) {
        loadFailure_ = std::current_exception();
        throw;
    }
}

bool Registry::isRegistered(const std::string& progId) const {
    if (entryOf(progId) || familyOf(progId)) return true;
    load();
    return entryOf(progId) || familyOf(progId);
}

ObjectPtr Registry::create(const std::string& progId) const {
    const Entry* e = entryOf(progId);
    // A family match counts as known, so the loader is not run, and a class it would register
    // under that ProgID is not seen by this call.
    if (!e && !familyOf(progId)) {
        load();
        e = entryOf(progId);
    }
    if (e) {
        // An entry with an empty factory, or one returning null, raises 429 here rather than
        // falling back to a family.
        ObjectPtr object = e->factory ? e->factory() : nullptr;
        if (!object) raise(kCannotCreateObject);
        return object;
    }
    if (const FamilyFactory* family = familyOf(progId))
        if (ObjectPtr object = (*family)(progId)) return object;
    raise(kCannotCreateObject);
}

std::vector<std::string> Registry::progIds() const {
    load();
    std::vector<std::string> ids;
    for (const Entry& e : entries_) ids.push_back(e.progId);
    return ids;
}

}  // namespace automation
