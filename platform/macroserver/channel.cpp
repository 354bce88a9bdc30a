/*
 * Carries automation calls between two processes over a socket descriptor. Objects sent out stay
 * in exports_ with reference counts until the other side releases them, and objects received
 * become RemoteObject proxies whose members forward through Channel::call. readSome appends raw
 * bytes to in_, handleOne decodes one frame, and dispatch routes it to the Hello slot, the reply
 * table, serve, a release or the event handler. A waiting call keeps reading and handling frames,
 * so calls from the other side are served while it waits; settle drains leftover frames only once
 * depth_ is back to zero. Any transport or framing failure marks the channel broken once and drops
 * the exports.
 */
#include "macroserver/channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "automation/error.h"

namespace macroserver {

using automation::Args;
using automation::CallKind;
using automation::ObjectPtr;
using automation::Variant;

namespace {

// Limit on distinct proxy class layouts in the process; once reached, proxyClassInfo returns null
// and importHandle yields no object.
constexpr std::size_t kMaxProxyClasses = 4096;
// Error number sent back when a served call throws a standard exception rather than an automation
// error.
constexpr std::int32_t kAutomationError = 440;

[[noreturn]] void raiseDisconnected() {
    automation::raise(kDisconnected, "Mervale", "The object invoked has disconnected from its clients");
}

// Hands out a fixed list once, in order; after the last item next keeps returning false.
class ArrayEnumerator : public automation::Enumerator {
public:
    explicit ArrayEnumerator(std::vector<Variant> items) : items_(std::move(items)) {}
    bool next(Variant& item) override {
        if (pos_ >= items_.size()) return false;
        item = items_[pos_++];
        return true;
    }

private:
    std::vector<Variant> items_;
    std::size_t pos_ = 0;
};

// Packs every field of a description into one string, with separator bytes so different layouts
// never collide. Example: class "A", members "x","y", no params, empty default, not enumerable, no
// events gives "A\0x\0y\1\0\3". Each params list starts with '\4', so an empty list still counts.
std::string classKey(const ClassDescription& d) {
    std::string key = d.className;
    auto add = [&key](const std::string& s) {
        key += '\0';
        key += s;
    };
    for (const std::string& m : d.members) add(m);
    for (const auto& names : d.params) {
        key += '\4';
        for (const std::string& n : names) add(n);
    }
    key += '\1';
    add(d.defaultMember);
    key += d.enumerable ? '\2' : '\3';
    for (const std::string& e : d.events) add(e);
    return key;
}

// Steady clock, so deadlines are unaffected by wall-clock changes.
long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Entries are never removed, so the returned pointer stays valid for the life of the process. The
// mutex covers imports from several channels at once.
const automation::ClassInfo* proxyClassInfo(const ClassDescription& d) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<automation::ClassInfo>> classes;
    std::lock_guard lock(mutex);
    std::string key = classKey(d);
    auto it = classes.find(key);
    if (it != classes.end()) return it->second.get();
    if (classes.size() >= kMaxProxyClasses) return nullptr;
    auto info = std::make_unique<automation::ClassInfo>();
    info->className = d.className;
    info->defaultMember = d.defaultMember;
    info->events = d.events;
    for (std::size_t i = 0; i < d.members.size(); ++i) {
        const std::string& name = d.members[i];
        automation::MemberInfo m;
        m.name = name;
        // params may be shorter than members; the extra members keep the default params.
        if (i < d.params.size()) m.params = d.params[i];
        // name is captured by value, so the closures outlive the description.
        auto forward = [name](std::uint8_t kind) {
            return [name, kind](automation::Object& o, Args& a) {
                // Relies on this ClassInfo being used only for RemoteObject instances, as
                // importHandle does.
                return static_cast<RemoteObject&>(o).forward(name, kind, a);
            };
        };
        m.method = forward(static_cast<std::uint8_t>(CallKind::Method));
        m.get = forward(static_cast<std::uint8_t>(CallKind::Get));
        // Object::invoke hands an assignment over as the index arguments
        // and the value apart; the other side wants them as one list again.
        auto assign = [name](std::uint8_t kind) {
            return [name, kind](automation::Object& o, Args& index, const Variant& value) {
                // Example: index [1,2] with value v is sent as [1,2,v]; afterwards v is dropped
                // and the returned [1',2'] replace the index, so by-reference index updates reach
                // the caller.
                Args all(index.values());
                all.push(value);
                static_cast<RemoteObject&>(o).forward(name, kind, all);
                all.values().pop_back();
                index.values() = std::move(all.values());
            };
        };
        m.let = assign(static_cast<std::uint8_t>(CallKind::Let));
        m.set = assign(static_cast<std::uint8_t>(CallKind::Set));
        info->members.push_back(std::move(m));
    }
    if (d.enumerable)
        info->enumerate = [](automation::Object& o) -> std::unique_ptr<automation::Enumerator> {
            Args none;
            // Enumeration is a call of kind kEnumerateCall with an empty name; a result that is
            // not an array gives an empty enumeration.
            Variant items = static_cast<RemoteObject&>(o).forward("", kEnumerateCall, none);
            std::vector<Variant> list;
            if (items.isArray())
                for (const Variant& item : items.array().values()) list.push_back(item);
            return std::make_unique<ArrayEnumerator>(std::move(list));
        };
    // Taken before info is moved into the map.
    const automation::ClassInfo* result = info.get();
    classes.emplace(std::move(key), std::move(info));
    return result;
}

// Snapshot of an object's class layout for sending across; enumerations are filled only for
// objects that also implement EnumerationSource.
std::shared_ptr<const ClassDescription> describe(const automation::Object& object) {
    const automation::ClassInfo& info = object.classInfo();
    auto d = std::make_shared<ClassDescription>();
    d->className = info.className;
    d->members = info.memberNames();
    for (const automation::MemberInfo& m : info.members) d->params.push_back(m.params);
    d->defaultMember = info.defaultMember;
    d->events = info.events;
    d->enumerable = static_cast<bool>(info.enumerate);
    if (auto* source = dynamic_cast<const automation::EnumerationSource*>(&object))
        d->enumerations = source->enumerations();
    return d;
}

// --- RemoteObject

RemoteObject::RemoteObject(std::weak_ptr<Channel> channel, std::uint32_t id, const automation::ClassInfo& info,
                           std::vector<std::pair<std::string, std::int32_t>> enumerations)
    : channel_(std::move(channel)),
      owner_(channel_.lock().get()),
      id_(id),
      info_(info),
      enumerations_(std::move(enumerations)) {}

// Returns every reference this proxy collected to the other side; nothing is sent once the channel
// is gone.
RemoteObject::~RemoteObject() {
    if (auto channel = channel_.lock()) channel->release(id_, references_);
}

// owner_ is a raw pointer, so the expiry check keeps a later Channel at the same address from
// matching.
bool RemoteObject::belongsTo(const Channel* channel) const { return owner_ == channel && !channel_.expired(); }

// Raises the disconnected error instead of calling if the channel has been destroyed.
Variant RemoteObject::forward(std::string_view name, std::uint8_t kind, Args& args) {
    auto channel = channel_.lock();
    if (!channel) raiseDisconnected();
    return channel->call(id_, name, kind, args);
}

// --- Channel

std::shared_ptr<Channel> Channel::open(int fd) { return std::shared_ptr<Channel>(new Channel(fd)); }

Channel::Channel(int fd) : fd_(fd) {}

Channel::~Channel() {
    if (fd_ >= 0) ::close(fd_);
}

// Expired entries stay in proxies_ until release prunes them or a new import replaces them, so
// they are skipped here.
std::size_t Channel::proxyCount() const {
    std::size_t n = 0;
    for (const auto& [id, proxy] : proxies_)
        if (!proxy.expired()) ++n;
    return n;
}

// Runs only once. Unlike markBroken, it never calls onBroken_.
void Channel::shutdown(const std::string& why) {
    if (broken_) return;
    broken_ = true;
    fault_ = why;
    ::shutdown(fd_, SHUT_RDWR);
    // What the other side held of ours can never be released now.
    exports_.clear();
    exportIds_.clear();
}

// The handler is copied first so it may replace or clear onBroken_ while it runs.
void Channel::markBroken(const std::string& why) {
    if (broken_) return;
    shutdown(why);
    if (onBroken_) {
        auto handler = onBroken_;
        handler();
    }
}

void Channel::send(const Message& message) {
    if (broken_) raiseDisconnected();
    std::vector<std::uint8_t> bytes;
    encodeFrame(message, *this, bytes);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of SIGPIPE; MSG_DONTWAIT
        // lets a full pipe surface as EAGAIN.
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            markBroken(std::string("write: ") + std::strerror(errno));
            raiseDisconnected();
        }
        // The pipe is full. Take in what the other side writes meanwhile,
        // so two large frames written at once cannot wedge both sides.
        pollfd p{fd_, POLLOUT | POLLIN, 0};
        // Waits without a limit until the pipe drains or the other side writes.
        int r = ::poll(&p, 1, -1);
        if (r < 0 && errno != EINTR) {
            markBroken(std::string("poll: ") + std::strerror(errno));
            raiseDisconnected();
        }
        // Bytes read here are only buffered; their frames are decoded later by handleOne.
        if (r > 0 && (p.revents & POLLIN) && !(p.revents & POLLOUT))
            if (!readSome(0)) raiseDisconnected();
    }
}

// Returns false only when the channel is broken; a timeout, EINTR or a spurious wakeup return true
// with nothing added.
bool Channel::readSome(int timeoutMs) {
    if (broken_) return false;
    pollfd p{fd_, POLLIN, 0};
    int r = ::poll(&p, 1, timeoutMs);
    if (r < 0) {
        if (errno == EINTR) return true;
        markBroken(std::string("poll: ") + std::strerror(errno));
        return false;
    }
    if (r == 0) return true;
    // At most 64 KiB per read; larger frames build up over several calls.
    std::uint8_t buffer[65536];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) {
        markBroken("the other side closed the pipe");
        return false;
    }
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) return true;
        markBroken(std::string("read: ") + std::strerror(errno));
        return false;
    }
    // Drops the consumed prefix once it is at least half the buffer. Example: size 100 with
    // inStart_ 60 gives 120 >= 100, so 60 bytes are erased.
    if (inStart_ > 0 && inStart_ * 2 >= in_.size()) {
        in_.erase(in_.begin(), in_.begin() + static_cast<std::ptrdiff_t>(inStart_));
        inStart_ = 0;
    }
    in_.insert(in_.end(), buffer, buffer + n);
    return true;
}

bool Channel::handleOne() {
    if (broken_) return false;
    std::span<const std::uint8_t> pending(in_.data() + inStart_, in_.size() - inStart_);
    Decoded d = decodeFrame(pending, *this);
    if (d.status == Decoded::Status::NeedMore) return false;
    if (d.status == Decoded::Status::Malformed) {
        markBroken("malformed frame: " + d.fault);
        return false;
    }
    // The frame leaves the buffer before it is handled: handling it may
    // read and handle further frames (a nested call).
    inStart_ += d.consumed;
    // Fully consumed: reset rather than let in_ grow.
    if (inStart_ == in_.size()) {
        in_.clear();
        inStart_ = 0;
    }
    dispatch(d.message);
    return true;
}

void Channel::dispatch(Message& m) {
    switch (m.kind) {
    case MessageKind::Hello: hello_ = std::move(m); break;
    // Filed by callId for whichever call, at any nesting level, waits on it.
    case MessageKind::Return: replies_[m.callId] = std::move(m); break;
    case MessageKind::Call: serve(m); break;
    case MessageKind::Release: {
        auto it = exports_.find(m.target);
        if (it == exports_.end()) break;
        // Releasing at least as many references as are held removes the export; a release for an
        // unknown id is ignored.
        if (it->second.references <= m.count) {
            exportIds_.erase(it->second.object.get());
            exports_.erase(it);
        } else {
            it->second.references -= m.count;
        }
        break;
    }
    case MessageKind::Event:
        if (onEvent_) {
            // Copied first so the handler may change onEvent_.
            auto handler = onEvent_;
            handler(m.name, m.args);
        }
        break;
    }
}

// Target 0 means root_. Any thrown error becomes a failed reply, and the reply args carry
// by-reference values back.
void Channel::serve(Message& call) {
    Message reply;
    reply.kind = MessageKind::Return;
    reply.callId = call.callId;
    try {
        ObjectPtr target;
        if (call.target == 0)
            target = root_;
        else if (auto it = exports_.find(call.target); it != exports_.end())
            target = it->second.object;
        if (!target)
            automation::raise(kDisconnected, "Mervale", "The object invoked has disconnected from its clients");
        Args args(std::move(call.args));
        if (call.callKind == kEnumerateCall) {
            std::vector<Variant> items;
            auto e = target->newEnum();
            Variant item;
            while (e->next(item)) items.push_back(item);
            reply.result = Variant(automation::VariantArray(std::move(items), 0));
        } else {
            reply.result = target->invoke(call.name, static_cast<CallKind>(call.callKind), args);
            reply.args = std::move(args.values());
        }
    } catch (const automation::Error& e) {
        reply.ok = false;
        reply.errorNumber = e.number();
        reply.errorSource = e.source();
        reply.errorDescription = e.description();
    } catch (const std::exception& e) {
        reply.ok = false;
        reply.errorNumber = kAutomationError;
        reply.errorDescription = e.what();
    }
    // No reply once the pipe has broken during serving.
    if (broken_) return;
    try {
        send(reply);
    } catch (const automation::Error& e) {
        if (broken_) return;
        // The answer itself could not be written (too large): say so instead.
        Message refusal;
        refusal.kind = MessageKind::Return;
        refusal.callId = call.callId;
        refusal.ok = false;
        refusal.errorNumber = e.number();
        refusal.errorSource = e.source();
        refusal.errorDescription = e.description();
        // Best effort: if this also fails, the caller waits on its own timeout or the break.
        automation::ignoringErrors([&] { send(refusal); });
    }
}

void Channel::sendHello(std::uint32_t pid) {
    Message m;
    m.kind = MessageKind::Hello;
    m.version = kProtocolVersion;
    m.pid = pid;
    send(m);
}

// The first frame must be the Hello; anything else breaks the channel. The time limit covers the
// whole wait.
std::optional<Message> Channel::waitHello(int timeoutMs) {
    const long long deadline = nowMs() + timeoutMs;
    while (!hello_) {
        if (handleOne()) {
            if (!hello_) {
                markBroken("the other side spoke before its Hello");
                return std::nullopt;
            }
            break;
        }
        if (broken_) return std::nullopt;
        long long left = deadline - nowMs();
        if (left <= 0) return std::nullopt;
        if (!readSome(static_cast<int>(left))) return std::nullopt;
    }
    return hello_;
}

void Channel::sendEvent(const std::string& name, std::vector<Variant> args) {
    Message m;
    m.kind = MessageKind::Event;
    m.name = name;
    m.args = std::move(args);
    {
        // Depth keeps frames read while the send waits from being handled inside it; settle
        // handles them afterwards.
        Depth depth(*this);
        send(m);
    }
    settle();
}

Variant Channel::call(std::uint32_t target, std::string_view name, std::uint8_t kind, Args& args) {
    if (broken_) raiseDisconnected();
    Message m;
    m.kind = MessageKind::Call;
    m.callId = nextCall_++;
    // Ids wrap around and skip 0.
    if (nextCall_ == 0) nextCall_ = 1;
    m.target = target;
    m.callKind = kind;
    m.name = std::string(name);
    // Copied, so args stays intact for the by-reference results.
    m.args = args.values();
    send(m);
    // Keep ourselves alive: a call served meanwhile may drop the last
    // reference the owner holds.
    auto self = shared_from_this();
    std::optional<Depth> depth(std::in_place, *this);
    // The time limit counts from the last sign of life: a call of the other
    // side served meanwhile (which may wait on the user) does not use it up.
    long long deadline = callTimeout_ < 0 ? 0 : nowMs() + callTimeout_;
    for (;;) {
        if (auto it = replies_.find(m.callId); it != replies_.end()) {
            Message reply = std::move(it->second);
            replies_.erase(it);
            // Depth is dropped before settle so an outermost call drains what arrived meanwhile
            // before it returns or raises.
            depth.reset();
            settle();
            if (!reply.ok) automation::raise(reply.errorNumber, reply.errorSource, reply.errorDescription);
            // By-reference arguments come back in place.
            for (std::size_t i = 0; i < args.size() && i < reply.args.size(); ++i)
                args.values()[i] = std::move(reply.args[i]);
            return std::move(reply.result);
        }
        if (handleOne()) {
            // Any handled frame counts as a sign of life and restarts the limit.
            if (callTimeout_ >= 0) deadline = nowMs() + callTimeout_;
            continue;
        }
        if (broken_) raiseDisconnected();
        int wait = -1;
        if (callTimeout_ >= 0) {
            long long left = deadline - nowMs();
            if (left <= 0) {
                markBroken("no answer to " + m.name + " in time");
                raiseDisconnected();
            }
            wait = static_cast<int>(left);
        }
        if (!readSome(wait)) raiseDisconnected();
    }
}

bool Channel::pump() { return pumpFor(0); }

// Reads once, waiting up to timeoutMs, then handles every complete frame; false means the channel
// is broken.
bool Channel::pumpFor(int timeoutMs) {
    // Handles what is there even inside a call (the notifier firing in a
    // modal loop that a served call opened): the call finds its answer
    // among the replies all the same.
    auto self = shared_from_this();
    Depth depth(*this);
    if (!readSome(timeoutMs)) return false;
    while (handleOne()) {
    }
    return !broken_;
}

void Channel::settle() {
    // Inside a call or send, the outermost level drains instead.
    if (depth_ > 0) return;
    auto self = shared_from_this();
    Depth depth(*this);
    while (handleOne()) {
    }
}

void Channel::release(std::uint32_t id, std::uint32_t count) {
    auto it = proxies_.find(id);
    // Drops the proxy's map entry only if it is expired, so a fresh proxy under the same id is
    // kept.
    if (it != proxies_.end() && it->second.expired()) proxies_.erase(it);
    if (broken_) return;
    Message m;
    m.kind = MessageKind::Release;
    m.target = id;
    m.count = count;
    // A pipe that broke just now has taken the handle with it.
    automation::ignoringErrors([&] { send(m); });
}

// A proxy of this very channel goes back as the receiver's own id. Any other object reuses its
// existing export id or gets a new one, and each export adds one reference that the other side
// returns through Release.
WireHandle Channel::exportObject(const ObjectPtr& object) {
    WireHandle h;
    if (auto* proxy = dynamic_cast<RemoteObject*>(object.get()); proxy && proxy->belongsTo(this)) {
        h.receiverOwns = true;
        h.id = proxy->handle();
        return h;
    }
    auto known = exportIds_.find(object.get());
    if (known != exportIds_.end()) {
        h.id = known->second;
    } else {
        h.id = nextExport_++;
        if (nextExport_ == 0) nextExport_ = 1;
        exports_[h.id].object = object;
        exportIds_[object.get()] = h.id;
    }
    ++exports_[h.id].references;
    h.description = describe(*object);
    return h;
}

ObjectPtr Channel::importHandle(const WireHandle& h) {
    if (h.receiverOwns) {
        // Id 0 with receiverOwns refers back to our root_.
        if (h.id == 0) return root_;
        auto it = exports_.find(h.id);
        return it == exports_.end() ? nullptr : it->second.object;
    }
    if (!h.description || h.id == 0) return nullptr;
    if (auto it = proxies_.find(h.id); it != proxies_.end())
        if (auto proxy = it->second.lock()) {
            // A live proxy is reused and counts one more reference, so its eventual release
            // returns all of them.
            proxy->addReference();
            return proxy;
        }
    const automation::ClassInfo* info = proxyClassInfo(*h.description);
    if (!info) return nullptr;
    // The proxy holds the channel only weakly, so proxies never keep it alive.
    auto proxy = std::make_shared<RemoteObject>(weak_from_this(), h.id, *info, h.description->enumerations);
    proxies_[h.id] = proxy;
    return proxy;
}

}  // namespace macroserver
