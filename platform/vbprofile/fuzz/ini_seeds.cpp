// Seeds of the INI reader: the add-in list and a settings file as the suite
// writes them, and the forms a hand-edited file takes (comments, blanks,
// quotes, keys before any section, line ends of each kind).
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string out = argv[1];
    const std::pair<const char*, const char*> files[] = {
        {"vbaddin.ini", "[Add-Ins32]\r\nVBHalvornex5.Connect=1\r\nOther.Connect=0\r\n"},
        {"settings.ini",
         "[Tool Box]\r\nLeft=1200\r\nTop=-40\r\nRecent1=\"  padded value  \"\r\n"
         "\"key=with equals\"=x\r\n[Files]\r\nLine=\"a\\r\\nb\"\r\n"},
        {"hand.ini",
         "; comment\nloose=before any section\n\n[ Spaced ]\n  key  =  \"quoted\"  \n"
         "[spaced]\nKEY=second\r[Last]\r\nnoequals\r\n=novalue\r\nend=1"},
    };
    for (const auto& [name, text] : files) std::ofstream(out + "/" + name, std::ios::binary) << text;
    return 0;
}
