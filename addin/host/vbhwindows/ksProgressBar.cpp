/*
 * Implements the bar control and its macro-facing wrapper. The control checks Min, Max and Value,
 * stores them as floats, and copies them, rounded, into QProgressBar's integer range. The wrapper
 * reaches the control only through bar(), so each of its members raises kNotBoundError when
 * unbound. It also converts macros' Integers to and from those floats.
 */
#include "addin/host/vbhwindows/ksProgressBar.h"

#include <cmath>

#include "automation/error.h"
#include "addin/host/vbhwindows/tool_window_document.h"
#include "vbrt/rounding.h"

using automation::Variant;

namespace {

constexpr const char* kSource = "ksProgressBar";

// Invalid property value, reported with this class as its source.
[[noreturn]] void invalidValue() { automation::raise(380, kSource); }

int16_t integerOf(float value) {
    const auto rounded = vbrt::integerOf(static_cast<double>(value));
    // vbrt::integerOf does the rounding (the tests read 2.5 as 2 and 3.5 as 4); when it gives no
    // value, error 6 is raised.
    if (!rounded) automation::raise(6, kSource);
    return *rounded;
}

}  // namespace

ProgressBarControl::ProgressBarControl(QWidget* parent) : QProgressBar(parent) {
    setTextVisible(false);
    showValues();
}

void ProgressBarControl::setMinimumValue(float value) {
    // Min must stay below Max, so 100 against the default Max raises 380; Value is then pulled up
    // into the new range.
    if (value >= max_) invalidValue();
    min_ = value;
    value_ = std::max(value_, min_);
    showValues();
}

void ProgressBarControl::setMaximumValue(float value) {
    if (value <= min_) invalidValue();
    max_ = value;
    value_ = std::min(value_, max_);
    showValues();
}

void ProgressBarControl::setCurrentValue(float value) {
    if (value < min_ || value > max_) invalidValue();
    value_ = value;
    showValues();
}

void ProgressBarControl::showValues() {
    // QProgressBar holds ints, and std::lround rounds halves away from zero, so a held 2.5 is
    // drawn as 3.
    setRange(static_cast<int>(std::lround(min_)), static_cast<int>(std::lround(max_)));
    setValue(static_cast<int>(std::lround(value_)));
}

ProgressBarControl& ksProgressBar::bar() const {
    // Null both before Bar() is called and once the QPointer sees the control destroyed.
    if (!bar_) automation::raise(kNotBoundError, kSource, "The progress bar is not bound to a status window");
    return *bar_;
}

int16_t ksProgressBar::Max() const { return integerOf(bar().maximumValue()); }
void ksProgressBar::setMax(int16_t value) { bar().setMaximumValue(value); }
int16_t ksProgressBar::Min() const { return integerOf(bar().minimumValue()); }
void ksProgressBar::setMin(int16_t value) { bar().setMinimumValue(value); }
int16_t ksProgressBar::Value() const { return integerOf(bar().currentValue()); }
void ksProgressBar::setValue(int16_t value) { bar().setCurrentValue(value); }
// The bar's own setting, shown or not while its window is hidden.
bool ksProgressBar::Visible() const { return !bar().isHidden(); }

void ksProgressBar::setVisible(bool visible) {
    bar().setVisible(visible);
    automation::Args none;
    // Raised with no arguments on every set, whether or not the value changed.
    raiseEvent("NewVisible", none);
}

const automation::ClassInfo& ksProgressBar::classInfo() const {
    using T = ksProgressBar;
    // Built once. The order of the properties here is the memberNames order, and making Value the
    // default member lets an unnamed let set it.
    static const automation::ClassInfo info =
        automation::ClassBuilder<T>("ksProgressBar")
            .property(
                "Max", [](T& o) { return Variant(o.Max()); }, [](T& o, const Variant& v) { o.setMax(v.toInteger()); })
            .property(
                "Min", [](T& o) { return Variant(o.Min()); }, [](T& o, const Variant& v) { o.setMin(v.toInteger()); })
            .property(
                "Value", [](T& o) { return Variant(o.Value()); },
                [](T& o, const Variant& v) { o.setValue(v.toInteger()); })
            .property(
                "Visible", [](T& o) { return Variant(o.Visible()); },
                [](T& o, const Variant& v) { o.setVisible(v.toBool()); })
            .defaultMember("Value")
            .build();
    return info;
}
