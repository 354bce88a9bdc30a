// What the driver shows while it works: a phase ("Processing File..."), the
// item being worked on, and a position in a range. The base class shows
// nothing and never cancels; it is what a run without a display uses.
#pragma once

#include <string_view>

namespace ksvb5p {

class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void SetPhase(std::string_view) {}
    virtual void SetItem(std::string_view) {}
    virtual void SetRange(int /*maximum*/) {}
    virtual void SetPosition(int /*position*/) {}
    // Lets the window handle what the user did; true once a Cancel has been
    // confirmed.
    virtual bool Pump() { return false; }
};

// The driver's bookkeeping of the bar: a step per file or procedure, clamped
// to the maximum.
class ProgressCounter {
public:
    explicit ProgressCounter(ProgressView& view) : view_(view) {}
    void Reset(int maximum, int step) {
        maximum_ = maximum;
        step_ = step;
        position_ = 0;
        view_.SetRange(maximum);
        view_.SetPosition(0);
    }
    void Advance() { Set(position_ + step_); }
    void Set(int position) {
        position_ = position;
        view_.SetPosition(position_ < maximum_ ? position_ : maximum_);
    }
    void Fill() {
        if (position_ < maximum_) Set(maximum_);
    }
    int position() const { return position_; }
    int maximum() const { return maximum_; }
    ProgressView& view() { return view_; }

private:
    ProgressView& view_;
    int maximum_ = 1000;
    int step_ = 0;
    int position_ = 0;
};

}  // namespace ksvb5p
