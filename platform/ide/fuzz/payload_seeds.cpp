// Seeds of the controls payload reader: the form blocks of the samples'
// and the corpus' forms, as a copy of their controls puts them on the
// clipboard.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ide/designer.h"
#include "ide/source_text.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    namespace fs = std::filesystem;
    const std::string out = argv[1];
    int n = 0;
    for (const char* root : {KS_SAMPLES_DIR, KS_CORPUS_DIR}) {
        std::error_code ec;
        if (!fs::is_directory(root, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator() && n < 40;
             it.increment(ec)) {
            std::string ext = it->path().extension().string();
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (ext != ".frm" && ext != ".ctl") continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            const std::string block = ide::SourceText::parse(s.str()).formBlock();
            if (block.empty()) continue;
            std::ofstream(out + "/payload" + std::to_string(++n), std::ios::binary)
                << ide::encodeControlsPayload(block);
        }
    }
    std::ofstream(out + "/empty", std::ios::binary) << ide::encodeControlsPayload("");
    return 0;
}
