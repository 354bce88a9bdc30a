#include "macroserver/server/editor_window.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include "basic/editor/macro_document.h"
#include "dialogs/accessibility.h"
#include "dialogs/dialog_service.h"
#include "dialogs/help_window.h"
#include "vbrt/cp1252.h"

namespace macroserver {

namespace mb = vbrt::msgbox;

EditorWindow::EditorWindow() {
    setObjectName("Mervale");
    // A window to a screen reader, with the add-in's page on the macro
    // editors as its help.
    dialogs::setAccessibleRole(this, QAccessible::Window);
    dialogs::setHelpTopic(this, kHelpFile, kHelpContext, "Mervale");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Vertical, this);
    editor_ = new basic::MacroEditor(split);
    output_ = new QPlainTextEdit(split);
    output_->setObjectName("txtOutput");
    output_->setAccessibleName(QStringLiteral("Output"));
    output_->setReadOnly(true);
    output_->setPlaceholderText(QStringLiteral("Debug.Print output"));
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::Monospace);
    output_->setFont(mono);
    split->addWidget(editor_);
    split->addWidget(output_);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    split->setSizes({400, 100});  // the editor most of the height, as the factors keep it
    layout->addWidget(split);
    editor_->setDebugSink([out = output_](std::string_view text) {
        out->moveCursor(QTextCursor::End);
        out->insertPlainText(vbrt::fromCp1252(std::string(text)));
        out->ensureCursorVisible();
    });
}

QString saveQuestionFor(const basic::MacroDocument& doc) {
    const QString name = doc.filePath().isEmpty() ? doc.title() : doc.filePath();
    return name + QStringLiteral(" has unsaved changes.  ") + vbrt::fromCp1252(kSaveQuestion);
}

bool EditorWindow::mayClose() {
    for (int i = 1; i <= editor_->documentCount(); ++i) {
        basic::MacroDocument* doc = editor_->document(i);
        if (!doc || !doc->isDirty()) continue;
        editor_->setCurrentDocument(i);
        // Yes, No and Cancel with the question icon, Yes the default.
        const int answer = dialogs::dialogService().message(this, vbrt::toCp1252(saveQuestionFor(*doc)), "Mervale",
                                                            mb::kYesNoCancel | mb::kQuestion);
        if (answer == mb::kNo) continue;
        if (answer != mb::kYes || !editor_->saveDocument(i)) return false;
    }
    return true;
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (mayClose())
        event->accept();
    else
        event->ignore();
}

}  // namespace macroserver
