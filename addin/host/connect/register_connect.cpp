// Makes "VBHalvornex5.Connect" creatable in the IDE shell that links this
// file, so the shell connects the add-in when its add-in list names it, and
// shows the add-in's documents (message, status, tool box, About) in their
// tool windows.
#include "Connect.h"
#include "ideshell/shell.h"
#include "tool_window_document.h"

#include <QLayout>

namespace {
[[maybe_unused]] const bool registered = [] {
    registerConnectClasses();
    ideshell::addDocumentFace([](automation::Object& document, QWidget* parent) -> QWidget* {
        auto* doc = dynamic_cast<::ToolWindowDocument*>(&document);
        QWidget* form = doc ? doc->createWidget(parent) : nullptr;
        // The forms place their controls themselves and have no layout to
        // tell the dock their size: keep their designed height.
        if (form && !form->layout()) form->setMinimumHeight(form->height());
        return form;
    });
    return true;
}();
}  // namespace
