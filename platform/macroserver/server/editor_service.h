// The editor program's side: the object the add-in reaches as handle 0. It
// keeps the editor window and runs the files it is given one after another,
// each from the event loop so that RunFile answers at once; every run ends
// with exactly one event to the add-in, ErrorAlert(file, line, text) after a
// failure and MacroEnd otherwise.
#pragma once

#include <QRect>
#include <QString>
#include <deque>
#include <memory>

#include "automation/object.h"

namespace basic {
class MacroEditor;
}

namespace macroserver {

class Channel;

class EditorService : public automation::Object {
public:
    EditorService(basic::MacroEditor& editor, std::shared_ptr<Channel> channel);
    const automation::ClassInfo& classInfo() const override;

    void Quit();
    void AddExtension(const std::string& name, const automation::ObjectPtr& item);
    void RemoveExtension(const std::string& name);
    void RunFile(const std::string& path);
    void Activate();
    bool CanActivate() const;
    void ClearError();
    void EditFile(const std::string& path);
    bool Busy() const;
    void Show();
    void Stop();
    void KeepClearOf(int32_t left, int32_t top, int32_t width, int32_t height);

    // Where a picture of the window goes each time it is shown (a test
    // option of the program); empty for none.
    void setGrabPath(QString path) { grabPath_ = std::move(path); }
    bool quitting() const { return quitting_; }

private:
    void runQueued();
    void bringForward();
    void sendEvent(const std::string& name, std::vector<automation::Variant> args);

    basic::MacroEditor& editor_;
    std::weak_ptr<Channel> channel_;
    std::deque<std::string> queue_;
    bool draining_ = false;
    bool errorSeen_ = false;
    bool quitting_ = false;
    QString errorFile_, errorText_;
    int errorLine_ = 0;
    QString grabPath_;
    QRect clearOf_;  // what the window keeps clear of when it comes up, in pixels
};

}  // namespace macroserver
