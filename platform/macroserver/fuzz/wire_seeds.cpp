// Seeds of the frame decoder: each kind of message as the two sides write
// them, with every kind of value, an object handle each way and nested
// arrays; one file holds a call followed by its answer.
#include <fstream>
#include <string>
#include <vector>

#include "macroserver/fuzz/wire_handles.h"

namespace {

using namespace macroserver;
using automation::Variant;

// Encodes the messages back to back into one buffer and writes it as one seed file, so a file with
// several messages drives the decoder through consecutive frames. EchoHandles writes each test
// object as the handle it was built with.
void write(const std::string& path, const std::vector<Message>& messages) {
    wiretest::EchoHandles handles;
    std::vector<std::uint8_t> bytes;
    for (const Message& m : messages) encodeFrame(m, handles, bytes);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
    // Takes exactly one argument, the folder the seeds go to; any other count exits with 2 and
    // writes nothing.
    if (argc != 2) return 2;
    const std::string out = argv[1];

    Message hello;
    hello.kind = MessageKind::Hello;
    hello.version = kProtocolVersion;
    hello.pid = 4242;
    write(out + "/hello.bin", {hello});

    auto description = std::make_shared<ClassDescription>();
    description->className = "dobStatus";
    description->members = {"Message", "Progress", "Visible", "Show"};
    description->params = {{}, {}, {}, {"Text", "Seconds"}};
    description->defaultMember = "Message";
    description->events = {"Click"};
    description->enumerable = true;
    description->enumerations = {{"vbext_ct_StdModule", 1}, {"vbext_ct_ClassModule", 2}};
    // The two handles differ in their first field, and only one carries a class description, with
    // parameter names, default member, events and enumerations, so both encodings of an object
    // reach the seeds.
    WireHandle theirs{false, 5, description};
    WireHandle mine{true, 3, nullptr};

    automation::VariantArray nested(
        {Variant(int16_t{-2}), Variant(automation::VariantArray({Variant("x"), Variant::null()}, 1))}, 0);
    automation::VariantArray grid({Variant(1.5), Variant(2.5), Variant(3.5), Variant(4.5)}, 1);
    // Gives the four values two dimensions, so the decoder sees a multi-dimensional array beside
    // the nested one-dimensional ones.
    grid.dims = {{1, 2}, {0, 1}};

    Message call;
    call.kind = MessageKind::Call;
    call.callId = 9;
    call.target = 0;
    call.callKind = 2;
    call.name = "Message";
    // One value of each kind in turn: empty, null and missing, then the integer, floating, date,
    // string, boolean and byte kinds, then Nothing, both object handles and both arrays.
    call.args = {Variant(),
                 Variant::null(),
                 Variant::missing(),
                 Variant(int16_t{-7}),
                 Variant(int32_t{123456}),
                 Variant(1.25f),
                 Variant(-2.5e300),
                 Variant::date(36526.5),
                 Variant("Running \xE9t\xE9"),
                 Variant(true),
                 Variant(uint8_t{200}),
                 Variant::nothing(),
                 Variant(automation::ObjectPtr(std::make_shared<wiretest::HandleObject>(theirs))),
                 Variant(automation::ObjectPtr(std::make_shared<wiretest::HandleObject>(mine))),
                 Variant(nested),
                 Variant(grid)};
    // Uses the same callId as the call above, so the file holds a call and its matching answer; a
    // Return carries args besides its result.
    Message answer;
    answer.kind = MessageKind::Return;
    answer.callId = 9;
    answer.result = Variant("done");
    answer.args = {Variant(int32_t{1})};
    write(out + "/call_and_return.bin", {call, answer});

    Message failure;
    failure.kind = MessageKind::Return;
    failure.callId = 10;
    // With ok false, the Return carries an error number, source and description in place of a
    // result.
    failure.ok = false;
    failure.errorNumber = 438;
    failure.errorSource = "ksMacroHelp";
    failure.errorDescription = "Object doesn't support this property or method";
    write(out + "/error_return.bin", {failure});

    // A Release gives a handle and a count, so several references to one handle go back in one
    // message.
    Message release;
    release.kind = MessageKind::Release;
    release.target = 5;
    release.count = 2;
    Message event;
    event.kind = MessageKind::Event;
    event.name = "ErrorAlert";
    event.args = {Variant("/macros/a.ksm"), Variant(int32_t{12}), Variant("Division by zero")};
    write(out + "/release_and_event.bin", {release, event});
    return 0;
}
