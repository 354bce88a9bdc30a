// The add-in's documents (message, status, tool box, About) shown in the
// IDE shell's tool windows.
#include "addin/host/vbhconnect/shell_faces.h"

#include "ideshell/shell.h"
#include "addin/host/vbhwindows/tool_window_document.h"

#include <QEvent>
#include <QLayout>

namespace {

// A dock sizes its form by the layout's minimum, which knows nothing of
// labels that wrap: at the dock's width the form asks for the height its
// wrapped text needs, again whenever the form or its texts change.
class WrappedTextHeight : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
            auto* form = static_cast<QWidget*>(watched);
            if (QLayout* layout = form->layout(); layout && layout->hasHeightForWidth()) {
                const int needed = layout->totalHeightForWidth(form->width());
                if (needed > 0 && needed != form->minimumHeight()) form->setMinimumHeight(needed);
            }
        }
        return false;
    }
};

}  // namespace

void showHostDocumentsInShell() {
    ideshell::addDocumentFace([](automation::Object& document, QWidget* parent) -> QWidget* {
        auto* doc = dynamic_cast<::ToolWindowDocument*>(&document);
        QWidget* form = doc ? doc->createWidget(parent) : nullptr;
        // The forms place their controls themselves and have no layout to
        // tell the dock their size: keep their designed height.
        if (form && !form->layout())
            form->setMinimumHeight(form->height());
        else if (form)
            form->installEventFilter(new WrappedTextHeight(form));
        return form;
    });
}
