// Seeds of the template readers, built from the files' layouts: templates
// with procedures, control data, font values and sub-properties, and an
// empty one of each kind.
#include <fstream>
#include <string>

#include "VBStencils/CControlTemplate.h"
#include "VBStencils/CPropertyTemplate.h"

namespace {

// Writes nothing when fileBytes gave nullopt. Binary mode keeps every byte, including CR LF pairs,
// as written.
void save(const std::string& path, const std::optional<std::string>& bytes) {
    if (bytes) std::ofstream(path, std::ios::binary) << *bytes;
}

// Every seed procedure shares the same Scope, CodeLocation and Browsable values; only the name,
// the code and ProcType differ.
std::shared_ptr<CProcedure> procedure(const char* name, const char* code, int32_t type) {
    auto p = std::make_shared<CProcedure>();
    p->Name = name;
    p->Code = code;
    p->ProcType = type;
    p->Scope = 1;
    p->CodeLocation = 7;
    p->Browsable = true;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    // Takes exactly one argument, the folder the seeds go into. Any other count returns 2 and
    // writes nothing.
    if (argc != 2) return 2;
    const std::string out = argv[1];
    CControlTemplate empty;
    save(out + "/empty.ctt", empty.fileBytes());
    CControlTemplate frame;
    for (auto p : {procedure("Text1_Change", "Private Sub Text1_Change()\r\nEnd Sub", 1),
                   procedure("Text2_GotFocus", "Private Sub Text2_GotFocus()\r\n    Beep\r\nEnd Sub", 1)})
        frame.procedures()->items().Add(p, automation::Variant(p->Name));
    // ProcType 2, with both Get and Let code, alongside the two subs of ProcType 1.
    auto value = procedure("Text1_Value", "", 2);
    value->HasGet = value->HasLet = true;
    value->GetCode = "Property Get Text1_Value()\r\nEnd Property";
    value->LetCode = "Property Let Text1_Value(v)\r\nEnd Property";
    frame.procedures()->items().Add(value, automation::Variant(value->Name));
    const std::string text =
        "Begin VB.Controls Clipboard\r\n   Begin VB.Frame Frame1 \r\n      Caption         =   \"Names\"\r\n"
        "   End\r\nEnd\r\n";
    automation::VariantArray data;
    data.lowerBound = 1;
    std::string payload = "KSVC";
    // The text's length as four bytes, low byte first: a length of 300 gives 0x2C, 0x01, 0, 0.
    for (int i = 0; i < 4; ++i) payload.push_back(static_cast<char>((text.size() >> (8 * i)) & 0xFF));
    payload += text;
    // Each byte goes in as an unsigned 8-bit element of an array whose lower bound is 1.
    for (char c : payload) data.variants().emplace_back(static_cast<uint8_t>(c));
    frame.controls()->SetData(automation::Variant(data));
    save(out + "/frame.ctt", frame.fileBytes());

    CPropertyTemplate none;
    save(out + "/empty.ptt", none.fileBytes());
    CPropertyTemplate button;
    button.ClassName = "CommandButton";
    // Each value is filed under keyOfNames. The three Font values therefore get distinct keys
    // (Font.Name, Font.Size and Font.Bold), and none is refused as a duplicate.
    auto add = [&](const char* name, automation::Variant v, bool sub, const char* subName) {
        auto p = std::make_shared<CProperty>();
        p->PropertyName = name;
        p->Value = v;
        p->SubProperty = sub;
        p->SubPropertyName = subName;
        button.properties()->items().Add(p, automation::Variant(p->keyOfNames()));
    };
    // A string, a float, a Boolean and a 32-bit integer, so the written text covers several
    // Variant types.
    add("Caption", automation::Variant("OK"), false, "");
    add("Font", automation::Variant("Arial"), true, "Name");
    add("Font", automation::Variant(12.0f), true, "Size");
    add("Font", automation::Variant(true), true, "Bold");
    add("Height", automation::Variant(int32_t(375)), false, "");
    save(out + "/button.ptt", button.fileBytes());
    return 0;
}
