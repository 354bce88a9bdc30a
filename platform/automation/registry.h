// The class registry: creates objects by ProgID ("ksVBParse.ksParser"), as
// CreateObject does. Libraries register their creatable classes when they
// are loaded (a static Registrar in the library, or an explicit call from
// the program that links them).
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "automation/object.h"

namespace automation {

class Registry {
public:
    using Factory = std::function<ObjectPtr()>;

    static Registry& instance();

    // ProgIDs are compared without case. A second registration under the
    // same ProgID replaces the first.
    void registerClass(const std::string& progId, Factory factory);
    // Every ProgID that begins with the prefix (without case) and has no
    // class of its own is created by one factory, which gets the ProgID:
    // a program that creates such objects elsewhere (in another process)
    // registers the family once.
    using FamilyFactory = std::function<ObjectPtr(const std::string& progId)>;
    void registerFamily(const std::string& prefix, FamilyFactory factory);
    bool isRegistered(const std::string& progId) const;
    // Raises 429 ("ActiveX component can't create object") for an unknown
    // ProgID.
    ObjectPtr create(const std::string& progId) const;
    std::vector<std::string> progIds() const;

    // A program that brings in its classes only when they are first needed
    // names what brings them in. The first look-up that cannot be answered
    // from the classes at hand (isRegistered or create of an unknown ProgID,
    // progIds) runs it, once, and looks again. When it raises, that look-up
    // raises its error, and so does every later one that it could have
    // answered.
    void setLoader(std::function<void()> loader);

private:
    struct Entry {
        std::string progId;
        Factory factory;
    };
    std::vector<Entry> entries_;
    std::vector<std::pair<std::string, FamilyFactory>> families_;
    mutable std::function<void()> loader_;
    mutable std::exception_ptr loadFailure_;
    const FamilyFactory* familyOf(const std::string& progId) const;
    const Entry* entryOf(const std::string& progId) const;
    // Runs a loader not yet run; raises what it raised.
    void load() const;
};

// Registers a class at static-initialisation time:
//   static automation::Registrar reg("ksVBParse.ksParser", [] { return std::make_shared<ksParser>(); });
// In a static library, make sure the translation unit is linked (reference a
// symbol from it, or call the library's registerClasses()).
struct Registrar {
    Registrar(const std::string& progId, Registry::Factory factory) {
        Registry::instance().registerClass(progId, std::move(factory));
    }
};

// CreateObject.
inline ObjectPtr createObject(const std::string& progId) { return Registry::instance().create(progId); }

}  // namespace automation
