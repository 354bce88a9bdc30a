// A macro over any bytes, loaded and run: every procedure that takes no
// arguments runs in turn, each stopped through the host hooks after a short
// time. Prompts are answered at once, Shell starts nothing, and every path a
// macro names is held to a private folder, which is also the working folder
// and the settings store. A run may end in a Basic error; nothing may fail
// in any other way.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "basic/engine.h"
#include "tools/fuzz/fuzz_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRunTime = std::chrono::milliseconds(60);

class Stopping : public basic::HostHooks {
public:
    explicit Stopping(basic::Engine& engine) : engine_(engine) {}
    void begin() override { started_ = Clock::now(); }
    void doEvents() override {
        if (Clock::now() - started_ > kRunTime) engine_.requestStop();
    }
    // A Stop statement or a pause: the run ends there.
    void paused(int) override { engine_.requestStop(); }

private:
    basic::Engine& engine_;
    Clock::time_point started_;
};

class Answering : public basic::Prompter {
public:
    int msgBox(const std::string&, int buttons, const std::string&) override {
        // The first button of each set: OK, Abort, Yes, Retry.
        switch (buttons & 7) {
        case 2: return 3;
        case 3:
        case 4: return 6;
        case 5: return 4;
        default: return 1;
        }
    }
    std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string& text) override {
        return text;
    }
};

class NotStarting : public basic::Launcher {
public:
    long long start(const std::vector<std::string>&, int) override { return 0; }
};

std::string folderPath;
std::string startFolder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static fuzzing::FuzzFolder folder("basic_run_fuzz");
    folderPath = folder.path();
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) std::abort();
    startFolder = buf;
    ::setenv("XDG_CONFIG_HOME", folderPath.c_str(), 1);
    basic::Engine::confineFiles(folderPath);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One engine for every input, as a host keeps one from load to load.
    static basic::Engine engine;
    static Stopping hooks(engine);
    static const bool ready = [] {
        engine.setHooks(&hooks);
        engine.setPrompter(std::make_shared<Answering>());
        engine.setLauncher(std::make_shared<NotStarting>());
        return true;
    }();
    (void)ready;
    if (engine.load(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.ksm")) return 0;
    // The runs work in the private folder (ChDir may move them within it);
    // libFuzzer reads its inputs relative to where it was started. (A
    // crash's input lands in the private folder unless -artifact_prefix
    // names a folder of its own, as tools/fuzz.sh does.)
    for (const std::string& name : engine.macroNames()) {
        if (chdir(folderPath.c_str()) != 0) std::abort();
        engine.run(name);
    }
    if (chdir(startFolder.c_str()) != 0) std::abort();
    return 0;
}
