// Stands in for the parser engine where a test needs an engine that dies
// or ends without leaving anything: an input whose name holds "crash" is
// killed, any other ends at once with no output and no status.
#include <csignal>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strstr(argv[1], "crash")) std::raise(SIGKILL);
    return 0;
}
