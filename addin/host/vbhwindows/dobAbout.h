// dobAbout: the About window, product name and build with the legal texts
// and an OK button that hides the hosting tool window. The tool box creates
// it once per connection and then only shows and hides it; the texts are
// filled again each time it is shown.
#pragma once

#include <QWidget>

#include <memory>
#include <string>

#include "automation/object.h"
#include "addin/host/vbhwindows/tool_window_document.h"

class QFrame;
class QLabel;
class QPushButton;
class dobAbout;

// Where the About texts come from: the build's own version settings.
struct ApplicationVersion {
    std::string legalCopyright;
    int revision = 0;
};
ApplicationVersion applicationVersion();

class dobAboutForm : public QWidget {
public:
    explicit dobAboutForm(dobAbout& document);
    QLabel* lblAppName() const { return lblAppName_; }
    QLabel* lblCopyright() const { return lblCopyright_; }
    QLabel* lblSaxCopyright() const { return lblSaxCopyright_; }
    QLabel* lblDisclaimer() const { return lblDisclaimer_; }
    QPushButton* cmdOK() const { return cmdOK_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    dobAbout& document_;
    QLabel* Image1_;
    QLabel* lblAppName_;
    QLabel* lblCopyright_;
    QLabel* lblSaxCopyright_;
    QLabel* lblDisclaimer_;
    QFrame* fraDivider_;
    QPushButton* cmdOK_;
};

class dobAbout : public ToolWindowDocument {
public:
    static constexpr const char* kSaxCopyright =
        "Portions of the macro language engine are copyright of their respective authors "
        "and are used under licence.";
    static constexpr const char* kDisclaimer =
        "Warning: This computer program is protected by copyright law and international treaties. "
        "Unauthorized reproduction or distribution of this program, or any portion of it, may result "
        "in severe civil and criminal penalties, and will be prosecuted to the maximum extent possible "
        "under the law.";

    dobAbout();
    const automation::ClassInfo& classInfo() const override;

    // The IDE window hosting the document; set by its creator.
    automation::ObjectPtr ToolWindow;

    // Fills the texts from the version settings; runs whenever the form is shown.
    void refreshTexts();
    void cmdOK_Click();
    dobAboutForm* form() const { return static_cast<dobAboutForm*>(documentWidget()); }
};

using dobAboutPtr = std::shared_ptr<dobAbout>;
