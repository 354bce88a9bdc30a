#include "basic/services.h"
#include "process/launcher.h"

namespace basic {

namespace {

class SystemLauncher : public Launcher {
public:
    long long start(const std::vector<std::string>& argv, int) override {
        return vbprocess::start(argv, vbprocess::Mode::Detached).pid;
    }
};

}  // namespace

std::shared_ptr<Launcher> systemLauncher() { return std::make_shared<SystemLauncher>(); }

}  // namespace basic
