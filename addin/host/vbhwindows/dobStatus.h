// dobStatus: the status window ("Status." to macros): a message line and a
// progress bar. Message and Progress work on their own; Visible, Height,
// Width, Show and Hide act on the IDE window that hosts the document, which
// the add-in names through its Connector, and raise kNotBoundError while no
// add-in is connected. The window lays itself out (ArrangeControls) when it
// is resized, when the bar's visibility is set, and after Visible and Show.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "automation/object.h"
#include "addin/host/vbhwindows/ksProgressBar.h"
#include "addin/host/vbhwindows/tool_window_document.h"

class QLabel;

// What the status window needs of the add-in object: the IDE window that
// hosts it (an object with Visible, Height and Width).
class StatusConnector {
public:
    virtual ~StatusConnector() = default;
    virtual automation::ObjectPtr StatusWindow() const = 0;
};

// The document's form: lblMsg above ProgressBar, placed in twips.
class dobStatusForm : public QWidget {
public:
    dobStatusForm();
    QLabel* lblMsg() const { return lblMsg_; }
    ProgressBarControl* ProgressBar() const { return progressBar_; }
    void ArrangeControls();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* lblMsg_;
    ProgressBarControl* progressBar_;
};

class dobStatus : public ToolWindowDocument {
public:
    dobStatus();
    ~dobStatus() override;
    const automation::ClassInfo& classInfo() const override;

    std::string Message() const;
    void setMessage(const std::string& text);
    bool Visible() const;
    void setVisible(bool visible);
    int32_t Height() const;
    void setHeight(int32_t twips);
    int32_t Width() const;
    void setWidth(int32_t twips);
    const ksProgressBarPtr& Progress() const { return progress_; }
    void Show();
    void Hide();

    // Friend: set by the add-in at start-up, cleared (nullptr) at shut-down.
    void Connector(const std::shared_ptr<StatusConnector>& connector) { connector_ = connector; }

    dobStatusForm* form() const { return static_cast<dobStatusForm*>(documentWidget()); }

private:
    automation::ObjectPtr statusWindow() const;
    void arrange();

    std::weak_ptr<StatusConnector> connector_;
    ksProgressBarPtr progress_;
    std::string message_;
    int newVisibleToken_ = 0;
};

using dobStatusPtr = std::shared_ptr<dobStatus>;
