// dobMessage: the message window the add-in shows while it starts up and
// shuts down. Message is write-only; the new text is painted at once, since
// the add-in keeps the event loop busy while it works.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "addin/host/vbhwindows/tool_window_document.h"

class QLabel;

class dobMessageForm : public QWidget {
public:
    dobMessageForm();
    QLabel* picStatus() const { return picStatus_; }
    QLabel* lblWait() const { return lblWait_; }

private:
    QLabel* picStatus_;
    QLabel* lblWait_;
};

class dobMessage : public ToolWindowDocument {
public:
    static constexpr const char* kInitialText = "Please wait.  VB Halvornex is initializing objects...";

    dobMessage();
    const automation::ClassInfo& classInfo() const override;

    void setMessage(const std::string& text);
    dobMessageForm* form() const { return static_cast<dobMessageForm*>(documentWidget()); }
};

using dobMessagePtr = std::shared_ptr<dobMessage>;
