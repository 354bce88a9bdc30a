// Stands in for the parser engine where a test needs an engine that
// misbehaves: an input whose name holds "crash" is killed, one whose name
// holds "damaged" leaves a truncated ".opd" beside the input, one whose name
// holds "exit2" ends with status 2 and no output (as a scanner's fatal error
// would end it), one whose name holds "fds" lists the descriptors it was
// started with beyond standard input, output and error in "<input>.fds", the
// temporary
// project of a text parse is copied beside itself as "<file>.seen" (the
// parser deletes the originals), any other ends at once with no output and
// no status.
#include <dirent.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 0;
    const std::string arg = argv[1];
    const std::string input = arg.substr(0, arg.find('|'));
    if (input.find("crash") != std::string::npos) std::raise(SIGKILL);
    if (input.find("exit2") != std::string::npos) return 2;
    if (input.find("fds") != std::string::npos) {
        std::string open;
        DIR* fds = ::opendir("/proc/self/fd");
        while (const dirent* e = fds ? ::readdir(fds) : nullptr) {
            const std::string fd = e->d_name;
            if (fd != "." && fd != ".." && fd != "0" && fd != "1" && fd != "2" && std::stoi(fd) != ::dirfd(fds))
                open += fd + " ";
        }
        if (fds) ::closedir(fds);
        std::ofstream(input + ".fds", std::ios::binary) << open;
        return 0;
    }
    const std::string folder = input.substr(0, input.rfind('/') + 1);
    if (input.substr(folder.size()) == "TEMPVBP.VBP")
        for (const char* name : {"TEMPVBP.VBP", "TEMPBAS.BAS"})
            std::ofstream(folder + name + ".seen", std::ios::binary)
                << std::ifstream(folder + name, std::ios::binary).rdbuf();
    if (input.find("damaged") != std::string::npos)
        std::ofstream(input.substr(0, input.rfind('.')) + ".opd", std::ios::binary) << "\x03\x00ab";
    return 0;
}
