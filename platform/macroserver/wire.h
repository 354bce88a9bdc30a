// The messages between the add-in and its out-of-process macro editor, and
// their bytes on the pipe. Each frame is a 32-bit little-endian payload
// length followed by the payload; the payload's first byte says what it is.
// Values are Variants; an object travels as a handle: a number the side
// that owns the object gave it, plus (from its owner) a description of its
// class so the other side can build a proxy that offers the same members.
//
// The decoder is a function over a byte buffer: every length and count is
// checked against the bytes that are left, nesting is bounded, and a frame
// that does not decode comes back as Malformed, never as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "automation/object.h"

namespace macroserver {

// Payloads larger than this are refused on both sides.
inline constexpr std::uint32_t kMaxFrame = 16u << 20;
// Arrays nested deeper than this are refused.
inline constexpr int kMaxDepth = 16;
inline constexpr std::uint32_t kProtocolVersion = 2;

// Kinds of call a peer can make besides the four of automation::CallKind.
inline constexpr std::uint8_t kEnumerateCall = 4;

// What a proxy needs to look like the object it stands for.
struct ClassDescription {
    std::string className;
    std::vector<std::string> members;  // interface order
    // Each member's argument names, in the order of `members`, so that a
    // proxy places name:= arguments as the object itself would. A frame
    // carries one list for every member; a missing list is written empty.
    std::vector<std::vector<std::string>> params;
    std::string defaultMember;
    std::vector<std::string> events;
    bool enumerable = false;
    std::vector<std::pair<std::string, std::int32_t>> enumerations;  // bare constants of a "+Name." extension

    bool operator==(const ClassDescription&) const = default;
};

// An object as it crosses: either one the sender owns (with its class) or
// one the receiver owns and gave out earlier (handed back).
struct WireHandle {
    bool receiverOwns = false;
    std::uint32_t id = 0;
    std::shared_ptr<const ClassDescription> description;  // set when the sender owns it
};

// Turns objects into handles while encoding and handles into objects while
// decoding; the channel keeps its tables behind it.
class HandleMap {
public:
    virtual ~HandleMap() = default;
    virtual WireHandle exportObject(const automation::ObjectPtr& object) = 0;
    // Null when the handle names nothing this side knows (a protocol fault).
    virtual automation::ObjectPtr importHandle(const WireHandle& handle) = 0;
};

enum class MessageKind : std::uint8_t {
    Hello = 1,    // the editor is ready: version, process id
    Call = 2,     // call a member of an object of the receiver
    Return = 3,   // the answer to a call: result and by-reference arguments, or an error
    Release = 4,  // the sender dropped `count` references to a handle of the receiver
    Event = 5,    // an event of the editor, with its arguments
};

struct Message {
    MessageKind kind = MessageKind::Hello;
    std::uint32_t version = 0;              // Hello
    std::uint32_t pid = 0;                  // Hello
    std::uint32_t callId = 0;               // Call, Return
    std::uint32_t target = 0;               // Call: the receiver's handle; Release: the handle
    std::uint8_t callKind = 0;              // Call: automation::CallKind or kEnumerateCall
    std::string name;                       // Call: member; Event: event name
    std::vector<automation::Variant> args;  // Call, Return (by-reference write-back), Event
    bool ok = true;                         // Return
    automation::Variant result;             // Return when ok
    std::int32_t errorNumber = 0;           // Return when not ok
    std::string errorSource, errorDescription;
    std::uint32_t count = 0;  // Release
};

// Appends one whole frame (length and payload) to `out`. Raises
// automation::Error 7 ("Out of memory") when the payload would pass
// kMaxFrame, so an oversized message is refused before it is sent.
void encodeFrame(const Message& message, HandleMap& handles, std::vector<std::uint8_t>& out);

struct Decoded {
    enum class Status { NeedMore, Ok, Malformed } status = Status::NeedMore;
    std::size_t consumed = 0;  // bytes of the frame, when Ok
    Message message;
    std::string fault;  // why, when Malformed
};

// Decodes the first frame of `bytes`. NeedMore while the frame is not all
// there; Malformed for a length out of bounds, a payload that ends early or
// runs on past its last field, an unknown kind or tag, or a handle the map
// refuses.
Decoded decodeFrame(std::span<const std::uint8_t> bytes, HandleMap& handles);

}  // namespace macroserver
