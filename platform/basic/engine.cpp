#include "basic/engine.h"

#include "automation/error.h"
#include "basic/files.h"
#include "basic/interp.h"
#include "basic/macro_source.h"
#include "basic/parser.h"
#include "vbrt/textcase.h"

namespace basic {

namespace {

// The four forms of an extension name: "=", "+Name.", "Name." and "Name".
Extension extensionFor(const std::string& name, automation::ObjectPtr object) {
    Extension x;
    x.name = name;
    x.object = object;
    x.value = Variant(object);
    std::string key = name;
    if (key == "=") {
        x.bareMembers = true;
        key.clear();
    }
    if (!key.empty() && key[0] == '+') {
        x.enumerations = true;
        key.erase(0, 1);
    }
    if (!key.empty() && key.back() == '.') key.pop_back();
    x.key = vbrt::UCase(key);
    return x;
}

}  // namespace

Engine::Engine() : interp_(std::make_unique<Interp>()) {}
Engine::~Engine() = default;

std::optional<RunError> Engine::load(std::string_view text, const std::string& fileName) {
    interp_->module.reset();
    // The record types' members belong to the module that declared them: a
    // Type of the same name in the next module may have other fields.
    interp_->recordClasses.clear();
    source_.clear();
    try {
        // A stop asked for before the load or during it ends it.
        interp_->module = parseModule(text, fileName, [this] { return interp_->stopRequested.load(); });
    } catch (const SyntaxError& e) {
        return RunError{fileName, e.line, 0, e.text};
    } catch (const LoadStopped&) {
        interp_->stopRequested = false;
        return RunError{fileName, 0, 0, kLoadStopped};
    } catch (const automation::Error& e) {
        return RunError{fileName, 0, 0, e.description()};
    } catch (const std::bad_alloc&) {
        return RunError{fileName, 0, 7, "Out of memory"};
    }
    source_.assign(text);
    return std::nullopt;
}

std::optional<RunError> Engine::loadFile(const std::string& path) {
    std::optional<MacroSource> source = readMacroFile(path);
    if (!source) {
        interp_->module.reset();
        return RunError{path, 0, 53, "File not found or not readable"};
    }
    return load(source->text, path);
}

bool Engine::loaded() const { return interp_->module != nullptr; }

const std::string& Engine::fileName() const {
    static const std::string none;
    return interp_->module ? interp_->module->fileName : none;
}

std::vector<std::string> Engine::macroNames() const {
    std::vector<std::string> names;
    if (!interp_->module) return names;
    for (const auto& p : interp_->module->procs)
        if (p->kind == Proc::Sub && p->params.empty()) names.push_back(p->name);
    return names;
}

void Engine::addExtension(const std::string& name, automation::ObjectPtr object) {
    removeExtension(name);
    interp_->extensions.push_back(extensionFor(name, std::move(object)));
}

void Engine::removeExtension(const std::string& name) {
    auto& xs = interp_->extensions;
    for (auto it = xs.begin(); it != xs.end(); ++it)
        if (vbrt::equalsNoCase(it->name, name)) {
            xs.erase(it);
            return;
        }
}

void Engine::setPrompter(std::shared_ptr<Prompter> prompter) { interp_->prompter = std::move(prompter); }
void Engine::setLauncher(std::shared_ptr<Launcher> launcher) { interp_->launcher = std::move(launcher); }
void Engine::setHooks(HostHooks* hooks) { interp_->hooks = hooks; }
void Engine::setDebugSink(std::function<void(std::string_view)> sink) { interp_->debugSink = std::move(sink); }
void Engine::setCommandLine(std::string commandLine) { interp_->commandLine = std::move(commandLine); }
void Engine::confineFiles(const std::string& folder) { basic::confineFiles(folder); }

std::optional<RunError> Engine::run(const std::string& procedure, std::vector<automation::Variant> args) {
    if (!interp_->module) return RunError{"", 0, 0, "No macro is loaded"};
    if (interp_->running) return RunError{fileName(), 0, 0, "A macro is already running"};
    // Each run binds names afresh: the extensions may have changed since.
    return interp_->run(source_, procedure, std::move(args));
}

bool Engine::running() const { return interp_->running; }

void Engine::requestStop() {
    interp_->stopRequested = true;
    interp_->attend();
}

bool Engine::stopRequested() const { return interp_->stopRequested; }

void Engine::requestPause() {
    interp_->pauseRequested = true;
    interp_->attend();
}

void Engine::resume() { interp_->pauseRequested = false; }

bool Engine::paused() const { return interp_->paused; }

void Engine::setBreakpoints(std::set<int> lines) {
    interp_->breakpoints = std::move(lines);
    interp_->attend();
}

const std::set<int>& Engine::breakpoints() const { return interp_->breakpoints; }

void Engine::setStepping(bool on) {
    interp_->stepping = on;
    interp_->attend();
}

int Engine::currentLine() const { return interp_->currentLine; }

}  // namespace basic
