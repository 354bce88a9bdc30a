#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "automation/registry.h"
#include "automation/tests/raised.h"

using namespace automation;

namespace {

class Named : public Object {
public:
    explicit Named(std::string name) : name_(std::move(name)) {}
    const ClassInfo& classInfo() const override {
        // One description per distinct class name used below.
        static std::map<std::string, ClassInfo> infos;
        auto it = infos.find(name_);
        if (it == infos.end()) it = infos.emplace(name_, ClassBuilder<Named>(name_).build()).first;
        return it->second;
    }

private:
    std::string name_;
};

Registrar registeredAtStartup("Startup.Thing", [] { return std::make_shared<Named>("Thing"); });

TEST(Registry, CreatesByProgIdWithoutCase) {
    Registry& r = Registry::instance();
    r.registerClass("ksTest.Widget", [] { return std::make_shared<Named>("Widget"); });

    struct Case {
        const char* progId;
        const char* className;  // nullptr: error 429
    };
    const Case cases[] = {
        {"ksTest.Widget", "Widget"},
        {"KSTEST.WIDGET", "Widget"},
        {"startup.thing", "Thing"},
        {"ksTest.Widgets", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.isRegistered(c.progId), c.className != nullptr) << c.progId;
        if (c.className) {
            EXPECT_EQ(createObject(c.progId)->className(), c.className) << c.progId;
        } else {
            try {
                createObject(c.progId);
                ADD_FAILURE() << c.progId << " created";
            } catch (const Error& e) {
                EXPECT_EQ(e.number(), 429);
                EXPECT_EQ(e.description(), "ActiveX component can't create object");
            }
        }
    }
}

TEST(Registry, ASecondRegistrationReplacesTheFirst) {
    Registry& r = Registry::instance();
    r.registerClass("ksTest.Replaced", [] { return std::make_shared<Named>("Old"); });
    r.registerClass("KSTEST.replaced", [] { return std::make_shared<Named>("New"); });
    EXPECT_EQ(r.create("ksTest.Replaced")->className(), "New");
    const std::vector<std::string> ids = r.progIds();
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(),
                            [](const std::string& id) { return id == "KSTEST.replaced" || id == "ksTest.Replaced"; }),
              1);
}

TEST(Registry, AFactoryThatFailsCannotCreate) {
    Registry& r = Registry::instance();
    r.registerClass("ksTest.Broken", [] { return ObjectPtr(); });
    EXPECT_EQ(raisedNumber([&] { r.create("ksTest.Broken"); }), 429);
}

TEST(Registry, AFamilyCreatesWhatHasNoClassOfItsOwn) {
    Registry& r = Registry::instance();
    std::vector<std::string> asked;
    r.registerClass("ksFamily.Own", [] { return std::make_shared<Named>("Own"); });
    r.registerFamily("ksFamily.", [&](const std::string& id) -> ObjectPtr {
        asked.push_back(id);
        return id == "KSFAMILY.Nothing" ? nullptr : std::make_shared<Named>("Remote");
    });
    struct Case {
        const char* progId;
        const char* className;  // nullptr: error 429
    };
    const Case cases[] = {
        // clang-format off
        {"ksFamily.Own", "Own"},
        {"ksfamily.Other", "Remote"},
        {"KSFAMILY.Nothing", nullptr},
        {"ksFamily.", nullptr},
        {"ksFamilyX.Other", nullptr},
        // clang-format on
    };
    for (const auto& c : cases) {
        if (c.className)
            EXPECT_EQ(r.create(c.progId)->className(), c.className) << c.progId;
        else
            EXPECT_EQ(raisedNumber([&] { r.create(c.progId); }), 429) << c.progId;
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"ksfamily.Other", "KSFAMILY.Nothing"}));
    EXPECT_TRUE(r.isRegistered("ksFamily.Anything"));
    EXPECT_FALSE(r.isRegistered("ksFamily."));
}

// A registry whose classes come in on first need: the loader runs on the
// first look-up the classes at hand cannot answer, once, and that look-up is
// answered again with what it registered.
TEST(Registry, ALoaderRunsOnceOnTheFirstLookUpTheClassesAtHandCannotAnswer) {
    struct Case {
        const char* name;
        std::function<bool(Registry&)> lookUp;  // what it answers
        int loadsAfter;
        bool answer;
    };
    const Case cases[] = {
        {"a class at hand", [](Registry& r) { return r.isRegistered("ksTest.AtHand"); }, 0, true},
        {"a class at hand, created", [](Registry& r) { return r.create("KSTEST.ATHAND") != nullptr; }, 0, true},
        {"a family's member", [](Registry& r) { return r.isRegistered("ksRemote.Anything"); }, 0, true},
        {"a class the loader brings", [](Registry& r) { return r.isRegistered("ksTest.Loaded"); }, 1, true},
        {"a class the loader brings, created", [](Registry& r) { return r.create("kstest.loaded") != nullptr; }, 1,
         true},
        {"a class nobody has", [](Registry& r) { return r.isRegistered("ksTest.Nowhere"); }, 1, false},
        {"every ProgID",
         [](Registry& r) {
             std::vector<std::string> ids = r.progIds();
             return std::find(ids.begin(), ids.end(), "ksTest.Loaded") != ids.end();
         },
         1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Registry r;
        int loads = 0;
        r.registerClass("ksTest.AtHand", [] { return std::make_shared<Named>("AtHand"); });
        r.registerFamily("ksRemote.", [](const std::string&) { return std::make_shared<Named>("Remote"); });
        r.setLoader([&] {
            ++loads;
            // A look-up while loading does not load again.
            EXPECT_FALSE(r.isRegistered("ksTest.Loaded"));
            r.registerClass("ksTest.Loaded", [] { return std::make_shared<Named>("Loaded"); });
        });
        EXPECT_EQ(c.lookUp(r), c.answer);
        EXPECT_EQ(loads, c.loadsAfter);
        // Whatever came first, the loader has run once when all is asked.
        EXPECT_EQ(r.create("ksTest.Loaded")->className(), "Loaded");
        EXPECT_EQ(raisedNumber([&] { r.create("ksTest.Nowhere"); }), 429);
        EXPECT_FALSE(r.isRegistered("ksTest.Elsewhere"));
        EXPECT_EQ(loads, 1);
    }
}

// A loader that fails leaves the classes at hand creatable, and every look-up
// it could have answered raises its error, not a bare "can't create".
TEST(Registry, ALoaderThatFailsMakesEveryLookUpItCouldHaveAnsweredRaiseItsError) {
    Registry r;
    int loads = 0;
    r.registerClass("ksTest.AtHand", [] { return std::make_shared<Named>("AtHand"); });
    r.setLoader([&] {
        ++loads;
        raise(429, "", "The classes cannot be loaded: no such file");
    });
    const std::function<void()> lookUps[] = {
        [&] { r.create("ksTest.Loaded"); },
        [&] { r.isRegistered("ksTest.Other"); },
        [&] { r.progIds(); },
    };
    for (const auto& lookUp : lookUps) {
        try {
            lookUp();
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 429);
            EXPECT_EQ(e.description(), "The classes cannot be loaded: no such file");
        }
    }
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(r.create("ksTest.AtHand")->className(), "AtHand");
    EXPECT_TRUE(r.isRegistered("kstest.athand"));
}

}  // namespace
