#include "macroserver/server/editor_service.h"

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QTimer>

#include "automation/error.h"
#include "basic/editor/macro_editor.h"
#include "macroserver/channel.h"
#include "macroserver/editor_interface.h"
#include "macroserver/server/editor_window.h"
#include "vbrt/cp1252.h"
#include "vbfs/native_path.h"
#include "vbrt/twips.h"

namespace macroserver {

using automation::Args;
using automation::Variant;

EditorService::EditorService(basic::MacroEditor& editor, std::shared_ptr<Channel> channel)
    : editor_(editor), channel_(channel) {
    QObject::connect(&editor_, &basic::MacroEditor::ErrorAlert, &editor_, [this] {
        errorSeen_ = true;
        errorFile_ = editor_.errorFile();
        errorLine_ = editor_.errorLine();
        errorText_ = editor_.errorText();
    });
    QObject::connect(&editor_, &basic::MacroEditor::Begin, &editor_, [this] { sendEvent("Begin", {}); });
}

const automation::ClassInfo& EditorService::classInfo() const {
    static const automation::ClassInfo info = editorMembers<EditorService>("Application").build();
    return info;
}

void EditorService::Quit() {
    quitting_ = true;
    queue_.clear();
    editor_.setRunning(false);
    // After the answer has gone back.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

void EditorService::AddExtension(const std::string& name, const automation::ObjectPtr& item) {
    if (name.empty()) automation::raise(5);
    if (!item) automation::raise(91);
    editor_.addExtension(vbrt::fromCp1252(name), item);
}

void EditorService::RemoveExtension(const std::string& name) { editor_.removeExtension(vbrt::fromCp1252(name)); }

void EditorService::RunFile(const std::string& path) {
    if (quitting_) return;
    queue_.push_back(path);
    if (!draining_) QTimer::singleShot(0, &editor_, [this] { runQueued(); });
}

void EditorService::runQueued() {
    // Files given while one runs wait their turn here: the editor runs one
    // macro at a time, and each must still end with its own event.
    if (draining_) return;
    draining_ = true;
    while (!queue_.empty() && !quitting_) {
        std::string path = queue_.front();
        queue_.pop_front();
        errorSeen_ = false;
        editor_.runFile(QLatin1Char('"') + vbfs::qtName(path) + QLatin1Char('"'));
        if (errorSeen_)
            sendEvent("ErrorAlert", {Variant(vbfs::suiteTextFromQt(errorFile_)), Variant(int32_t{errorLine_}),
                                     Variant(vbrt::toCp1252(errorText_))});
        else
            sendEvent("MacroEnd", {});
    }
    draining_ = false;
}

void EditorService::sendEvent(const std::string& name, std::vector<Variant> args) {
    auto channel = channel_.lock();
    if (!channel || channel->broken()) return;
    // The add-in is gone; the broken pipe ends the program.
    automation::ignoringErrors([&] { channel->sendEvent(name, std::move(args)); });
}

void EditorService::Stop() {
    // What waits is dropped, each run still ending with its event.
    for (std::size_t dropped = queue_.size(); dropped > 0; --dropped) sendEvent("MacroEnd", {});
    queue_.clear();
    editor_.setRunning(false);
}

void EditorService::KeepClearOf(int32_t left, int32_t top, int32_t width, int32_t height) {
    clearOf_ = QRect(vbrt::pixelsOf(left), vbrt::pixelsOf(top), vbrt::pixelsOf(width), vbrt::pixelsOf(height));
}

void EditorService::bringForward() {
    QWidget* window = editor_.window();
    if (auto* own = dynamic_cast<EditorWindow*>(window); own && !window->isVisible() && clearOf_.isValid())
        own->placeClearOf(clearOf_);
    window->show();
    window->raise();
    window->activateWindow();
    if (!grabPath_.isEmpty()) {
        QApplication::processEvents();
        window->grab().save(grabPath_);
    }
}

void EditorService::Activate() { bringForward(); }

bool EditorService::CanActivate() const { return editor_.running(); }

void EditorService::ClearError() {
    errorFile_.clear();
    errorText_.clear();
    errorLine_ = 0;
}

void EditorService::EditFile(const std::string& path) {
    const QString file = vbfs::qtName(path);
    // Said to the caller, not in a message box here that nobody may see.
    if (!editor_.documentIndexOf(file) && !QFileInfo(file).isFile())
        automation::raise(53, "Mervale", "File not found: " + path);
    if (int i = editor_.documentIndexOf(file))
        editor_.setCurrentDocument(i);
    else if (editor_.openDocument(file))
        editor_.setCurrentDocument(editor_.lastOpenedIndex());
    bringForward();
}

bool EditorService::Busy() const { return editor_.running() || !queue_.empty(); }

void EditorService::Show() { bringForward(); }

}  // namespace macroserver
