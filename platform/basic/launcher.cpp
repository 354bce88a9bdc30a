#include <spawn.h>

#include "basic/services.h"

extern char** environ;

namespace basic {

namespace {

class SpawnLauncher : public Launcher {
public:
    long long start(const std::vector<std::string>& argv, int) override {
        if (argv.empty()) return 0;
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return 0;
        return pid;
    }
};

}  // namespace

std::shared_ptr<Launcher> systemLauncher() { return std::make_shared<SpawnLauncher>(); }

}  // namespace basic
