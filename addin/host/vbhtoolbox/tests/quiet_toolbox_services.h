// Tool-box services for tests that set tools off without wanting them to
// reach the machine: no beep, no program started, no text window, the
// pointer at the origin.
#pragma once

#include <string>
#include <vector>

#include "addin/host/vbhtoolbox/toolbox_services.h"

class QuietToolBoxServices : public ToolBoxServices {
public:
    void beep() override {}
    void start(const std::vector<std::string>&) override {}
    void openTextFile(QWidget*, const std::string&) override {}
    QPoint cursorPos() override { return {}; }
    void setWaitCursor(bool) override {}
};
