/*
 * Starts an external program without waiting for it: each word of the argument list becomes a
 * native path through vbfs::nativePath, and the started process's id is returned.
 */
#include "basic/services.h"
#include "vbfs/native_path.h"
#include "vbprocess/launcher.h"

namespace basic {

namespace {

class SystemLauncher : public Launcher {
public:
    long long start(const std::vector<std::string>& argv, int) override {
        std::vector<vbfs::NativePath> system;
        for (const std::string& word : argv) system.push_back(vbfs::nativePath(word));
        return vbprocess::start(system, vbprocess::Mode::Detached).pid;
    }
};

}  // namespace

std::shared_ptr<Launcher> systemLauncher() { return std::make_shared<SystemLauncher>(); }

}  // namespace basic
