// An IDE tool window as the documents see it: Visible, Height and Width by
// name, remembering what was set.
#pragma once

#include <memory>

#include "automation/object.h"

// An automation object named Window whose Visible, Height and Width properties read and write the
// public fields below, so a test can set and inspect them directly.
class FakeIdeWindow : public automation::Object {
public:
    bool visible = false;
    // Height and Width start at these values and return them until a let assigns them.
    int32_t height = 1500;
    int32_t width = 4500;
    // Counts every let of Visible, including lets that repeat the current value.
    int visibleSets = 0;

    const automation::ClassInfo& classInfo() const override {
        using T = FakeIdeWindow;
        using automation::Variant;
        // Static, so one ClassInfo serves all instances; each lambda acts on the object it is
        // passed, and Height and Width take their values through toLong.
        static const automation::ClassInfo info = automation::ClassBuilder<T>("Window")
                                                      .property(
                                                          "Visible", [](T& o) { return Variant(o.visible); },
                                                          [](T& o, const Variant& v) {
                                                              o.visible = v.toBool();
                                                              ++o.visibleSets;
                                                          })
                                                      .property(
                                                          "Height", [](T& o) { return Variant(o.height); },
                                                          [](T& o, const Variant& v) { o.height = v.toLong(); })
                                                      .property(
                                                          "Width", [](T& o) { return Variant(o.width); },
                                                          [](T& o, const Variant& v) { o.width = v.toLong(); })
                                                      .build();
        return info;
    }
};
