// Seeds of the companion-file text reader: companion files laid out as a
// form's are, built from the layout (no sample or corpus form has one): a
// picture, a multi-line text, a short and a long tag, a list, and each of
// them cut short.
#include <fstream>
#include <string>

#include "ide/frx_text.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string out = argv[1];
    std::string picture("\x0C\0\0\0lt\0\0\x08\0\0\0", 12);
    picture += "PICTURE!";
    const std::string pieces[] = {
        picture,
        ide::frxTextBytes(ide::FrxLayout::Text, "First line\r\nCaf\xE9 second").value(),
        ide::frxTextBytes(ide::FrxLayout::Tag, "t\xE4g").value(),
        ide::frxTextBytes(ide::FrxLayout::Tag, std::string(300, 'g')).value(),
        ide::frxListBytes({"one", "tw\xF6", ""}).value(),
    };
    std::string whole;
    int n = 0;
    for (const std::string& piece : pieces) {
        whole += piece;
        std::ofstream(out + "/piece" + std::to_string(++n), std::ios::binary) << piece;
        std::ofstream(out + "/cut" + std::to_string(n), std::ios::binary) << piece.substr(0, piece.size() / 2);
    }
    std::ofstream(out + "/companion", std::ios::binary) << whole;
    return 0;
}
