/*
 * Runs the macro editor as a child process and presents it to the add-in as the automation class
 * Mervale.Application, whose members forward over a Channel to the child's root object. start
 * finds and launches the program with one end of a socket pair at a fixed descriptor, waits for
 * its Hello, and hooks the channel's events, breakage and readability into the Qt event loop.
 * Every member goes through forward, which restarts a lost child on demand and remembers added
 * extensions so that a new child gets them again. Events from the child are queued onto the event
 * loop, and runs_ counts RunFile calls not yet ended, so a broken child still yields one MacroEnd.
 */
#include "macroserver/mervale.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <thread>

#include "automation/error.h"
#include "automation/registry.h"
#include "macroserver/channel.h"
#include "macroserver/created_in_addin.h"
#include "macroserver/editor_interface.h"
#include "vbfs/program_folder.h"
#include "vbprocess/launcher.h"
#include "vbrt/textcase.h"

namespace macroserver {

using automation::Args;
using automation::CallKind;
using automation::ObjectPtr;
using automation::Variant;

namespace {

constexpr std::int32_t kCannotCreate = 429;
constexpr int kChildFd = 3;
constexpr int kQuitWaitMs = 2000;
const char* const kSource = "Mervale";
const char* const kProgramName = "mervale";

// A function-local static, so the options exist before any setter runs and are shared by every
// application object; start reads them afresh each time.
MacroServerOptions& options() {
    static MacroServerOptions o;
    return o;
}

}  // namespace

void setMacroServerOptions(MacroServerOptions o) { options() = std::move(o); }
const MacroServerOptions& macroServerOptions() { return options(); }

std::optional<vbfs::NativePath> defaultMacroServerProgram() {
    const std::optional<vbfs::NativePath> folder = vbfs::programFolder();
    if (!folder) return std::nullopt;
    return *folder / kProgramName;
}

void registerMacroServerClasses() {
    // Each creation starts its own child; if start cannot, it raises 429, so creation fails
    // instead of handing out an object with no editor behind it.
    automation::Registry::instance().registerClass("Mervale.Application", [] {
        auto app = std::make_shared<MervaleApplication>();
        app->start();
        return app;
    });
}

MervaleApplication::MervaleApplication() = default;

// Destruction does not ask the child to quit: stopChild(false) sends no Quit and allows 200 ms
// before SIGKILL.
MervaleApplication::~MervaleApplication() { stopChild(false); }

const automation::ClassInfo& MervaleApplication::classInfo() const {
    static const automation::ClassInfo info =
        editorMembers<MervaleApplication>("Application").event("Begin").event("ErrorAlert").event("MacroEnd").build();
    return info;
}

void MervaleApplication::start() {
    // Nothing to do while a working channel exists; after a break, the old child and channel are
    // torn down first.
    if (channel_ && !channel_->broken()) return;
    stopChild(false);
    const MacroServerOptions& o = options();
    // An empty option means the program in the add-in's own program folder; otherwise the
    // configured path is used as given.
    const std::optional<vbfs::NativePath> found =
        o.program.empty() ? defaultMacroServerProgram() : vbfs::NativePath::fromNative(o.program);
    if (!found) automation::raise(kCannotCreate, kSource, vbfs::programFolderUnknown());
    const vbfs::NativePath& program = *found;
    // Checked before launching, so a missing or non-executable program gives a clear 429 instead
    // of a child that never says Hello.
    if (::access(program.fsPath().c_str(), X_OK) != 0)
        automation::raise(kCannotCreate, kSource,
                          "The out-of-process macro editor " + vbfs::suiteText(program) + " cannot be run");

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        automation::raise(kCannotCreate, kSource, std::string("No pipe to the macro editor: ") + std::strerror(errno));
    // The child's end goes to a fixed number; from a number above it, since
    // dup2 onto itself would leave it closing on exec.
    int childEnd = ::fcntl(pair[1], F_DUPFD_CLOEXEC, kChildFd + 1);
    ::close(pair[1]);
    if (childEnd < 0) {
        ::close(pair[0]);
        automation::raise(kCannotCreate, kSource, std::string("No pipe to the macro editor: ") + std::strerror(errno));
    }

    // The child learns the number of its pipe end from this argument; the launcher maps childEnd
    // onto kChildFd in the child.
    std::vector<vbfs::NativePath> argv{program, vbfs::NativePath::fromNative("--pipe-fd=" + std::to_string(kChildFd))};
    for (const std::string& extra : o.extraArguments) argv.push_back(vbfs::NativePath::fromNative(extra));
    const vbprocess::Started child = vbprocess::start(argv, vbprocess::Mode::Waited, {{childEnd, kChildFd}});
    ::close(childEnd);
    // The parent's copy of the child's end is already closed at this point; on failure the
    // parent's own end is closed too before raising.
    if (!child) {
        ::close(pair[0]);
        automation::raise(kCannotCreate, kSource,
                          "The out-of-process macro editor " + vbfs::suiteText(program) +
                              " could not be started: " + std::strerror(child.error));
    }
    pid_ = child.pid;
    // From here on the channel owns pair[0] and closes it.
    channel_ = Channel::open(pair[0]);
    channel_->setRoot(makeAddInRoot());

    auto hello = channel_->waitHello(o.startTimeoutMs);
    // Only the child holds the other end of the pair, so the Hello is its.
    if (!hello || hello->version != kProtocolVersion) {
        // For example, with startTimeoutMs 5000 and neither a Hello nor a break, the message ends
        // "was not ready within 5000 ms".
        std::string why =
            !hello ? (channel_->broken() ? "ended before it was ready (" + channel_->fault() + ")"
                                         : "was not ready within " + std::to_string(o.startTimeoutMs) + " ms")
                   : "answered in another protocol";
        stopChild(false);
        automation::raise(kCannotCreate, kSource, "The out-of-process macro editor " + why);
    }

    // Handlers hold the application weakly, so the channel storing them does not keep it alive; a
    // handler firing after it is gone does nothing.
    std::weak_ptr<MervaleApplication> self = std::static_pointer_cast<MervaleApplication>(shared_from_this());
    channel_->setCallTimeout(o.callTimeoutMs);
    channel_->setEventHandler([self](const std::string& name, std::vector<Variant>& args) {
        if (auto app = self.lock()) app->onEvent(name, args);
    });
    channel_->setBrokenHandler([self] {
        if (auto app = self.lock()) app->onBroken();
    });
    // Bytes that arrive while no call is waiting, such as events or the child's own calls, are
    // read when the notifier fires between the add-in's calls.
    notifier_ = std::make_unique<QSocketNotifier>(channel_->fd(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [channel = std::weak_ptr<Channel>(channel_)] {
        if (auto c = channel.lock()) c->pump();
    });

    // A new child after a lost one gets what the old one had.
    for (auto& [name, item] : extensions_) {
        // forward appends each new extension at the end, so a new child receives them in the order
        // they were added.
        Args a{Variant(name), Variant(item)};
        channel_->call(0, "AddExtension", static_cast<std::uint8_t>(CallKind::Method), a);
    }
}

void MervaleApplication::ensureStarted() {
    if (!channel_ || channel_->broken()) start();
}

Variant MervaleApplication::forward(const char* name, CallKind kind, Args& args) {
    ensureStarted();
    // A local copy keeps the channel alive through the call, which serves the child's calls
    // meanwhile and may reach stopChild, which resets channel_.
    std::shared_ptr<Channel> channel = channel_;
    // The bookkeeping below runs only after the call has returned; if the call raises an error,
    // extensions_ and runs_ stay as they were.
    Variant result = channel->call(0, name, static_cast<std::uint8_t>(kind), args);
    // Remember what the child has been given, to give it to the next child.
    if (vbrt::UCase(name) == "ADDEXTENSION") {
        std::string key = args.get(0).toString();
        // Names compare case-insensitively: adding "Tools" after "TOOLS" replaces the entry
        // instead of adding a second one.
        std::erase_if(extensions_, [&](const auto& e) { return vbrt::UCase(e.first) == vbrt::UCase(key); });
        extensions_.emplace_back(key, args.get(1).toObject());
    } else if (vbrt::UCase(name) == "REMOVEEXTENSION") {
        std::string key = args.get(0).toString();
        std::erase_if(extensions_, [&](const auto& e) { return vbrt::UCase(e.first) == vbrt::UCase(key); });
    } else if (vbrt::UCase(name) == "RUNFILE") {
        // Counts runs not yet ended by a MacroEnd or ErrorAlert; onBroken uses this count to end
        // them.
        ++runs_;
    }
    return result;
}

void MervaleApplication::Quit() {
    // Runs ended by Quit get no MacroEnd, because the count is cleared first.
    runs_ = 0;
    stopChild(true);
}

void MervaleApplication::AddExtension(const std::string& name, const ObjectPtr& item) {
    Args a{Variant(name), Variant(item)};
    forward("AddExtension", CallKind::Method, a);
}

void MervaleApplication::RemoveExtension(const std::string& name) {
    Args a{Variant(name)};
    forward("RemoveExtension", CallKind::Method, a);
}

void MervaleApplication::RunFile(const std::string& path) {
    Args a{Variant(path)};
    forward("RunFile", CallKind::Method, a);
}

void MervaleApplication::Activate() {
    Args a;
    forward("Activate", CallKind::Method, a);
}

bool MervaleApplication::CanActivate() {
    Args a;
    return forward("CanActivate", CallKind::Get, a).toBool();
}

void MervaleApplication::ClearError() {
    Args a;
    forward("ClearError", CallKind::Method, a);
}

void MervaleApplication::EditFile(const std::string& path) {
    Args a{Variant(path)};
    forward("EditFile", CallKind::Method, a);
}

bool MervaleApplication::Busy() {
    Args a;
    return forward("Busy", CallKind::Get, a).toBool();
}

void MervaleApplication::Show() {
    Args a;
    forward("Show", CallKind::Method, a);
}

void MervaleApplication::Stop() {
    Args a;
    forward("Stop", CallKind::Method, a);
}

void MervaleApplication::KeepClearOf(int32_t left, int32_t top, int32_t width, int32_t height) {
    Args a{Variant(left), Variant(top), Variant(width), Variant(height)};
    forward("KeepClearOf", CallKind::Method, a);
}

void MervaleApplication::deliver(std::function<void()> what) {
    // Events reach the add-in from its event loop, never from inside a call
    // it is making, as the IDE delivers events from another process.
    std::weak_ptr<MervaleApplication> self = std::static_pointer_cast<MervaleApplication>(shared_from_this());
    // The queued call holds the application weakly and locks it when it runs, so an event queued
    // before the object went away is dropped.
    auto run = [self, what = std::move(what)] {
        auto keep = self.lock();
        if (!keep) return;
        // A handler's failure is the handler's: it goes no further than
        // the event loop would let it (it would end the program there).
        automation::ignoringErrors(what);
    };
    // Without a Qt application there is no loop to queue on, so the handler runs at once.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), run);
    else
        run();
}

void MervaleApplication::onEvent(const std::string& name, std::vector<Variant>& args) {
    const std::string event = vbrt::UCase(name);
    if (event == "ERRORALERT") {
        // file, line, text; whatever the child sent, the add-in gets these
        // three, as String, Long and String.
        auto text = [&args](std::size_t i) {
            // A missing or non-string argument becomes an empty string.
            return i < args.size() && args[i].isString() ? args[i].toString() : std::string();
        };
        // line stays 0 unless the child sent an Integer or a Long; a Double 12.0, for example,
        // gives 0.
        int32_t line = 0;
        if (args.size() > 1 &&
            (args[1].type() == automation::VarType::Long || args[1].type() == automation::VarType::Integer))
            line = args[1].toLong();
        Args a{Variant(text(0)), Variant(line), Variant(text(2))};
        // a is captured by value because the queued call runs after onEvent has returned.
        deliver([this, a]() mutable {
            // An ErrorAlert ends a run just as MacroEnd does; the count drops on delivery, not on
            // arrival.
            if (runs_ > 0) --runs_;
            raiseEvent("ErrorAlert", a);
        });
    } else if (event == "MACROEND") {
        deliver([this] {
            if (runs_ > 0) --runs_;
            Args none;
            raiseEvent("MacroEnd", none);
        });
    } else if (event == "BEGIN") {
        deliver([this] {
            Args none;
            raiseEvent("Begin", none);
        });
    }
}

void MervaleApplication::onBroken() {
    // Called from inside the channel: it stays; the next use replaces it.
    if (notifier_) notifier_->setEnabled(false);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        vbprocess::waitFor(pid_, kQuitWaitMs);
        pid_ = 0;
    }
    // With three runs pending, one MacroEnd is queued; if MacroEnd events already queued bring
    // runs_ to 0 first, this one raises nothing.
    if (runs_ > 0)
        deliver([this] {
            // Ends whatever ran, once; ends that were already queued count too.
            if (runs_ <= 0) return;
            runs_ = 0;
            Args none;
            raiseEvent("MacroEnd", none);
        });
}

void MervaleApplication::stopChild(bool ask) {
    // Quit is requested only over a working channel, and any error it raises is ignored, because
    // stopping goes ahead regardless.
    if (ask && channel_ && !channel_->broken()) {
        Args none;
        automation::ignoringErrors(
            [&] { channel_->call(0, "Quit", static_cast<std::uint8_t>(CallKind::Method), none); });
    }
    if (notifier_) {
        // This may run inside the notifier's own signal (a call served from
        // the event loop); it goes once that has returned.
        notifier_->setEnabled(false);
        notifier_.release()->deleteLater();
    }
    if (channel_) {
        // The handlers are cleared first, so shutting the channel down reaches neither onBroken
        // nor onEvent of this application.
        channel_->setBrokenHandler(nullptr);
        channel_->setEventHandler(nullptr);
        channel_->shutdown("closed");
    }
    channel_.reset();
    if (pid_ > 0) {
        // After a Quit the child has kQuitWaitMs to end, otherwise 200 ms; past that it is killed
        // and then reaped.
        if (!vbprocess::waitFor(pid_, ask ? kQuitWaitMs : 200)) {
            ::kill(pid_, SIGKILL);
            vbprocess::waitFor(pid_, kQuitWaitMs);
        }
        pid_ = 0;
    }
}

}  // namespace macroserver
