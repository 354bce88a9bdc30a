// stencils_samples FOLDER: writes the sample control and property templates
// into FOLDER, built through the library's own writers.
#include <cstdio>
#include <fstream>
#include <string>

#include "VBStencils/CControlTemplate.h"
#include "VBStencils/CPropertyTemplate.h"

namespace {

// Builds control data as the four bytes KSVC, then the text's length as a 32-bit value with its
// low byte first, then the text itself; a 10-byte text gives the length bytes 0A 00 00 00.
std::string payload(const std::string& text) {
    std::string out = "KSVC";
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((text.size() >> (8 * i)) & 0xFF));
    return out + text;
}

// Makes a private Sub whose Code starts with a line break; body must end in CRLF itself, or End
// Sub lands on the body's last line.
std::shared_ptr<CProcedure> sub(const std::string& name, const std::string& body) {
    auto p = std::make_shared<CProcedure>();
    p->Name = name;
    p->Code = "\r\nPrivate Sub " + name + "()\r\n" + body + "End Sub";
    p->ProcType = 1;
    p->Scope = 1;
    p->Browsable = true;
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: stencils_samples FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];

    CControlTemplate field;
    // Each procedure is keyed by its own name, so a second procedure with the same name would be
    // left out by Add rather than raise.
    for (auto p : {sub("txtName_GotFocus", "    txtName.SelStart = 0\r\n    txtName.SelLength = Len(txtName.Text)\r\n"),
                   sub("txtName_Change", "    lblName.Caption = \"&Name (\" & Len(txtName.Text) & \")\"\r\n")})
        field.procedures()->items().Add(p, automation::Variant(p->Name));
    const std::string text =
        "Begin VB.Controls Clipboard\r\n"
        "   Begin VB.Frame fraName \r\n"
        "      Caption         =   \"Name\"\r\n"
        "      Height          =   975\r\n"
        "      Left            =   120\r\n"
        "      TabIndex        =   0\r\n"
        "      Top             =   120\r\n"
        "      Width           =   3255\r\n"
        "      Begin VB.TextBox txtName \r\n"
        "         Height          =   285\r\n"
        "         Left            =   960\r\n"
        "         TabIndex        =   2\r\n"
        "         Top             =   360\r\n"
        "         Width           =   2055\r\n"
        "      End\r\n"
        "      Begin VB.Label lblName \r\n"
        "         Caption         =   \"&Name\"\r\n"
        "         Height          =   255\r\n"
        "         Left            =   120\r\n"
        "         TabIndex        =   1\r\n"
        "         Top             =   375\r\n"
        "         Width           =   735\r\n"
        "      End\r\n"
        "   End\r\n"
        "End\r\n";
    // The control data is handed over as a 1-based array holding one byte per element.
    automation::VariantArray data;
    data.lowerBound = 1;
    // Each char goes through uint8_t first, so bytes above 127 become 128 to 255 rather than
    // negative values.
    for (char c : payload(text)) data.variants().emplace_back(static_cast<uint8_t>(c));
    field.controls()->SetData(automation::Variant(data));

    CPropertyTemplate button;
    button.ClassName = "CommandButton";
    struct Value {
        const char* name;
        automation::Variant value;
        const char* sub;
    };
    // Font appears three times; keyOfNames joins the property and sub-property names (as
    // Font.Size), so each entry gets its own key and none is dropped as a duplicate.
    for (const Value& v :
         {Value{"Caption", automation::Variant("OK"), nullptr},
          Value{"Height", automation::Variant(int32_t(375)), nullptr},
          Value{"Width", automation::Variant(int32_t(1215)), nullptr},
          Value{"Font", automation::Variant("MS Sans Serif"), "Name"},
          Value{"Font", automation::Variant(8.25f), "Size"}, Value{"Font", automation::Variant(true), "Bold"}}) {
        auto p = std::make_shared<CProperty>();
        p->PropertyName = v.name;
        p->Value = v.value;
        // A null sub marks a top-level property, which is stored with an empty sub-property name.
        p->SubProperty = v.sub != nullptr;
        p->SubPropertyName = v.sub ? v.sub : "";
        button.properties()->items().Add(p, automation::Variant(p->keyOfNames()));
    }
    // The || stops at the first failure, so when the control template cannot be written the
    // property template is not attempted; both failures exit with 1, a wrong argument count with
    // 2.
    if (!field.SaveTemplate(folder + "/Name Field.ctt") || !button.SaveTemplate(folder + "/Dialog Button.ptt")) {
        std::fprintf(stderr, "stencils_samples: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
