// Seeds of the status-file target: each message of the engine's table with
// and without a detail, written by the engine's own writer's rules, and a
// file of text in each letter case of its name.
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string out = argv[1];
    auto seed = [&](const std::string& name, unsigned char mode, const std::string& rest) {
        std::ofstream(out + "/" + name, std::ios::binary) << static_cast<char>(mode) << rest;
    };
    for (int id = 0; id <= 10; ++id) {
        seed("engine-" + std::to_string(id), static_cast<unsigned char>(0x80 | id), "");
        seed("engine-detail-" + std::to_string(id), static_cast<unsigned char>(0xC0 | id),
             "C:\\Projects\\Caf\xe9\\Gone.bas");
    }
    for (int name = 0; name < 4; ++name)
        seed("file-" + std::to_string(name), static_cast<unsigned char>(name),
             "/home/u/p/Module1.bas - File Not Found.");
    seed("file-empty", 0, "");
    return 0;
}
