// One end of the private pipe between the add-in and its out-of-process
// macro editor. Both ends are alike: each can call members of the other's
// objects by name, and each keeps serving the other's calls while it waits
// for an answer, so a macro in the editor can call into the add-in while the
// add-in is itself in the middle of a call to the editor.
//
// Objects cross as handles. The owner keeps every object it has handed out
// alive until the other side releases it; the other side sees a RemoteObject,
// an automation::Object with the same member names whose calls travel back,
// and releases the handle when the proxy goes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "automation/enumerations.h"
#include "automation/object.h"
#include "macroserver/wire.h"

namespace macroserver {

// Raised by a call that cannot reach the other side any more (Basic's
// "The object invoked has disconnected from its clients").
inline constexpr std::int32_t kDisconnected = static_cast<std::int32_t>(0x80010108);

class Channel;

// A proxy for an object of the other side.
class RemoteObject : public automation::Object, public automation::EnumerationSource {
public:
    RemoteObject(std::weak_ptr<Channel> channel, std::uint32_t id, const automation::ClassInfo& info,
                 std::vector<std::pair<std::string, std::int32_t>> enumerations);
    ~RemoteObject() override;

    const automation::ClassInfo& classInfo() const override { return info_; }
    std::vector<std::pair<std::string, std::int32_t>> enumerations() const override { return enumerations_; }

    std::uint32_t handle() const { return id_; }
    bool belongsTo(const Channel* channel) const;
    // Calls the member on the other side; raises what it raised there.
    automation::Variant forward(std::string_view name, std::uint8_t kind, automation::Args& args);
    void addReference() { ++references_; }

private:
    std::weak_ptr<Channel> channel_;
    const Channel* owner_;
    std::uint32_t id_;
    const automation::ClassInfo& info_;
    std::vector<std::pair<std::string, std::int32_t>> enumerations_;
    std::uint32_t references_ = 1;
};

class Channel : public std::enable_shared_from_this<Channel>, private HandleMap {
public:
    // Takes a connected stream socket; the channel closes it.
    static std::shared_ptr<Channel> open(int fd);
    ~Channel() override;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    int fd() const { return fd_; }
    // The object the other side reaches as handle 0.
    void setRoot(automation::ObjectPtr root) { root_ = std::move(root); }
    // How long a call waits for its answer with nothing at all coming from
    // the other side (-1: as long as it takes); a call of the other side
    // served meanwhile starts the wait again. Past it the channel counts as
    // broken.
    void setCallTimeout(int milliseconds) { callTimeout_ = milliseconds; }

    using EventHandler = std::function<void(const std::string& name, std::vector<automation::Variant>& args)>;
    void setEventHandler(EventHandler handler) { onEvent_ = std::move(handler); }
    // Called once, when the pipe breaks (the other side ended, a frame did
    // not decode, a call timed out).
    void setBrokenHandler(std::function<void()> handler) { onBroken_ = std::move(handler); }
    bool broken() const { return broken_; }
    const std::string& fault() const { return fault_; }
    void shutdown(const std::string& why);

    void sendHello(std::uint32_t pid);
    // The other side's Hello, or nullopt when none came within the time
    // (or something else came first, or the pipe broke).
    std::optional<Message> waitHello(int timeoutMs);
    void sendEvent(const std::string& name, std::vector<automation::Variant> args);

    // Calls a member of the other side's object `target` (0: its root) and
    // waits for the answer, serving the other side's calls meanwhile.
    automation::Variant call(std::uint32_t target, std::string_view name, std::uint8_t kind, automation::Args& args);
    // Reads what has arrived, without waiting, and handles every whole
    // frame. False once the channel is broken.
    bool pump();
    // Waits up to timeoutMs for something to arrive, then pumps.
    bool pumpFor(int timeoutMs);

    // Handles this side has handed out and not had back; proxies alive.
    std::size_t exportedCount() const { return exports_.size(); }
    std::size_t proxyCount() const;

private:
    friend class RemoteObject;
    explicit Channel(int fd);

    void release(std::uint32_t id, std::uint32_t count);
    void send(const Message& message);
    bool readSome(int timeoutMs);
    bool handleOne();
    void dispatch(Message& message);
    void serve(Message& call);
    void markBroken(const std::string& why);
    // Handles the frames that arrived meanwhile once the outermost
    // operation is done: nothing else would (the notifier of the socket
    // only fires for bytes not yet read).
    void settle();
    struct Depth {
        explicit Depth(Channel& c) : c_(c) { ++c_.depth_; }
        ~Depth() { --c_.depth_; }
        Channel& c_;
    };

    WireHandle exportObject(const automation::ObjectPtr& object) override;
    automation::ObjectPtr importHandle(const WireHandle& handle) override;

    struct Export {
        automation::ObjectPtr object;
        std::uint64_t references = 0;
    };

    int fd_;
    automation::ObjectPtr root_;
    int callTimeout_ = -1;
    EventHandler onEvent_;
    std::function<void()> onBroken_;
    bool broken_ = false;
    std::string fault_;
    std::vector<std::uint8_t> in_;
    std::size_t inStart_ = 0;
    int depth_ = 0;
    std::uint32_t nextCall_ = 1;
    std::map<std::uint32_t, Message> replies_;
    std::optional<Message> hello_;
    std::uint32_t nextExport_ = 1;
    std::unordered_map<std::uint32_t, Export> exports_;
    std::unordered_map<const automation::Object*, std::uint32_t> exportIds_;
    std::unordered_map<std::uint32_t, std::weak_ptr<RemoteObject>> proxies_;
};

// The class of a proxy: the same member names, each forwarding by name.
// One per distinct description for the life of the program, since the
// interpreter remembers members by the address of their class.
const automation::ClassInfo* proxyClassInfo(const ClassDescription& description);
// What a proxy of `object` needs to know.
std::shared_ptr<const ClassDescription> describe(const automation::Object& object);

}  // namespace macroserver
