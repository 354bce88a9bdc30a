/*
 * Test host objects for the engine, described to the automation layer through ClassBuilder, plus
 * addTestExtensions, which registers one class by name and attaches the others to an engine. Each
 * classInfo builds its ClassInfo in a function-local static on the first call and returns that
 * same reference on every later call. The bound lambdas take the object as a parameter, so one
 * ClassInfo serves every instance of its class. Gadget covers properties, optional and
 * by-reference arguments, an indexed property, an object property, a default member and
 * enumeration, and Status covers the two kinds of thrown error.
 */
#include "basic/tests/test_objects.h"

#include <stdexcept>

#include "automation/collection.h"
#include "automation/error.h"
#include "automation/registry.h"

namespace basictest {

using automation::Args;
using automation::ClassBuilder;
using automation::ClassInfo;
using automation::Variant;

namespace {

// The fields hold the state that the lambdas in classInfo read and write; items starts with three
// entries, so Items accepts indices 1 to 3.
class Gadget : public automation::Object {
public:
    std::string name;
    std::vector<std::string> items{"one", "two", "three"};
    // Child reads back this nothing value until a script assigns one.
    Variant child = Variant::nothing();

    const ClassInfo& classInfo() const override {
        static const ClassInfo info =
            ClassBuilder<Gadget>("Gadget")
                .property(
                    "Name", [](Gadget& g) { return Variant(g.name); },
                    [](Gadget& g, const Variant& v) { g.name = v.toString(); })
                .method("Twice", [](Gadget&, Args& a) { return Variant(a.get(0).toLong() * 2); })
                .method("Span",
                        [](Gadget&, Args& a) {
                            // Arguments two and three fall back to "end" and "1" through opt, so
                            // Span("a", "b", "2") gives "a-b/2" and Span("a") gives "a-end/1".
                            return Variant(a.get(0).toString() + "-" + a.opt(1, Variant("end")).toString() + "/" +
                                           a.opt(2, Variant("1")).toString());
                        })
                .params({"From", "To", "Step"})
                .method("Bounds",  // four results by reference, as a code pane gives its selection
                        [](Gadget&, Args& a) {
                            // Writes 10, 20, 30 and 40 as int32 into reference slots 0 to 3; the
                            // empty return value matters less than these slots.
                            for (std::size_t i = 0; i < 4; ++i) a.ref(i) = Variant(static_cast<int32_t>(10 * (i + 1)));
                            return Variant();
                        })
                .method("Increment",
                        [](Gadget&, Args& a) {
                            // Binding a reference makes the assignment below land in the caller's
                            // argument, so a variable holding 5 holds 6 afterwards.
                            Variant& n = a.ref(0);
                            n = Variant(n.toLong() + 1);
                            return Variant();
                        })
                .indexedProperty(
                    "Items",
                    [](Gadget& g, Args& a) {
                        // Items is 1-based, so index 1 maps to items[0]; an index of 0 or 4 raises
                        // 9 before any element is touched.
                        int32_t i = a.get(0).toLong();
                        if (i < 1 || i > static_cast<int32_t>(g.items.size())) automation::raise(9);
                        return Variant(g.items[static_cast<std::size_t>(i - 1)]);
                    },
                    [](Gadget& g, Args& a, const Variant& v) {
                        // The setter keeps the same 1-based bounds check as the getter.
                        int32_t i = a.get(0).toLong();
                        if (i < 1 || i > static_cast<int32_t>(g.items.size())) automation::raise(9);
                        g.items[static_cast<std::size_t>(i - 1)] = v.toString();
                    })
                .objectProperty(
                    "Child", [](Gadget& g) { return g.child; }, [](Gadget& g, const Variant& v) { g.child = v; })
                .defaultMember("Name")
                .enumerable([](Gadget& g) {
                    // Each enumeration copies the current items into a fresh Collection, so
                    // changes to items made after it starts do not show up in it.
                    auto c = automation::Collection::create();
                    for (const auto& s : g.items) c->Add(Variant(s));
                    // Walk keeps a shared_ptr to the collection for as long as the enumerator
                    // lives, because the local c goes out of scope when this lambda returns.
                    struct Walk : automation::Enumerator {
                        std::shared_ptr<automation::Collection> c;
                        std::unique_ptr<automation::Enumerator> inner;
                        bool next(Variant& v) override { return inner->next(v); }
                    };
                    auto w = std::make_unique<Walk>();
                    w->c = c;
                    w->inner = c->enumerate();
                    return w;
                })
                .build();
        return info;
    }
};

// Registered under the name "ksMacroHelp"; Answer has only a getter, so it is read-only here.
class Helper : public automation::Object {
public:
    const ClassInfo& classInfo() const override {
        static const ClassInfo info =
            ClassBuilder<Helper>("ksMacroHelp")
                .method("Greet", [](Helper&, Args& a) { return Variant("Hello, " + a.get(0).toString()); })
                .property("Answer", [](Helper&) { return Variant(int32_t(42)); })
                .method("Double",
                        [](Helper&, Args& a) {
                            // Reads argument 0 and writes twice its value back through the same
                            // slot, so 7 becomes 14.
                            a.ref(0) = Variant(a.get(0).toLong() * 2);
                            return Variant();
                        })
                .build();
        return info;
    }
};

class Status : public automation::Object {
public:
    std::string message;
    const ClassInfo& classInfo() const override {
        static const ClassInfo info =
            ClassBuilder<Status>("dobStatus")
                .property(
                    "Message", [](Status& s) { return Variant(s.message); },
                    [](Status& s, const Variant& v) { s.message = v.toString(); })
                .method("Fail",
                        [](Status&, Args& a) -> Variant {
                            // The explicit Variant return type is needed because a body that only
                            // throws would otherwise deduce void; Fail raises an automation::Error
                            // with code 1001, while Crash raises a plain std::runtime_error.
                            throw automation::Error(1001, "dobStatus", a.get(0).toString());
                        })
                .method("Crash", [](Status&, Args&) -> Variant { throw std::runtime_error("host fault"); })
                .defaultMember("Message")
                .build();
        return info;
    }
};

// Also an EnumerationSource, which supplies two named integer constants alongside its class.
class Ide : public automation::Object, public automation::EnumerationSource {
public:
    const ClassInfo& classInfo() const override {
        static const ClassInfo info =
            ClassBuilder<Ide>("VBE").property("Version", [](Ide&) { return Variant("5.0"); }).build();
        return info;
    }
    std::vector<std::pair<std::string, int32_t>> enumerations() const override {
        return {{"vbext_ct_StdModule", 1}, {"vbext_ct_ClassModule", 2}};
    }
};

}  // namespace

// The Gadget factory goes into the process-wide Registry and makes a new Gadget on each call,
// while each extension hands the engine one shared instance.
void addTestExtensions(basic::Engine& engine) {
    automation::Registry::instance().registerClass("BasicTest.Gadget", [] { return std::make_shared<Gadget>(); });
    engine.addExtension("=", std::make_shared<Helper>());
    engine.addExtension("Status.", std::make_shared<Status>());
    engine.addExtension("+VBIDE.", std::make_shared<Ide>());
    // The "Items" extension is a Collection holding "first" and then "second".
    auto items = automation::Collection::create();
    items->Add(Variant("first"));
    items->Add(Variant("second"));
    engine.addExtension("Items", items);
}

}  // namespace basictest
