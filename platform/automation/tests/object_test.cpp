/*
 * Checks how automation objects are described and called by name. Each class returns a static
 * ClassInfo built once with ClassBuilder. invoke finds a member by name without regard to case,
 * checks the CallKind (Get, Let, Set or Method) and the argument count, converts the arguments,
 * and raises a numbered Error when something does not fit. Gadget registers lambdas, while Widget
 * registers member pointers and fields, so conversion follows their C++ types. Args carries values
 * both ways, so changes made by methods and event handlers through ref() are seen by the caller.
 * raisedNumber gives the raised number, or 0 when nothing was raised.
 */
#include <gtest/gtest.h>

#include <vector>

#include "automation/collection.h"
#include "automation/object.h"
#include "automation/tests/raised.h"

using namespace automation;

namespace {

// Yields the int32 values 1 up to last, then returns false on each later call. Gadget's
// enumeration uses it with last 3.
class CountingEnumerator : public Enumerator {
public:
    explicit CountingEnumerator(int last) : last_(last) {}
    bool next(Variant& item) override {
        if (n_ >= last_) return false;
        item = Variant(int32_t(++n_));
        return true;
    }

private:
    int n_ = 0;
    int last_;
};

// A class using every kind of member a suite class declares.
class Gadget : public Object {
public:
    std::string name = "first";
    // Tag reads and writes this array at the index it is given, which the tests keep within 0 to
    // 2.
    std::string tags[3];
    ObjectPtr child;
    CollectionPtr items = Collection::create();

    // The ClassInfo is built on the first call and shared by every Gadget. Members keep their
    // registration order, which memberNames reports.
    const ClassInfo& classInfo() const override {
        static const ClassInfo info =
            ClassBuilder<Gadget>("Gadget")
                .property(
                    "Name", [](Gadget& g) { return Variant(g.name); },
                    [](Gadget& g, const Variant& v) { g.name = v.toString(); })
                .property("Size", [](Gadget&) { return Variant(int32_t(3)); })
                .method("Scale",
                        [](Gadget&, Args& a) {
                            // Argument 0 is required; argument 1 is optional with default 1.0.
                            // Scale(2) gives 2*2+1 = 5 and Scale(2, 10) gives 14, and a missing
                            // marker in place 1 also takes the default.
                            return Variant(a.get(0).toDouble() * 2 + a.opt(1, Variant(1.0)).toDouble());
                        })
                .method("Swap",
                        [](Gadget&, Args& a) {
                            // ref gives write access to the caller's values, so the swap shows in
                            // the caller's Args afterwards.
                            std::swap(a.ref(0), a.ref(1));
                            return Variant();
                        })
                .indexedProperty(
                    "Tag", [](Gadget& g, Args& a) { return Variant(g.tags[a.get(0).toInteger()]); },
                    [](Gadget& g, Args& a, const Variant& v) { g.tags[a.get(0).toInteger()] = v.toString(); })
                .objectProperty(
                    "Child", [](Gadget& g) { return Variant(g.child); },
                    [](Gadget& g, const Variant& v) { g.child = v.toObject(); })
                .property("Items", [](Gadget& g) { return Variant(ObjectPtr(g.items)); })
                .property("Letters",
                          [](Gadget&) {
                              // Indexing starts at 1 for this array: Letters(2) reads "y" and
                              // Letters(3) raises 9.
                              return Variant(VariantArray{{"x", "y"}, 1});
                          })
                .method("Fire",
                        [](Gadget& g, Args& a) {
                            // The event gets the caller's first argument and a flag starting
                            // false. Handlers may set the flag through ref(1), and whatever they
                            // leave in it is what Fire returns.
                            Args event{a.get(0), false};
                            g.raiseEvent("Changing", event);
                            return event.values()[1];
                        })
                .defaultMember("Name")
                .enumerable([](Gadget&) { return std::make_unique<CountingEnumerator>(3); })
                .build();
        return info;
    }
};

// A class with neither default member nor enumeration.
class Plain : public Object {
public:
    // Plain registers only Ping. An empty-name call, newEnum, and reading a Plain as a value
    // therefore all raise 438.
    const ClassInfo& classInfo() const override {
        static const ClassInfo info =
            ClassBuilder<Plain>("Plain").method("Ping", [](Plain&, Args&) { return Variant("pong"); }).build();
        return info;
    }
};

// A class declared by its members alone: each is converted by its C++ type.
class Widget : public Object {
public:
    // Shape reads as int32 5, the enumerator's value, not its position.
    enum Shape { Round = 2, Square = 5 };
    std::string label = "w";
    bool enabled = true;
    int32_t count = 7;
    // Read through Parent: the object while it lives, then Nothing.
    std::weak_ptr<Widget> parent;
    std::shared_ptr<Widget> child;
    std::string seen;

    const std::string& Name() const { return name_; }
    void setName(const std::string& n) { name_ = n; }
    Shape shape() const { return Square; }
    // The int16_t return type carries through, so Size reads as an int16 Variant.
    int16_t Size() const { return 12; }
    Variant Value() const { return Variant(1.5); }
    void setChild(const std::shared_ptr<Widget>& w) { child = w; }
    std::string Letter(int32_t at) const { return std::string(1, static_cast<char>('a' + at)); }
    // by is int16_t, so 40000 raises overflow 6 instead of wrapping, while "40" is converted from
    // text for to.
    int32_t Resize(int16_t by, int32_t to) { return by + to; }
    // The binding raises 91 for Nothing and 13 for an object that is not a Widget, so the body
    // only ever receives a Widget.
    void Adopt(const std::shared_ptr<Widget>& w) { seen = w->label; }
    // A call with one extra argument still succeeds, as a test below shows.
    void Reset() { seen = "reset"; }
    std::shared_ptr<Widget> Copy() const { return child; }
    // A static function registers like a method and can also be reached with Get.
    static std::string Echo(std::string_view text) { return std::string(text) + "!"; }
    // Each parameter converts by its type: the enum from a number, the Variant as given, and an
    // ObjectPtr that is null for Nothing. Round, "v" and an object give "2vo".
    void Pick(Shape s, const Variant& v, ObjectPtr o) { seen = std::to_string(s) + v.toString() + (o ? "o" : "-"); }

    const ClassInfo& classInfo() const override {
        // A property with a setter accepts Let. A property with only a getter, or one taken from a
        // data member pointer like Count, raises 438 on Let. field accepts Let. objectProperty
        // takes Set through setChild.
        static const ClassInfo info = ClassBuilder<Widget>("Widget")
                                          .property("Name", &Widget::Name, &Widget::setName)
                                          .property("Shape", &Widget::shape)
                                          .property("Size", &Widget::Size)
                                          .property("Value", &Widget::Value)
                                          .property("Count", &Widget::count)
                                          .field("Label", &Widget::label)
                                          .field("Enabled", &Widget::enabled)
                                          .property("Parent", &Widget::parent)
                                          .objectProperty("Child", &Widget::child, &Widget::setChild)
                                          .indexedProperty("Letter", &Widget::Letter)
                                          .method("Resize", &Widget::Resize)
                                          .method("Adopt", &Widget::Adopt)
                                          .method("Reset", &Widget::Reset)
                                          .method("Copy", &Widget::Copy)
                                          .method("Echo", &Widget::Echo)
                                          .method("Pick", &Widget::Pick)
                                          .build();
        return info;
    }

private:
    std::string name_ = "first";
};

// error is the number expected to be raised, 0 for none; result is compared only in that case.
struct CallCase {
    const char* name;
    CallKind kind;
    std::vector<Variant> args;
    Variant result;  // when error is 0
    int error;
};

TEST(CallByName, FindsMembersWithoutCaseAndRaisesForWhatIsNotThere) {
    // An empty name reaches the default member Name, and Get and Method both reach properties and
    // methods. Let on a read-only member or a method raises 438, Set on a plain property 438, a
    // wrong argument count 450, and a missing required argument 449. An index on Items goes to the
    // collection, where a missing key raises 5.
    const CallCase cases[] = {
        {"Name", CallKind::Get, {}, "first", 0},
        {"NAME", CallKind::Get, {}, "first", 0},
        {"", CallKind::Get, {}, "first", 0},
        {"name", CallKind::Method, {}, "first", 0},
        {"scale", CallKind::Method, {2.0}, 5.0, 0},
        {"Scale", CallKind::Get, {2.0, 10.0}, 14.0, 0},
        {"Scale", CallKind::Method, {2.0, Variant::missing()}, 5.0, 0},
        {"Scale", CallKind::Method, {}, Variant(), 449},
        {"Scale", CallKind::Method, {Variant::missing()}, Variant(), 449},
        {"Size", CallKind::Method, {}, int32_t(3), 0},
        {"Nope", CallKind::Get, {}, Variant(), 438},
        {"Size", CallKind::Let, {int32_t(4)}, Variant(), 438},
        {"Scale", CallKind::Let, {1.0}, Variant(), 438},
        {"Name", CallKind::Set, {Variant::nothing()}, Variant(), 438},
        {"Name", CallKind::Let, {}, Variant(), 450},
        {"Name", CallKind::Let, {int16_t(1), "x"}, Variant(), 450},
        {"Letters", CallKind::Get, {int16_t(2)}, "y", 0},
        {"Letters", CallKind::Get, {int16_t(3)}, Variant(), 9},
        {"Items", CallKind::Get, {"missing key"}, Variant(), 5},
        {"Size", CallKind::Get, {int16_t(1)}, Variant(), 450},
    };
    for (const auto& c : cases) {
        // A fresh object for each case, so no case can see another's changes.
        auto gadget = std::make_shared<Gadget>();
        Args args(c.args);
        Variant got;
        int error = raisedNumber([&] { got = gadget->invoke(c.name, c.kind, args); });
        EXPECT_EQ(error, c.error) << '"' << c.name << '"';
        if (c.error == 0) {
            EXPECT_TRUE(got.equals(c.result)) << '"' << c.name << "\" gave " << got.toString();
        }
    }
}

TEST(MemberPointers, ConvertResultsAndArgumentsByTheirTypes) {
    // other is a Widget, so Adopt accepts it; plain is another class, so Adopt and Set Child raise
    // 13 for it.
    const ObjectPtr other = std::make_shared<Widget>();
    const ObjectPtr plain = std::make_shared<Plain>();
    // clang-format off
    const CallCase cases[] = {
        {"Name",    CallKind::Get,    {},                                        "first",                0},
        {"Shape",   CallKind::Get,    {},                                        int32_t(Widget::Square), 0},
        {"Size",    CallKind::Get,    {},                                        int16_t(12),            0},
        {"Value",   CallKind::Get,    {},                                        1.5,                    0},
        {"Count",   CallKind::Get,    {},                                        int32_t(7),             0},
        {"Count",   CallKind::Let,    {int32_t(8)},                              Variant(),              438},
        {"Label",   CallKind::Let,    {int16_t(1), "x"},                         Variant(),              450},
        {"Enabled", CallKind::Let,    {"not a truth"},                           Variant(),              13},
        {"Child",   CallKind::Set,    {plain},                                   Variant(),              13},
        {"Child",   CallKind::Set,    {"text"},                                  Variant(),              13},
        {"Letter",  CallKind::Get,    {int32_t(2)},                              "c",                    0},
        {"Letter",  CallKind::Get,    {},                                        Variant(),              449},
        {"Resize",  CallKind::Method, {int16_t(2), "40"},                        int32_t(42),            0},
        {"Resize",  CallKind::Method, {int32_t(40000), int32_t(1)},              Variant(),              6},
        {"Resize",  CallKind::Method, {int16_t(1)},                              Variant(),              449},
        // Arguments are read left to right: the first bad one is reported.
        {"Resize",  CallKind::Method, {"x", Variant::missing()},                 Variant(),              13},
        {"Adopt",   CallKind::Method, {Variant::nothing()},                      Variant(),              91},
        {"Adopt",   CallKind::Method, {plain},                                   Variant(),              13},
        {"Adopt",   CallKind::Method, {other},                                   Variant(),              0},
        {"Reset",   CallKind::Method, {"ignored"},                               Variant(),              0},
        {"Echo",    CallKind::Get,    {"hi"},                                    "hi!",                  0},
        {"Pick",    CallKind::Method, {int16_t(2), "v", Variant::nothing()},     Variant(),              0},
    };
    // clang-format on
    for (const auto& c : cases) {
        auto widget = std::make_shared<Widget>();
        Args args(c.args);
        Variant got;
        int error = raisedNumber([&] { got = widget->invoke(c.name, c.kind, args); });
        EXPECT_EQ(error, c.error) << '"' << c.name << '"';
        if (c.error == 0) {
            // The Variant type is checked as well as the value, since it must follow the member's
            // C++ type.
            EXPECT_EQ(got.type(), c.result.type()) << '"' << c.name << '"';
            EXPECT_TRUE(got.equals(c.result)) << '"' << c.name << "\" gave " << got.toString();
        }
    }
}

TEST(MemberPointers, AssignThroughSettersAndFields) {
    auto widget = std::make_shared<Widget>();
    // Let converts to the setter's parameter type, so 5 reaches setName as "5"; "False" becomes
    // bool false for the Enabled field.
    widget->let("name", int32_t(5));
    EXPECT_EQ(widget->Name(), "5");
    widget->let("Label", "caf\xe9");
    EXPECT_EQ(widget->label, "caf\xe9");
    widget->let("Enabled", "False");
    EXPECT_FALSE(widget->enabled);

    auto other = std::make_shared<Widget>();
    other->label = "other";
    // setChild receives the object and Copy returns it. After Set to Nothing, child is null and
    // Copy reads as Nothing.
    widget->setObject("Child", Variant(ObjectPtr(other)));
    EXPECT_EQ(widget->child, other);
    EXPECT_EQ(widget->call("Copy").toObject(), other);
    widget->setObject("Child", Variant::nothing());
    EXPECT_EQ(widget->child, nullptr);
    EXPECT_TRUE(widget->call("Copy").isNothing());

    widget->call("Adopt", {Variant(ObjectPtr(other))});
    EXPECT_EQ(widget->seen, "other");
    widget->call("Reset");
    EXPECT_EQ(widget->seen, "reset");
    // Round is 2 and other is not null, giving "2" + "v" + "o".
    widget->call("Pick", {int32_t(Widget::Round), "v", Variant(ObjectPtr(other))});
    EXPECT_EQ(widget->seen, "2vo");

    // A weak reference reads as the object while it lives, then as Nothing.
    EXPECT_TRUE(widget->get("Parent").isNothing());
    widget->parent = other;
    EXPECT_EQ(widget->get("Parent").toObject(), other);
    other.reset();
    EXPECT_TRUE(widget->get("Parent").isNothing());
}

TEST(CallByName, AssignsThroughLetSetAndTheDefaultMember) {
    auto gadget = std::make_shared<Gadget>();
    gadget->let("nAmE", "second");
    EXPECT_EQ(gadget->name, "second");

    // A Let with an empty name goes to the default member Name.
    Args toDefault{"third"};
    gadget->invoke("", CallKind::Let, toDefault);
    EXPECT_EQ(gadget->name, "third");

    // For an indexed Let the index comes first and the value last.
    Args tag{int16_t(2), "red"};
    gadget->invoke("tag", CallKind::Let, tag);
    Args index{int16_t(2)};
    EXPECT_EQ(gadget->invoke("Tag", CallKind::Get, index).toString(), "red");

    auto other = std::make_shared<Gadget>();
    gadget->setObject("Child", Variant(ObjectPtr(other)));
    EXPECT_EQ(gadget->child, other);
    // Child has no Let of its own: the value goes to the child's default member.
    gadget->let("child", "renamed");
    EXPECT_EQ(other->name, "renamed");
    gadget->child = nullptr;
    // With no child there is no object to pass the Let on to, so 91 is raised.
    EXPECT_EQ(raisedNumber([&] { gadget->let("Child", "lost"); }), 91);

    // A property that returns a collection takes the collection's index.
    gadget->items->Add("one", "K1");
    Args byKey{"k1"};
    EXPECT_EQ(gadget->invoke("Items", CallKind::Get, byKey).toString(), "one");
}

TEST(CallByName, ByReferenceArgumentsComeBack) {
    auto gadget = std::make_shared<Gadget>();
    Args args{"left", int32_t(2)};
    gadget->invoke("SWAP", CallKind::Method, args);
    // Both values are read back from the same Args that went into the call.
    EXPECT_EQ(args.values()[0].toLong(), 2);
    EXPECT_EQ(args.values()[1].toString(), "left");

    Args missing{"only"};
    // With only one argument, ref(1) has nothing to refer to and 449 is raised.
    EXPECT_EQ(raisedNumber([&] { gadget->invoke("Swap", CallKind::Method, missing); }), 449);
}

TEST(CallByName, TargetsThatAreNotObjects) {
    Args none;
    // invoke on a Variant raises 91 for Nothing and 13 for a value that is not an object;
    // callByName with a null pointer raises 91.
    EXPECT_EQ(raisedNumber([&] { invoke(Variant::nothing(), "Name", CallKind::Get, none); }), 91);
    EXPECT_EQ(raisedNumber([&] { invoke(Variant(int16_t(5)), "Name", CallKind::Get, none); }), 13);
    EXPECT_EQ(raisedNumber([&] { callByName(nullptr, "Name", CallKind::Get, none); }), 91);
    ObjectPtr gadget = std::make_shared<Gadget>();
    EXPECT_EQ(invoke(Variant(gadget), "name", CallKind::Get, none).toString(), "first");

    auto plain = std::make_shared<Plain>();
    EXPECT_EQ(raisedNumber([&] { plain->invoke("", CallKind::Get, none); }), 438);
    EXPECT_EQ(raisedNumber([&] { plain->newEnum(); }), 438);
}

TEST(ObjectValue, AnObjectReadsAsItsDefaultMember) {
    ObjectPtr gadget = std::make_shared<Gadget>();
    // Converting an object Variant reads its default member. Nothing raises 91, and an object
    // without a default member raises 438.
    EXPECT_EQ(Variant(gadget).toString(), "first");
    EXPECT_EQ(raisedNumber([] { Variant::nothing().toString(); }), 91);
    EXPECT_EQ(raisedNumber([] { Variant(ObjectPtr(std::make_shared<Plain>())).toDouble(); }), 438);
}

TEST(ClassDescription, NameOrderAndLookup) {
    Gadget gadget;
    const ClassInfo& info = gadget.classInfo();
    EXPECT_EQ(gadget.className(), "Gadget");
    // Names come back in registration order, not sorted. find returns a pointer into members, so
    // "sCALE" gives the third entry.
    EXPECT_EQ(info.memberNames(),
              (std::vector<std::string>{"Name", "Size", "Scale", "Swap", "Tag", "Child", "Items", "Letters", "Fire"}));
    EXPECT_EQ(info.find("sCALE"), &info.members[2]);
    // A prefix of a name does not match.
    EXPECT_EQ(info.find("Scal"), nullptr);

    // A description filled by hand finds members added after a lookup.
    ClassInfo manual;
    manual.members.push_back(MemberInfo{"First", {}, {}, {}, {}, {}});
    EXPECT_NE(manual.find("first"), nullptr);
    manual.members.push_back(MemberInfo{"Second", {}, {}, {}, {}, {}});
    // ASSERT stops the test if lookup fails, before the next line dereferences the result.
    ASSERT_NE(manual.find("SECOND"), nullptr);
    EXPECT_EQ(manual.find("SECOND")->name, "Second");
}

TEST(ClassDescription, EnumerationGoesThroughNewEnum) {
    Gadget gadget;
    auto e = gadget.newEnum();
    std::vector<int32_t> seen;
    // next fills v and returns false after the last item, so the loop collects 1, 2, 3.
    for (Variant v; e->next(v);) seen.push_back(v.toLong());
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
}

TEST(Events, HandlersChangeByReferenceArgumentsInConnectionOrder) {
    auto gadget = std::make_shared<Gadget>();
    std::vector<std::string> calls;
    // Event names match without regard to case, so "changing" and "CHANGING" both hear Changing;
    // Fire never raises "Other".
    gadget->connectEvent("changing", [&](Args& a) {
        calls.push_back("first:" + a.get(0).toString());
        a.ref(1) = true;
    });
    // connectEvent returns an id, which disconnect takes to remove that one handler.
    int second =
        gadget->connectEvent("CHANGING", [&](Args& a) { calls.push_back("second saw " + a.get(1).toString()); });
    gadget->connectEvent("Other", [&](Args&) { calls.push_back("other"); });

    // The first handler sets the flag, the second sees it as True, and Fire returns it.
    EXPECT_TRUE(gadget->call("Fire", {"v1"}).toBool());
    EXPECT_EQ(calls, (std::vector<std::string>{"first:v1", "second saw True"}));

    gadget->disconnect(second);
    calls.clear();
    gadget->call("Fire", {"v2"});
    EXPECT_EQ(calls, (std::vector<std::string>{"first:v2"}));
}

TEST(Events, AHandlerDisconnectedDuringTheEventIsNotCalled) {
    auto gadget = std::make_shared<Gadget>();
    int laterCalls = 0;
    int later = 0;
    // The first handler removes the second while Changing is being raised. later holds the id
    // before Fire runs, and the removed handler must not run in that same raise, so the flag stays
    // false.
    gadget->connectEvent("Changing", [&](Args&) { gadget->disconnect(later); });
    later = gadget->connectEvent("Changing", [&](Args&) { ++laterCalls; });
    EXPECT_FALSE(gadget->call("Fire", {"x"}).toBool());
    EXPECT_EQ(laterCalls, 0);
}

}  // namespace
