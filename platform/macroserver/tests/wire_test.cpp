/*
 * Tests the wire format and the channel built on it. The first tests encode a Message with
 * encodeFrame and read it back with decodeFrame. They check that every kind of Variant, the
 * message fields and object handles survive the round trip, that a partial frame asks for more
 * bytes, that hand-made bad payloads are refused with a reason, and that an oversized message is
 * refused before anything is written. The ChannelPair tests join two Channels over a Unix socket
 * pair, with a thread pumping the far one whose root is a Gadget. They cover calls by name,
 * by-reference arguments, errors, calls back into the caller while it waits, proxies and their
 * handle release, and a broken pipe.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "automation/collection.h"
#include "automation/error.h"
#include "macroserver/fuzz/wire_handles.h"
#include "macroserver/channel.h"

namespace {

using namespace macroserver;
using automation::Args;
using automation::CallKind;
using automation::Variant;
using automation::VariantArray;

// Same type and same value, arrays item by item.
void expectSame(const Variant& a, const Variant& b) {
    // ASSERT on the type first, so the checks below only ever compare values of the same kind; a
    // failed ASSERT returns only from this helper call.
    ASSERT_EQ(a.type(), b.type());
    // Arrays must match on lowerBound, on every dimension's bounds and item by item, recursing so
    // that nested arrays are checked at every level.
    if (a.isArray()) {
        const VariantArray& x = a.array();
        const VariantArray& y = b.array();
        EXPECT_EQ(x.lowerBound, y.lowerBound);
        ASSERT_EQ(x.dims.size(), y.dims.size());
        for (std::size_t i = 0; i < x.dims.size(); ++i) {
            EXPECT_EQ(x.dims[i].lower, y.dims[i].lower);
            EXPECT_EQ(x.dims[i].upper, y.dims[i].upper);
        }
        // The counts must agree before y is indexed with x's indices.
        ASSERT_EQ(x.size(), y.size());
        for (std::size_t i = 0; i < x.size(); ++i) expectSame(x.get(i), y.get(i));
    } else if (a.isObject()) {
        // Objects are compared only on being Nothing or not; what a decoded handle points to is
        // checked in the handle and echo tests.
        EXPECT_EQ(a.isNothing(), b.isNothing());
    } else if (a.isNull() || a.isEmpty() || a.isMissing()) {
    } else if (a.isString()) {
        // Compared as std::string, so embedded NUL and high bytes count, as in the "a\0b\xFF" case
        // below.
        EXPECT_EQ(a.toString(), b.toString());
    } else {
        EXPECT_EQ(a.toDouble(), b.toDouble());
    }
}

// The encoder gets its own EchoHandles, separate from the one decode uses, so each round trip
// starts from fresh handle maps.
std::vector<std::uint8_t> frameOf(const Message& m) {
    wiretest::EchoHandles handles;
    std::vector<std::uint8_t> out;
    encodeFrame(m, handles, out);
    return out;
}

Decoded decode(const std::vector<std::uint8_t>& bytes) {
    wiretest::EchoHandles handles;
    return decodeFrame(bytes, handles);
}

// An Event is the plainest carrier for values: its payload is only a name and the argument list.
Message eventWith(std::vector<Variant> args) {
    Message m;
    m.kind = MessageKind::Event;
    m.name = "Ev";
    m.args = std::move(args);
    return m;
}

// The list reaches the edges: the smallest Integer and Long, a tiny Double, a string with NUL and
// 0xFF, the empty string, nested arrays with non-zero lower bounds, a two-dimensional grid and an
// empty array.
TEST(WireTest, EveryKindOfValueComesBackAsItWent) {
    VariantArray grid({Variant(1), Variant(2), Variant(3), Variant(4), Variant(5), Variant(6)}, 0);
    // The bounds {0,1} and {1,3} give 2 × 3 = 6 cells, exactly the six items, which the reader
    // requires of a dimensioned array.
    grid.dims = {{0, 1}, {1, 3}};
    const std::vector<Variant> values = {
        Variant(),
        Variant::null(),
        Variant::missing(),
        Variant(int16_t{-32768}),
        Variant(int32_t{-2147483647 - 1}),
        Variant(3.5f),
        Variant(-1.0e-300),
        Variant::date(36526.75),
        Variant(std::string("a\0b\xFF", 4)),
        Variant(""),
        Variant(true),
        Variant(false),
        Variant(uint8_t{255}),
        Variant::nothing(),
        Variant(VariantArray({Variant("x"), Variant(VariantArray({Variant(1.5)}, 5))}, -3)),
        Variant(grid),
        Variant(VariantArray({}, 1)),
    };
    for (const Variant& v : values) {
        // Labels any failure with the type code of the value being tried.
        SCOPED_TRACE(static_cast<int>(v.type()));
        Decoded d = decode(frameOf(eventWith({v})));
        // On failure, the decoder's fault text is printed.
        ASSERT_EQ(d.status, Decoded::Status::Ok) << d.fault;
        ASSERT_EQ(d.message.args.size(), 1u);
        expectSame(v, d.message.args[0]);
    }
}

TEST(WireTest, MessagesKeepTheirFields) {
    Message call;
    call.kind = MessageKind::Call;
    call.callId = 41;
    call.target = 7;
    call.callKind = static_cast<std::uint8_t>(CallKind::Let);
    call.name = "Message";
    call.args = {Variant("hello")};
    Decoded d = decode(frameOf(call));
    ASSERT_EQ(d.status, Decoded::Status::Ok);
    EXPECT_EQ(d.message.kind, MessageKind::Call);
    EXPECT_EQ(d.message.callId, 41u);
    EXPECT_EQ(d.message.target, 7u);
    EXPECT_EQ(d.message.callKind, static_cast<std::uint8_t>(CallKind::Let));
    EXPECT_EQ(d.message.name, "Message");

    Message failure;
    failure.kind = MessageKind::Return;
    failure.callId = 41;
    failure.ok = false;
    // A negative error number checks that the signed 32-bit field keeps its sign.
    failure.errorNumber = -2147221503;
    failure.errorSource = "ksMacroHelp";
    failure.errorDescription = "No project";
    d = decode(frameOf(failure));
    ASSERT_EQ(d.status, Decoded::Status::Ok);
    EXPECT_FALSE(d.message.ok);
    EXPECT_EQ(d.message.errorNumber, -2147221503);
    EXPECT_EQ(d.message.errorSource, "ksMacroHelp");
    EXPECT_EQ(d.message.errorDescription, "No project");
}

TEST(WireTest, ObjectsTravelAsHandlesWithTheirClass) {
    auto description = std::make_shared<ClassDescription>();
    description->className = "VBE";
    description->members = {"ActiveVBProject", "VBProjects", "Open"};
    description->params = {{}, {}, {"Path", "ReadOnly"}};
    description->enumerations = {{"vbext_ct_StdModule", 1}};
    // Sender-owned, so the writer sends the description along and the reader rebuilds it.
    WireHandle theirs{false, 12, description};
    // Receiver-owned handles travel without a description, so the null pointer here is never read
    // by the writer.
    WireHandle ours{true, 3, nullptr};
    Decoded d =
        decode(frameOf(eventWith({Variant(automation::ObjectPtr(std::make_shared<wiretest::HandleObject>(theirs))),
                                  Variant(automation::ObjectPtr(std::make_shared<wiretest::HandleObject>(ours)))})));
    ASSERT_EQ(d.status, Decoded::Status::Ok) << d.fault;
    auto first = std::dynamic_pointer_cast<wiretest::HandleObject>(d.message.args[0].toObject());
    auto second = std::dynamic_pointer_cast<wiretest::HandleObject>(d.message.args[1].toObject());
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->handle().receiverOwns);
    EXPECT_EQ(first->handle().id, 12u);
    // The description is compared by value, after its own encode and decode.
    EXPECT_EQ(*first->handle().description, *description);
    EXPECT_TRUE(second->handle().receiverOwns);
    EXPECT_EQ(second->handle().id, 3u);
}

TEST(WireTest, APartialFrameAsksForMore) {
    std::vector<std::uint8_t> whole =
        frameOf(eventWith({Variant("some text"), Variant(VariantArray({Variant(1)}, 0))}));
    // Every proper prefix, from zero bytes through a partial length and a partial payload, must be
    // NeedMore and never Malformed.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        std::vector<std::uint8_t> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(decode(part).status, Decoded::Status::NeedMore) << n;
    }
    // Two frames back to back: the first is taken alone.
    std::vector<std::uint8_t> two = whole;
    // Doubles the stream so the decoder sees a complete frame followed by a second one.
    two.insert(two.end(), whole.begin(), whole.end());
    Decoded d = decode(two);
    ASSERT_EQ(d.status, Decoded::Status::Ok);
    // consumed equals one frame's size, so a caller can drop exactly those bytes and decode the
    // next frame.
    EXPECT_EQ(d.consumed, whole.size());
}

// Writes the same 4-byte little-endian length prefix that encodeFrame writes, so tests can frame
// payloads the encoder would never produce.
std::vector<std::uint8_t> framed(std::vector<std::uint8_t> payload) {
    std::vector<std::uint8_t> out;
    std::uint32_t n = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

TEST(WireTest, MalformedFramesAreRefused) {
    // Event payloads: kind 5, name "E" (length 1), then the arguments.
    auto event = [](std::vector<std::uint8_t> rest) {
        // The kind and name bytes are taken as given by the comment above; each case adds its own
        // argument bytes after them.
        std::vector<std::uint8_t> p{5, 1, 0, 0, 0, 'E'};
        p.insert(p.end(), rest.begin(), rest.end());
        return framed(p);
    };
    // The loop adds kMaxDepth + 2 array levels, one per turn, so the reader's depth check trips
    // before the innermost item.
    std::vector<std::uint8_t> deep{1, 0, 0, 0};
    for (int i = 0; i <= kMaxDepth + 1; ++i) {
        std::vector<std::uint8_t> level{0x20, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
        deep.insert(deep.end(), level.begin(), level.end());
    }
    deep.push_back(0);
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty payload", {0, 0, 0, 0}},
        {"length past the limit", {0xFF, 0xFF, 0xFF, 0x7F, 1}},
        {"unknown kind", framed({99})},
        {"unknown value tag", event({1, 0, 0, 0, 42})},
        {"string longer than the payload", event({1, 0, 0, 0, 8, 0xFF, 0xFF, 0, 0, 'a'})},
        {"argument count past the payload", event({0xFF, 0xFF, 0xFF, 0xFF, 0})},
        {"bytes after the last field", event({0, 0, 0, 0, 9})},
        {"Boolean that is neither", event({1, 0, 0, 0, 11, 2})},
        {"Integer out of range", event({1, 0, 0, 0, 2, 0, 0, 1, 0})},
        {"array whose items do not fill its bounds",
         event({1, 0, 0, 0, 0x20, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"array whose upper bound passes a Long",
         event({1, 0, 0, 0, 0x20, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0})},
        {"array with reversed bounds",
         event({1, 0, 0, 0, 0x20, 0, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"arrays nested too deep", event(deep)},
        {"unknown object flavor", event({1, 0, 0, 0, 9, 7})},
        {"release of nothing", framed({4, 1, 0, 0, 0, 0, 0, 0, 0})},
        {"unknown call kind", framed({2, 1, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    // Each case must come back Malformed, not NeedMore and not as a thrown exception.
    for (const auto& c : cases) {
        Decoded d = decode(c.bytes);
        EXPECT_EQ(d.status, Decoded::Status::Malformed) << c.what;
        // This only bites on Malformed: a refusal must carry a non-empty reason.
        EXPECT_FALSE(d.status == Decoded::Status::Malformed && d.fault.empty()) << c.what;
    }
}

TEST(WireTest, AnOversizedMessageIsRefusedBeforeItIsSent) {
    // A string of exactly kMaxFrame bytes passes str's own check, which only refuses longer ones,
    // but the kind byte, name and tags push the payload past kMaxFrame, so the check on the whole
    // payload throws.
    Message m = eventWith({Variant(std::string(kMaxFrame, 'x'))});
    wiretest::EchoHandles handles;
    std::vector<std::uint8_t> out{1, 2, 3};
    EXPECT_THROW(encodeFrame(m, handles, out), automation::Error);
    // The three bytes already in out are left alone, because out is only appended once the payload
    // is known to fit.
    EXPECT_EQ(out.size(), 3u);
}

// --- Two channels over a socket pair, the far one served by a thread.

class Gadget : public automation::Object {
public:
    // The ClassInfo is built once, as a function-local static, and shared by every Gadget.
    const automation::ClassInfo& classInfo() const override {
        static const automation::ClassInfo info =
            automation::ClassBuilder<Gadget>("Gadget")
                .property(
                    "Name", [](Gadget& g) { return Variant(g.name); },
                    [](Gadget& g, const Variant& v) { g.name = v.toString(); })
                .method("Add", [](Gadget&, Args& a) { return Variant(a.get(0).toLong() + a.get(1).toLong()); })
                .method("Twice",
                        [](Gadget&, Args& a) {
                            // Writing through ref(0) is how a by-reference argument comes back to
                            // the caller across the channel.
                            a.ref(0) = Variant(a.get(0).toLong() * 2);
                            return Variant();
                        })
                .method("Fail", [](Gadget&, Args&) -> Variant { automation::raise(1234, "Gadget", "It broke"); })
                // Calls back into the caller's object: a nested call.
                .method("Ask",
                        [](Gadget&, Args& a) {
                            // The first argument is an object from the near side, so invoking Ping
                            // on it sends a call back over the channel while the near side is
                            // still waiting for Ask.
                            Args inner{Variant(a.get(1).toLong())};
                            return automation::invoke(a.get(0), "Ping", CallKind::Method, inner);
                        })
                .method("Echo", [](Gadget&, Args& a) { return a.get(0); })
                .method("Items",
                        [](Gadget&, Args&) {
                            // Returning a collection object makes the far side export a handle,
                            // which the proxy test then watches being released.
                            auto c = automation::Collection::create();
                            for (const char* s : {"a", "b", "c"}) c->Add(Variant(s));
                            return Variant(automation::ObjectPtr(c));
                        })
                .defaultMember("Name")
                .build();
        return info;
    }
    std::string name = "gadget";
};

class Pinger : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override {
        static const automation::ClassInfo info =
            automation::ClassBuilder<Pinger>("Pinger")
                .method("Ping",
                        [](Pinger& p, Args& a) {
                            // Counted so the test can check that the callback ran exactly once.
                            ++p.pings;
                            // As long as a dialog might keep it.
                            std::this_thread::sleep_for(std::chrono::milliseconds(p.delayMs));
                            return Variant(a.get(0).toLong() + 1000);
                        })
                .build();
        return info;
    }
    int pings = 0;
    int delayMs = 0;
};

class ChannelPair : public ::testing::Test {
protected:
    void SetUp() override {
        int fds[2];
        // SOCK_CLOEXEC keeps the descriptors from leaking into any child process.
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        near_ = Channel::open(fds[0]);
        far_ = Channel::open(fds[1]);
        gadget_ = std::make_shared<Gadget>();
        far_->setRoot(gadget_);
        // The far channel is pumped in 20 ms slices, with stop_ checked between them, so join in
        // TearDown waits at most about one slice; the loop also ends when pumpFor returns false.
        server_ = std::thread([this] {
            while (!stop_ && far_->pumpFor(20)) {
            }
        });
    }
    void TearDown() override {
        // stop_ is atomic because the server thread reads it while the test thread sets it.
        stop_ = true;
        server_.join();
    }
    Variant call(const char* name, Args& args, CallKind kind = CallKind::Method) {
        // In these tests, target 0 reaches the far side's root, gadget_.
        return near_->call(0, name, static_cast<std::uint8_t>(kind), args);
    }
    // The far side's count of handles it gave out, once it has read all.
    std::size_t farExports() {
        // Release messages arrive asynchronously, so this polls for up to about a second (100 × 10
        // ms) while the count is above zero. It returns as soon as the count reaches zero; a
        // non-zero result always costs the full wait.
        for (int i = 0; i < 100 && far_->exportedCount() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return far_->exportedCount();
    }

    // far_ is used by both the server thread and the test thread.
    std::shared_ptr<Channel> near_, far_;
    std::shared_ptr<Gadget> gadget_;
    std::thread server_;
    std::atomic<bool> stop_{false};
};

TEST_F(ChannelPair, CallsByNameReturnResultsByReferenceArgumentsAndErrors) {
    Args add{Variant(2), Variant(40)};
    EXPECT_EQ(call("Add", add).toLong(), 42);
    Args twice{Variant(21)};
    // The lowercase name still reaches Twice, so the test relies on member names being matched
    // without regard to case.
    call("twice", twice);
    EXPECT_EQ(twice.get(0).toLong(), 42);
    Args let{Variant("renamed")};
    call("Name", let, CallKind::Let);
    Args none;
    EXPECT_EQ(call("Name", none, CallKind::Get).toString(), "renamed");
    try {
        Args a;
        call("Fail", a);
        FAIL() << "no error";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 1234);
        EXPECT_EQ(e.source(), "Gadget");
        EXPECT_EQ(e.description(), "It broke");
    }
    try {
        Args a;
        call("NoSuchMember", a);
        FAIL() << "no error";
    } catch (const automation::Error& e) {
        // An unknown member comes back as an ordinary error with this number, not as a broken
        // channel.
        EXPECT_EQ(e.number(), 438);
    }
}

TEST_F(ChannelPair, TheCallerServesCallsBackWhileItWaits) {
    auto pinger = std::make_shared<Pinger>();
    Args ask{Variant(automation::ObjectPtr(pinger)), Variant(7)};
    // Ask passes 7 to Ping, which adds 1000.
    EXPECT_EQ(call("Ask", ask).toLong(), 1007);
    EXPECT_EQ(pinger->pings, 1);
    // The far side dropped its proxy when the call was over, and said so.
    for (int i = 0; i < 100 && near_->exportedCount() > 0; ++i) near_->pumpFor(10);
    EXPECT_EQ(near_->exportedCount(), 0u);
}

TEST_F(ChannelPair, ServingACallBackDoesNotUseUpTheTimeLimit) {
    // The limit is 300 ms while the callback sleeps 700 ms. The call must still succeed and the
    // channel stay unbroken, so time spent serving a nested call does not count against the limit.
    near_->setCallTimeout(300);
    auto pinger = std::make_shared<Pinger>();
    pinger->delayMs = 700;
    Args ask{Variant(automation::ObjectPtr(pinger)), Variant(1)};
    EXPECT_EQ(call("Ask", ask).toLong(), 1001);
    EXPECT_FALSE(near_->broken());
}

TEST_F(ChannelPair, ProxiesOfferTheMembersAndReleaseTheirHandle) {
    Args none;
    Variant items = call("Items", none);
    ASSERT_TRUE(items.isObject());
    auto proxy = items.toObject();
    EXPECT_EQ(proxy->className(), "Collection");
    // Lowercase lookup on the proxy's ClassInfo finds Count as well.
    EXPECT_NE(proxy->classInfo().find("count"), nullptr);
    // Its members know their argument names, for name:= calls.
    ASSERT_NE(proxy->classInfo().find("Add"), nullptr);
    // The argument names come from the class description that travelled with the handle.
    EXPECT_EQ(proxy->classInfo().find("Add")->params, (std::vector<std::string>{"Item", "Key", "Before", "After"}));
    EXPECT_EQ(proxy->get("Count").toLong(), 3);
    Args second{Variant(2)};
    EXPECT_EQ(proxy->call("Item", second).toString(), "b");
    std::vector<std::string> seen;
    auto e = proxy->newEnum();
    for (Variant v; e->next(v);) seen.push_back(v.toString());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    // While the proxy lives, the far side holds exactly one export, the collection.
    EXPECT_EQ(farExports(), 1u);
    // The Variant and the local pointer must both let go before the proxy drops its last reference
    // and releases the handle.
    items = Variant();
    proxy.reset();
    EXPECT_EQ(farExports(), 0u);
}

TEST_F(ChannelPair, AnObjectHandedBackIsTheOriginal) {
    auto pinger = std::make_shared<Pinger>();
    Args echo{Variant(automation::ObjectPtr(pinger))};
    // A handle the near side exported comes back as the very same object, not as a proxy of it.
    EXPECT_EQ(call("Echo", echo).toObject(), pinger);
}

TEST_F(ChannelPair, ABrokenPipeFailsTheCallAndTellsOnce) {
    int told = 0;
    near_->setBrokenHandler([&told] { ++told; });
    ::shutdown(far_->fd(), SHUT_RDWR);
    Args add{Variant(1), Variant(2)};
    try {
        call("Add", add);
        FAIL() << "no error";
    } catch (const automation::Error& e) {
        // The first failure is reported as kDisconnected.
        EXPECT_EQ(e.number(), kDisconnected);
    }
    // Later calls fail as well once the channel is broken.
    EXPECT_THROW(call("Add", add), automation::Error);
    EXPECT_TRUE(near_->broken());
    // The broken handler runs once, even though two calls failed.
    EXPECT_EQ(told, 1);
}

}  // namespace
