/*
 * Deletes the form with the document unless a dock parented it; createWidget does that
 * reparenting.
 */
#include "addin/host/vbhwindows/tool_window_document.h"

ToolWindowDocument::~ToolWindowDocument() {
    if (form_ && !form_->parent()) delete form_.data();
}

QWidget* ToolWindowDocument::createWidget(QWidget* parent) {
    if (form_) form_->setParent(parent);
    return form_;
}
