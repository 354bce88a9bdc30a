// ksProgressBar: the status window's progress bar as macros see it
// ("Status.Progress"). Max, Min and Value are Integers outside; the bar
// keeps them as Single and reads them back rounded to the nearest (half to
// even). Setting Visible raises NewVisible every time, so the status window
// can lay itself out again. The class is creatable, but only the instance
// that the status window binds to its bar does anything: the members of an
// unbound instance raise kNotBoundError.
#pragma once

#include <QPointer>
#include <QProgressBar>

#include <cstdint>
#include <memory>

#include "automation/object.h"

// The progress-bar control: a bar that keeps its range and value as Single,
// as the common control does, and shows them rounded.
class ProgressBarControl : public QProgressBar {
public:
    explicit ProgressBarControl(QWidget* parent = nullptr);

    float minimumValue() const { return min_; }
    float maximumValue() const { return max_; }
    float currentValue() const { return value_; }
    // Raise 380 (invalid property value) for Min not below Max or a Value
    // outside Min..Max; a range change pulls Value inside.
    void setMinimumValue(float value);
    void setMaximumValue(float value);
    void setCurrentValue(float value);

private:
    void showValues();

    float min_ = 0;
    float max_ = 100;
    float value_ = 0;
};

class ksProgressBar : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;

    // Friend: the status window binds its control.
    void Bar(ProgressBarControl* bar) { bar_ = bar; }
    bool isBound() const { return !bar_.isNull(); }

    int16_t Max() const;
    void setMax(int16_t value);
    int16_t Min() const;
    void setMin(int16_t value);
    int16_t Value() const;
    void setValue(int16_t value);
    bool Visible() const;
    void setVisible(bool visible);

private:
    ProgressBarControl& bar() const;

    QPointer<ProgressBarControl> bar_;
};

using ksProgressBarPtr = std::shared_ptr<ksProgressBar>;
