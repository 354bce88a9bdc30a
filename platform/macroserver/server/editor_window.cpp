#include "macroserver/server/editor_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

#include "dialogs/accessibility.h"
#include "dialogs/dialog_service.h"
#include "dialogs/help_window.h"
#include "vbfs/native_path.h"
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
        // A macro's text may carry a word in any script, as a file name
        // does (a macro file read as UTF-8).
        out->insertPlainText(vbfs::qtName(text));
        out->ensureCursorVisible();
    });
}

bool EditorWindow::mayClose() {
    if (editor_->running()) {
        const int answer = dialogs::dialogService().message(this, kStopQuestion, "Mervale", mb::kYesNo | mb::kQuestion);
        if (answer != mb::kYes) return false;
        // The run ends once the interpreter has seen the stop; its end goes
        // to the add-in as every run's end does.
        editor_->setRunning(false);
    }
    // Yes, No and Cancel with the question icon, Yes the default.
    return editor_->askToSaveChanged([this](const QString& question) {
        return dialogs::dialogService().message(this, vbrt::toCp1252(question), "Mervale",
                                                mb::kYesNoCancel | mb::kQuestion);
    });
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (mayClose())
        event->accept();
    else
        event->ignore();
}

}  // namespace macroserver

namespace macroserver {

QPoint placeClearOf(const QRect& window, const QRect& area, const QRect& screen) {
    auto onScreen = [&screen, &window](QPoint at) {
        at.setX(std::clamp(at.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - window.width())));
        at.setY(std::clamp(at.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - window.height())));
        return at;
    };
    if (!window.intersects(area)) return onScreen(window.topLeft());
    // Each side of the area: the room there, the room the window needs, and
    // where it stands there.
    struct Side {
        int room, needed;
        QPoint at;
    };
    const Side sides[] = {
        {area.left() - screen.left(), window.width(), QPoint(area.left() - window.width(), window.top())},
        {screen.right() - area.right(), window.width(), QPoint(area.right() + 1, window.top())},
        {area.top() - screen.top(), window.height(), QPoint(window.left(), area.top() - window.height())},
        {screen.bottom() - area.bottom(), window.height(), QPoint(window.left(), area.bottom() + 1)},
    };
    auto moved = [&](const Side& side) { return (onScreen(side.at) - window.topLeft()).manhattanLength(); };
    const Side* best = nullptr;
    for (const Side& side : sides) {
        if (!best) {
            best = &side;
            continue;
        }
        const bool fits = side.room >= side.needed, bestFits = best->room >= best->needed;
        if (fits != bestFits ? fits : fits ? moved(side) < moved(*best) : side.room > best->room) best = &side;
    }
    return onScreen(best->at);
}

void EditorWindow::placeClearOf(const QRect& area) {
    const QScreen* screen = QGuiApplication::screenAt(area.center());
    if (!screen) screen = this->screen();
    if (!screen) return;
    // The frame counts too; before the first showing it is the window itself.
    const QRect frame = frameGeometry();
    const QPoint to = macroserver::placeClearOf(frame, area, screen->availableGeometry());
    move(pos() + (to - frame.topLeft()));
}

}  // namespace macroserver
