// ToolWindowDocument: an add-in document that the IDE shows in one of its
// tool windows. The IDE creates the document by its ProgID, takes its form
// (documentWidget) into a dock, and hands the document object back to the
// add-in. The document creates its form without a parent; whoever takes the
// form into a window owns it from then on, and a form nobody took goes with
// the document.
#pragma once

#include <QPointer>
#include <QWidget>

#include "automation/error.h"
#include "automation/object.h"

class ToolWindowDocument : public automation::Object {
public:
    ~ToolWindowDocument() override;
    // Null once the window that took the form has destroyed it.
    QWidget* documentWidget() const { return form_; }
    // The IDE shell's hook: the form goes into the tool window's dock
    // (`parent`), which owns it from then on.
    QWidget* createWidget(QWidget* parent);

protected:
    void adoptForm(QWidget* form) { form_ = form; }

private:
    QPointer<QWidget> form_;
};

// Errors the documents raise when a member needs what is not there yet.
inline constexpr int32_t kNotBoundError = automation::kObjectErrorBase + 513;
