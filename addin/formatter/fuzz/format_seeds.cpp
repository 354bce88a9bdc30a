// Seeds of the formatter's target: the smaller source files of the corpus,
// each after settings bytes of its own (every switch on for one, the others
// a spread of combinations), written into the folder given.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "addin/formatter/tests/format_properties.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    namespace fs = std::filesystem;
    std::vector<fs::path> sources;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(KS_CORPUS_DIR, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file() || it->file_size() > 4096) continue;
        std::string ext = it->path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".bas" || ext == ".cls" || ext == ".frm" || ext == ".ctl") sources.push_back(it->path());
    }
    std::sort(sources.begin(), sources.end());
    // Comments continued over several lines, with and without a number
    // column, at the end of the text and inside blocks.
    const char* const continuedComments[] = {
        "Private Sub cmdTEST_Click()\r\n'    Optional ByVal a As String = Empty, _\r\n'    Optional ByVal b As String "
        "= Empty, _",
        "Private Sub A()\r\n1 '    first _\r\n  '    second _\r\n",
        "Sub A()\r\n10 x = 1\r\n20 ' a comment _\r\n      going on _\r\n   and on\r\n30 y = 2\r\nEnd Sub\r\n",
        "Sub A()\r\n    If a Then\r\n        ' inside _\r\n  d\xE9j\xE0 vu\r\n    End If\r\nEnd Sub\r\n' after _\r\n   "
        " the end",
        "Sub A()\r\n    x = 1 ' right side _\r\n        continued\r\nEnd Sub\r\n",
    };
    uint32_t state = 2463534242u;
    for (std::size_t i = 0; i < std::size(continuedComments); ++i) {
        // Every switch on but the two that remove comments; then the same
        // with continued lines kept apart.
        for (bool combined : {true, false}) {
            uint8_t settings[ksformatter::testing::kSettingsBytes];
            for (uint8_t& b : settings) b = 0xFF;
            settings[2] &= 0x7F;                 // SACRemove
            settings[3] &= 0xEF;                 // RSCRemove
            if (!combined) settings[0] &= 0xFD;  // ContinuedLinesCombine
            std::ofstream out(
                std::string(argv[1]) + "/continued-" + std::to_string(i) + (combined ? "-joined" : "-kept"),
                std::ios::binary);
            out.write(reinterpret_cast<const char*>(settings), sizeof settings);
            out << continuedComments[i];
        }
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        uint8_t settings[ksformatter::testing::kSettingsBytes];
        for (uint8_t& b : settings) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            b = i == 0 ? 0xFF : static_cast<uint8_t>(state);
        }
        settings[4] |= 0x01;  // formatting on
        std::ifstream in(sources[i], std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(std::string(argv[1]) + "/seed-" + std::to_string(i), std::ios::binary);
        out.write(reinterpret_cast<const char*>(settings), sizeof settings);
        out << text;
    }
    return 0;
}
