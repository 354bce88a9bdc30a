#include "basic/editor/macro_editor.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "basic/editor/macro_document.h"
#include "dialogs/dialog_service.h"
#include "dialogs/help_window.h"
#include "dialogs/tab_key.h"
#include "vbfs/native_path.h"
#include "vbfs/atomic_file.h"
#include "vbfs/winpath.h"
#include "vbrt/cp1252.h"
#include "vbrt/msgbox.h"

namespace basic {

namespace {

const char* kCaption = "VB Halvornex";

// A message of the editor: its caption, the exclamation icon, OK only.
void showMessage(QWidget* parent, const QString& text) {
    dialogs::dialogService().message(parent, vbrt::toCp1252(text), kCaption, vbrt::msgbox::kExclamation);
}

// The editor's text of a macro file: its characters, whatever its
// encoding, with line feeds for line ends.
QString textOfSource(const MacroSource& source) {
    QString text = source.encoding == SourceEncoding::Utf8 ? vbfs::qtName(source.text) : vbrt::fromCp1252(source.text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// Suite text of the editor's text as a file of `encoding` holds it, with
// CR LF line ends or line feeds.
std::string sourceOfText(const QString& text, SourceEncoding encoding, bool crlf = true) {
    QString lines = text;
    if (crlf) lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return encoding == SourceEncoding::Utf8 ? vbfs::suiteTextFromQt(lines) : vbrt::toCp1252(lines);
}

// How a file read as `source` is written back.
MacroDocument::FileForm formOf(const MacroSource& source) {
    const bool crlf = source.text.find("\r\n") != std::string::npos || source.text.find('\n') == std::string::npos;
    return {source.encoding, source.byteOrderMark, crlf};
}

}  // namespace

// The engine's calls back into the editor during a run.
class MacroEditor::Hooks : public HostHooks {
public:
    explicit Hooks(MacroEditor& editor) : e_(editor) {}

    void begin() override {
        e_.updateActions();
        emit e_.Begin();
    }
    void doEvents() override {
        if (e_.runningDoc_) e_.runningDoc_->setRunningLine(e_.engine_->currentLine());
        emit e_.DoEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    void paused(int line) override {
        if (e_.runningDoc_) e_.runningDoc_->setRunningLine(line);
        e_.updateActions();
        e_.status_->setText(QStringLiteral("Paused at line %1").arg(line));
        QEventLoop loop;
        loop_ = &loop;
        emit e_.Pause();
        if (!resumed_) loop.exec();
        loop_ = nullptr;
        resumed_ = false;
        e_.status_->setText(QStringLiteral("Running"));
        e_.updateActions();
    }
    void wake() {
        if (loop_)
            loop_->quit();
        else
            resumed_ = true;  // asked from within the Pause signal itself
    }
    bool isPaused() const { return loop_ != nullptr || (e_.engine_ && e_.engine_->paused()); }

private:
    MacroEditor& e_;
    QEventLoop* loop_ = nullptr;
    bool resumed_ = false;
};

MacroEditor::MacroEditor(QWidget* parent)
    : QWidget(parent), engine_(std::make_unique<Engine>()), hooks_(std::make_unique<Hooks>(*this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    menuBar_ = new QMenuBar(this);
    layout->addWidget(menuBar_);
    toolbar_ = new QToolBar(this);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolbar_);
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    tabs_->setTabsClosable(true);
    // The row of tabs is a Tab stop only while it has a macro's tab: an
    // empty row has nothing to say to a screen reader. Without a macro the
    // editor itself takes the keys and says so.
    setAccessibleName(QStringLiteral("No macro open"));
    auto emptyOrNot = [this](int index) {
        const bool empty = index < 0;
        const bool hadKeys = tabs_->tabBar()->hasFocus();
        tabs_->tabBar()->setFocusPolicy(empty ? Qt::NoFocus : Qt::TabFocus);
        setFocusPolicy(empty ? Qt::StrongFocus : Qt::NoFocus);
        if (empty && hadKeys) setFocus(Qt::OtherFocusReason);
    };
    emptyOrNot(-1);
    connect(tabs_, &QTabWidget::currentChanged, this, emptyOrNot);
    layout->addWidget(tabs_, 1);
    status_ = new QLabel(QStringLiteral("Ready"), this);
    status_->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(status_);

    // A new macro takes the caret, to be typed at once.
    newAction_ = toolbar_->addAction(QStringLiteral("&New"), this, [this] { newDocument()->setFocus(); });
    openAction_ = toolbar_->addAction(QStringLiteral("&Open..."), this, [this] { openWithDialog(); });
    saveAction_ = toolbar_->addAction(QStringLiteral("&Save"), this, [this] { saveCurrent(); });
    toolbar_->addSeparator();
    runAction_ = toolbar_->addAction(QStringLiteral("&Run"), this, [this] {
        if (running() && paused()) {
            engine_->setStepping(false);
            setPaused(false);
        } else {
            runCurrent();
        }
    });
    pauseAction_ = toolbar_->addAction(QStringLiteral("&Pause"), this, [this] { setPaused(true); });
    stopAction_ = toolbar_->addAction(QStringLiteral("S&top"), this, [this] { setRunning(false); });
    toolbar_->addSeparator();
    debugAction_ = toolbar_->addAction(QStringLiteral("&Debug"), this, [this](bool on) { debugMode_ = on; });
    debugAction_->setCheckable(true);
    breakpointAction_ = toolbar_->addAction(QStringLiteral("&Breakpoint"), this, [this] {
        if (auto* d = currentDocument()) d->toggleBreakpoint(d->textCursor().blockNumber() + 1);
    });
    stepAction_ = toolbar_->addAction(QStringLiteral("St&ep"), this, [this] { step(); });
    closeAction_ = new QAction(QStringLiteral("&Close"), this);
    connect(closeAction_, &QAction::triggered, this, [this] { closeDocument(tabs_->currentIndex()); });
    exitAction_ = new QAction(QStringLiteral("E&xit"), this);
    connect(exitAction_, &QAction::triggered, this, [this] { emit FileExit(); });
    // The button reads "Continue" while paused: room for the longer word.
    if (QWidget* button = toolbar_->widgetForAction(runAction_))
        button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("Continue")) + 16);
    newAction_->setShortcut(QKeySequence::New);
    openAction_->setShortcut(QKeySequence::Open);
    saveAction_->setShortcut(QKeySequence::Save);
    closeAction_->setShortcut(Qt::CTRL | Qt::Key_F4);
    runAction_->setShortcut(Qt::Key_F5);
    pauseAction_->setShortcut(Qt::CTRL | Qt::Key_Pause);
    stopAction_->setShortcut(Qt::SHIFT | Qt::Key_F5);
    debugAction_->setShortcut(Qt::CTRL | Qt::Key_D);
    breakpointAction_->setShortcut(Qt::Key_F9);
    stepAction_->setShortcut(Qt::Key_F8);
    buildMenus();
    // The keys work wherever the focus is inside the editor, also when it
    // sits in a host's window.
    addActions(toolbar_->actions());
    addActions({closeAction_, exitAction_});
    for (QAction* a : actions()) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

    connect(tabs_, &QTabWidget::currentChanged, this, [this] {
        updateActions();
        emit Change();
    });
    connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int i) { closeDocument(i); });
    engine_->setHooks(hooks_.get());
    engine_->setLauncher(systemLauncher());
    updateActions();
}

MacroEditor::~MacroEditor() { engine_->setHooks(nullptr); }

void MacroEditor::buildMenus() {
    // Each command of the tool bar has its entry, with its key beside it.
    QMenu* file = menuBar_->addMenu(QStringLiteral("&File"));
    file->addAction(newAction_);
    file->addAction(openAction_);
    file->addAction(saveAction_);
    file->addAction(closeAction_);
    file->addSeparator();
    file->addAction(exitAction_);
    // The edit commands act on the macro in front.
    QMenu* edit = menuBar_->addMenu(QStringLiteral("&Edit"));
    const struct {
        const char* caption;
        QKeySequence::StandardKey key;
        void (QPlainTextEdit::*command)();
    } edits[] = {
        {"&Undo", QKeySequence::Undo, &QPlainTextEdit::undo},
        {"&Redo", QKeySequence::Redo, &QPlainTextEdit::redo},
        {"Cu&t", QKeySequence::Cut, &QPlainTextEdit::cut},
        {"&Copy", QKeySequence::Copy, &QPlainTextEdit::copy},
        {"&Paste", QKeySequence::Paste, &QPlainTextEdit::paste},
        {"Select &All", QKeySequence::SelectAll, &QPlainTextEdit::selectAll},
    };
    for (const auto& e : edits) {
        QAction* a = edit->addAction(vbrt::fromCp1252(e.caption), this, [this, command = e.command] {
            if (MacroDocument* d = currentDocument()) (d->*command)();
        });
        a->setShortcut(e.key);
        if (e.key == QKeySequence::Cut) edit->insertSeparator(a);
    }
    QMenu* run = menuBar_->addMenu(QStringLiteral("&Run"));
    run->addAction(runAction_);
    run->addAction(pauseAction_);
    run->addAction(stopAction_);
    run->addSeparator();
    run->addAction(debugAction_);
    run->addAction(breakpointAction_);
    run->addAction(stepAction_);
    QMenu* help = menuBar_->addMenu(QStringLiteral("&Help"));
    QAction* topic = help->addAction(QStringLiteral("Macro Editor &Help"), this, [this] {
        const dialogs::HelpTopic t = dialogs::helpTopicOf(this);
        if (!t.helpFile.empty()) dialogs::dialogService().showHelp(window(), t.helpFile, t.context, t.title);
    });
    topic->setShortcut(QKeySequence::HelpContents);
    addActions(edit->actions());
    addAction(topic);
}

void MacroEditor::closeDocument(int i) {
    auto* d = static_cast<MacroDocument*>(tabs_->widget(i));
    if (!d || d == runningDoc_) return;
    tabs_->removeTab(i);
    d->deleteLater();
}

int MacroEditor::documentCount() const { return tabs_->count(); }

MacroDocument* MacroEditor::document(int index) const {
    if (index < 1 || index > tabs_->count()) return nullptr;
    return static_cast<MacroDocument*>(tabs_->widget(index - 1));
}

MacroDocument* MacroEditor::currentDocument() const { return static_cast<MacroDocument*>(tabs_->currentWidget()); }

int MacroEditor::currentIndex() const { return tabs_->currentIndex() + 1; }

void MacroEditor::setCurrentDocument(int index) {
    if (index >= 1 && index <= tabs_->count()) tabs_->setCurrentIndex(index - 1);
}

int MacroEditor::documentIndexOf(const QString& fileName) const {
    QString wanted = QFileInfo(fileName).absoluteFilePath();
    for (int i = 1; i <= tabs_->count(); ++i) {
        QString path = document(i)->filePath();
        if (!path.isEmpty() && QFileInfo(path).absoluteFilePath() == wanted) return i;
    }
    return 0;
}

MacroDocument* MacroEditor::newDocument() {
    auto* doc = new MacroDocument(tabs_);
    // Tab indents the code; Ctrl+Tab goes on to the next pane.
    dialogs::setTabKey(doc, dialogs::TabKey::StaysInBox);
    doc->setUntitledNumber(++untitled_);
    int i = tabs_->addTab(doc, doc->title());
    doc->setAccessibleName(doc->title());
    connect(doc->document(), &QTextDocument::modificationChanged, this, [this, doc](bool dirty) {
        setTabCaption(doc);
        emit Change();
    });
    tabs_->setCurrentIndex(i);
    lastOpened_ = i + 1;
    return doc;
}

bool MacroEditor::openDocument(const QString& path) {
    const std::optional<MacroSource> source = readMacroFile(vbfs::suiteTextFromQt(path));
    if (!source) {
        showMessage(this, QStringLiteral("Cannot open the file \"%1\".").arg(path));
        return false;
    }
    MacroDocument* doc = newDocument();
    --untitled_;
    doc->setPlainText(textOfSource(*source));
    doc->setFileForm(formOf(*source));
    doc->setFilePath(path);
    doc->document()->setModified(false);
    setTabCaption(doc);
    emit Change();
    return true;
}

void MacroEditor::setTabCaption(MacroDocument* doc) {
    // A screen reader names the macro's text by its file, as its tab does.
    doc->setAccessibleName(doc->title());
    const int at = tabs_->indexOf(doc);
    if (at >= 0) tabs_->setTabText(at, doc->title() + (doc->isDirty() ? QStringLiteral(" *") : QString()));
}

bool MacroEditor::saveDocumentAs(int index, const QString& path) {
    MacroDocument* doc = document(index);
    if (!doc) return false;
    std::string error;
    const MacroDocument::FileForm& form = doc->fileForm();
    const std::string bytes = encodeMacroSource(sourceOfText(doc->toPlainText(), form.encoding, form.crlf),
                                                form.encoding, form.byteOrderMark);
    if (!vbfs::writeFileAtomically(vbfs::suiteTextFromQt(path), bytes, &error)) {
        showMessage(this, QStringLiteral("Cannot save the file \"%1\": %2").arg(path, vbrt::fromCp1252(error)));
        return false;
    }
    doc->setFilePath(path);
    doc->document()->setModified(false);
    setTabCaption(doc);
    emit Change();
    return true;
}

bool MacroEditor::saveDocument(int index) {
    MacroDocument* doc = document(index);
    if (!doc) return false;
    QString path = doc->filePath();
    if (path.isEmpty()) {
        dialogs::FileRequest request;
        request.title = "Save Macro";
        request.filter = kMacroSaveFilter;
        request.fileName = vbfs::suiteTextFromQt(doc->title() + QStringLiteral(".ksm"));
        request.defaultExtension = "ksm";
        // A macro never saved starts where Open starts for it.
        request.initialFolder = startFolder();
        const std::optional<std::string> chosen = dialogs::dialogService().chooseFileToSave(this, request);
        if (!chosen) return false;
        path = vbfs::qtName(*chosen);
    }
    if (path.isEmpty()) return false;
    return saveDocumentAs(index, path);
}

void MacroEditor::saveCurrent() { saveDocument(currentIndex()); }

std::string MacroEditor::startFolder() const {
    // Beside the macro in front, else in the host's macro folder.
    if (const MacroDocument* front = currentDocument(); front && !front->filePath().isEmpty())
        return vbfs::suiteTextFromQt(QFileInfo(front->filePath()).path());
    return openFolder_ ? openFolder_() : std::string();
}

void MacroEditor::openWithDialog() {
    dialogs::FileRequest request;
    request.title = "Open Macro";
    request.filter = kMacroOpenFilter;
    request.initialFolder = startFolder();
    const std::optional<std::string> chosen = dialogs::dialogService().chooseFileToOpen(this, request);
    if (!chosen || chosen->empty()) return;
    const QString path = vbfs::qtName(*chosen);
    if (int i = documentIndexOf(path))
        setCurrentDocument(i);
    else
        openDocument(path);
}

QString saveQuestionFor(const MacroDocument& doc) {
    const QString name = doc.filePath().isEmpty() ? doc.title() : doc.filePath();
    return name + QStringLiteral(" has unsaved changes.  ") + vbrt::fromCp1252(kSaveQuestion);
}

bool MacroEditor::askToSaveChanged(const std::function<int(const QString& question)>& ask) {
    for (int i = 1; i <= documentCount(); ++i) {
        MacroDocument* doc = document(i);
        if (!doc || !doc->isDirty()) continue;
        setCurrentDocument(i);
        const int answer = ask(saveQuestionFor(*doc));
        if (answer == vbrt::msgbox::kNo) continue;
        if (answer != vbrt::msgbox::kYes || !saveDocument(i)) return false;
    }
    return true;
}

bool MacroEditor::isDirty() const {
    auto* d = currentDocument();
    return d && d->isDirty();
}

QString MacroEditor::caption() const {
    auto* d = currentDocument();
    QString caption = vbrt::fromCp1252(kCaption);
    return d ? caption + QStringLiteral(" - [") + d->title() + QStringLiteral("]") : caption;
}

void MacroEditor::addExtension(const QString& name, automation::ObjectPtr object) {
    removeExtension(name);
    extensions_.emplace_back(name, std::move(object));
}

void MacroEditor::removeExtension(const QString& name) {
    for (auto it = extensions_.begin(); it != extensions_.end(); ++it)
        if (it->first.compare(name, Qt::CaseInsensitive) == 0) {
            extensions_.erase(it);
            return;
        }
}

void MacroEditor::setPrompter(std::shared_ptr<Prompter> prompter) { prompter_ = std::move(prompter); }
void MacroEditor::setDebugSink(std::function<void(std::string_view)> sink) { debugSink_ = std::move(sink); }

void MacroEditor::runCurrent() {
    MacroDocument* doc = currentDocument();
    if (!doc || running()) return;
    runText(doc, doc->filePath().isEmpty() ? doc->title() : doc->filePath(),
            sourceOfText(doc->toPlainText(), doc->fileForm().encoding));
}

void MacroEditor::runFile(const QString& quotedPath) {
    QString path = quotedPath.trimmed();
    if (path.size() >= 2 && path.startsWith('"') && path.endsWith('"')) path = path.mid(1, path.size() - 2);
    if (running()) return;
    if (int i = documentIndexOf(path)) {
        MacroDocument* doc = document(i);
        runText(doc, path, sourceOfText(doc->toPlainText(), doc->fileForm().encoding));
        return;
    }
    const std::optional<MacroSource> source = readMacroFile(vbfs::suiteTextFromQt(path));
    if (!source) {
        showError(RunError{vbfs::suiteTextFromQt(path), 0, 53, "File not found"}, nullptr);
        return;
    }
    runText(nullptr, path, source->text);
}

void MacroEditor::runText(MacroDocument* doc, const QString& path, const std::string& source) {
    errorFile_.clear();
    errorText_.clear();
    errorLine_ = 0;
    engine_ = std::make_unique<Engine>();
    engine_->setHooks(hooks_.get());
    engine_->setLauncher(systemLauncher());
    if (prompter_) engine_->setPrompter(prompter_);
    if (debugSink_) engine_->setDebugSink(debugSink_);
    for (const auto& [name, object] : extensions_) engine_->addExtension(vbrt::toCp1252(name), object);
    if (auto err = engine_->load(source, vbfs::suiteTextFromQt(path))) {
        showError(*err, doc);
        return;
    }
    runningDoc_ = doc;
    if (doc && debugMode_) engine_->setBreakpoints(doc->breakpoints());
    if (pauseWanted_) engine_->requestPause();
    pauseWanted_ = false;
    status_->setText(QStringLiteral("Running"));
    // A run must not start again from inside itself (a nested event loop).
    runAction_->setEnabled(false);
    auto err = engine_->run("Main");
    if (doc) doc->setRunningLine(0);
    runningDoc_ = nullptr;
    status_->setText(QStringLiteral("Ready"));
    updateActions();
    emit End();
    if (err) showError(*err, doc);
}

void MacroEditor::showError(const RunError& e, MacroDocument* doc) {
    errorFile_ = vbfs::qtName(e.file);
    errorLine_ = e.line;
    errorText_ = vbrt::fromCp1252(e.text);
    if (!doc) {
        int i = documentIndexOf(errorFile_);
        doc = i ? document(i) : nullptr;
    }
    if (doc) {
        tabs_->setCurrentWidget(doc);
        doc->selectLine(e.line);
    }
    status_->setText(QStringLiteral("Error at line %1: %2").arg(e.line).arg(errorText_));
    emit ErrorAlert();
}

bool MacroEditor::running() const { return engine_ && engine_->running(); }

void MacroEditor::setRunning(bool on) {
    if (on || !running()) return;
    engine_->requestStop();
    hooks_->wake();
}

bool MacroEditor::paused() const { return running() && hooks_->isPaused(); }

void MacroEditor::setPaused(bool on) {
    if (!running()) {
        pauseWanted_ = on;
        return;
    }
    if (on)
        engine_->requestPause();
    else
        hooks_->wake();
}

void MacroEditor::setDebugMode(bool on) {
    debugMode_ = on;
    debugAction_->setChecked(on);
}

void MacroEditor::step() {
    if (!paused()) return;
    engine_->setStepping(true);
    hooks_->wake();
}

int MacroEditor::currentLine() const { return engine_ ? engine_->currentLine() : 0; }

void MacroEditor::shutdown() {
    setRunning(false);
    extensions_.clear();
}

void MacroEditor::updateActions() {
    bool isRunning = running();
    bool isPaused = paused();
    runAction_->setEnabled(currentDocument() && (!isRunning || isPaused));
    runAction_->setText(isPaused ? QStringLiteral("&Continue") : QStringLiteral("&Run"));
    pauseAction_->setEnabled(isRunning && !isPaused);
    stopAction_->setEnabled(isRunning);
    stepAction_->setEnabled(isPaused);
    saveAction_->setEnabled(currentDocument() != nullptr);
    closeAction_->setEnabled(currentDocument() && currentDocument() != runningDoc_);
}

}  // namespace basic
