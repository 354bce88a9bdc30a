// The progress window of a load (FProgress) and the services a load asks
// the user through. A Qt window is used when the host runs a QApplication;
// otherwise a headless progress that only keeps its state. Hosts and tests
// replace either through LoadUi.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ksVBParse {

class FProgress {
public:
    virtual ~FProgress() = default;

    virtual void setTitle(const std::string& title) = 0;
    virtual void setProcess(const std::string& text) = 0;
    virtual void setProcessObject(const std::string& text) = 0;
    virtual void setCancelButton(bool visible) = 0;
    virtual void show() = 0;
    // Ends the window; the object may be dropped afterwards.
    virtual void unload() = 0;

    void setMaximumValue(double v) { maximum_ = v; }
    double maximumValue() const { return maximum_; }
    // Lets pending window messages run (a Cancel click arrives here), then
    // moves the bar when the whole percentage changed.
    void setValue(double v);
    double value() const { return value_; }
    int lastPercent() const { return lastPercent_; }

    bool canceled() const { return canceled_; }
    void setCanceled(bool c) { canceled_ = c; }

protected:
    virtual void pumpMessages() = 0;
    virtual void showPercent(int percent) = 0;

private:
    double maximum_ = 0;
    double value_ = 0;
    int lastPercent_ = 0;
    bool canceled_ = false;
};

// Progress without a window, for hosts without a display.
class HeadlessProgress : public FProgress {
public:
    void setTitle(const std::string& t) override { title_ = t; }
    void setProcess(const std::string& t) override { process_ = t; }
    void setProcessObject(const std::string& t) override { processObject_ = t; }
    void setCancelButton(bool) override {}
    void show() override {}
    void unload() override {}

    const std::string& title() const { return title_; }
    const std::string& process() const { return process_; }
    const std::string& processObject() const { return processObject_; }

protected:
    void pumpMessages() override;
    void showPercent(int) override {}

private:
    std::string title_, process_, processObject_;
};

struct LoadUi {
    std::function<std::unique_ptr<FProgress>()> makeProgress;
    // A Yes/No question with the question icon; true for Yes.
    std::function<bool(const std::string& text, const std::string& title)> askYesNo;
};

// The Qt window and message box when a QApplication runs, the headless
// progress (which never offers Cancel) otherwise.
LoadUi defaultLoadUi();

}  // namespace ksVBParse
