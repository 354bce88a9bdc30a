#include "macroserver/server/editor_window.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include "basic/editor/macro_document.h"
#include "vbrt/cp1252.h"

namespace macroserver {

namespace {
constexpr int kYes = 6;
constexpr int kNo = 7;
}  // namespace

int askWithMessageBox(QWidget* parent, const QString& text) {
    using B = QMessageBox::StandardButton;
    switch (QMessageBox::question(parent, QStringLiteral("Mervale"), text, B::Yes | B::No | B::Cancel, B::Yes)) {
    case B::Yes: return kYes;
    case B::No: return kNo;
    default: return 2;
    }
}

EditorWindow::EditorWindow(std::shared_ptr<basic::EditorServices> services) : ask_(askWithMessageBox) {
    setObjectName("Mervale");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Vertical, this);
    editor_ = new basic::MacroEditor(split, std::move(services));
    output_ = new QPlainTextEdit(split);
    output_->setObjectName("Output");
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

bool EditorWindow::mayClose() {
    for (int i = 1; i <= editor_->documentCount(); ++i) {
        basic::MacroDocument* doc = editor_->document(i);
        if (!doc || !doc->isDirty()) continue;
        editor_->setCurrentDocument(i);
        const int answer = ask_(this, QString::fromLatin1(kSaveQuestion));
        if (answer == kNo) continue;
        if (answer != kYes || !editor_->saveDocument(i)) return false;
    }
    return true;
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (mayClose()) event->accept();
    else event->ignore();
}

}  // namespace macroserver
